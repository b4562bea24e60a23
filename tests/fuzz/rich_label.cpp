// The rich-text label on the real fonts and package, drawn once into an offscreen frame: markup from the server
// (chat lines, mails) names pictures and embedded scenes of the package, which are loaded and shown as the game
// would. Without a package (VODRA_PACKAGE unset) the label runs without fonts or files, which must not break it
// either.
//
// Input: one control byte (bits 0-5: the wrap width in steps of 8 points, 0 for none; bit 6: centred; bit 7: an
// outline), then the markup.
#include "FuzzSupport.h"

#include "engine/app/Director.h"
#include "engine/render/SdlBackend.h"
#include "engine/res/Package.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/text/RichLabel.h"

#include <cmath>
#include <memory>

namespace {

constexpr float kWidth = 240, kHeight = 400;
constexpr float kFrame = 1.f / 30;

struct Stage {
    std::unique_ptr<engine::SdlBackend> backend;
    engine::Ref<engine::Scene> scene;
};

Stage& stage() {
    static Stage s = [] {
        Stage made;
        if (const char* package = std::getenv("VODRA_PACKAGE"); package && *package) {
            engine::openPackage(package);
            engine::text::Fonts& fonts = engine::text::Fonts::instance();
            fonts.setDefaultFont("yuan.ttf", 14);
            for (int size : {14, 16}) {
                fonts.createFont("fontEN" + std::to_string(size), {"yuan.ttf", float(size)});
                fonts.createFont("fontCN" + std::to_string(size), {"yuanCN.ttf", float(size)});
            }
        }
        engine::SceneReader::serveRichText();
        engine::Director& director = engine::Director::instance();
        made.backend = engine::SdlBackend::offscreen(int(kWidth), int(kHeight));
        if (!made.backend) std::abort();
        director.setBackend(made.backend.get());
        director.setDesignResolution(kWidth, kHeight);
        director.setFrameSize(int(kWidth), int(kHeight));
        made.scene = engine::Scene::create();
        director.runWithScene(made.scene);
        return made;
    }();
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::silenceLog();
    Stage& s = stage();
    fuzz::Input input(data, size);
    const uint8_t control = input.byte();
    const std::string_view markup = input.rest();

    auto label = engine::RichLabel::create();
    label->setPreferredSize({float((control & 0x3F) * 8), 0});
    label->setAlignment(control & 0x40 ? 1 : 0);
    if (control & 0x80) label->setOutline(1, {0, 0, 0, 255});
    label->setMarkup(markup);
    const engine::Size box = label->contentSize();
    FUZZ_CHECK(std::isfinite(box.width) && std::isfinite(box.height) && box.width >= 0 && box.height >= 0);
    label->visibleText();
    const int button = label->buttonAt({box.width / 2, box.height / 2});
    FUZZ_CHECK(button >= -1 && button < static_cast<int>(label->document().buttons.size()));

    label->setPosition(4, kHeight - 4 - box.height);
    s.scene->addChild(label);
    engine::Director::instance().tick(kFrame);
    // The same markup again keeps the laid-out text; a narrower width lays it out anew.
    label->setMarkup(markup);
    FUZZ_CHECK(label->contentSize().width == box.width && label->contentSize().height == box.height);
    label->setPreferredSize({24, 0});
    engine::Director::instance().tick(kFrame);
    label->removeFromParent();
    engine::Director::instance().tick(kFrame);
    return 0;
}
