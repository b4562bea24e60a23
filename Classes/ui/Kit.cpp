#include "ui/Kit.h"

#include "ui/HtmlLabel.h"

#include "engine/scenefile/SceneReader.h"
#include "engine/text/RichLabel.h"

namespace ui {

namespace {
// The game fixes some text colours (pure blue names and scores, black and purple report lines) that our night blue
// panels would swallow: a cream ring keeps them readable and leaves them their colour.
constexpr float kDarkHaloWidth = 1.25f;
constexpr engine::Color4 kDarkHalo{244, 236, 216, 200};
}  // namespace

void installKit() {
    engine::RichLabel::setDefaultDarkHalo(kDarkHaloWidth, kDarkHalo);
    engine::SceneReader::setLabelFactory({[] { return engine::Ref<engine::Node>(HtmlLabel::create()); },
                                          [](engine::Node& node, const engine::LabelStyle& style) {
                                              auto* label = dynamic_cast<HtmlLabel*>(&node);
                                              if (!label) return;
                                              label->setFontSize(style.fontSize);
                                              label->setDimensions(style.dimensions);
                                              label->setHorizontalAlignment(static_cast<int>(style.align));
                                              if (style.color) label->setColor(*style.color);
                                              label->setString(style.text);
                                          }});
}

}  // namespace ui
