#include "ui/Kit.h"

#include "ui/HtmlLabel.h"

#include "engine/scenefile/SceneReader.h"

namespace ui {

void installKit() {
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
