#pragma once
// Short messages over whatever screen is up: the toast (one plain text at a time, centred) and the floating tips
// (rich text that pops in below the centre and pushes the earlier ones up).
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

#include <list>

namespace engine {
class NineSlice;
}
class HtmlLabel;
#include <string>

struct tipData {
    int fontSize = 16;
    float secondsLeft = 2;
    engine::Color3 color{255, 255, 255};
    std::string text;
};

class TipUi {
public:
    static TipUi* getInstance();

    static constexpr int kFontSize = 16;
    static constexpr float kSeconds = 2;

    // Queues a plain text; an empty one, or one already waiting, is dropped.
    void pushStr(const std::string& text, int fontSize = kFontSize, engine::Color3 color = {255, 255, 255},
                 float seconds = kSeconds);
    void updataData(float dt);

    engine::Node* root() const { return root_.get(); }
    bool isShowing() const { return !queue_.empty(); }

private:
    TipUi();
    void show(const tipData& tip);

    engine::Ref<engine::Node> root_;
    HtmlLabel* label_ = nullptr;               // held by the root
    engine::NineSlice* background_ = nullptr;  // likewise; absent when its picture is
    std::list<tipData> queue_;
};

// One floating tip: its markup.
struct sDTIPS {
    std::string text;
};

class DisplayTipsUi : public engine::Object {
public:
    static DisplayTipsUi* getInstance();

    void push(const std::string& markup);
    // One run of text in one size and colour. The text is markup: text of players or of the server goes through
    // HtmlLabel::convertLessSign first.
    void pushLine(const std::string& text, int size, const std::string& colour);
    void closeStr();

    engine::Node* container() const { return container_.get(); }
    DisplayTipsUi();

private:
    void show(const std::string& markup);
    void step();

    engine::Ref<engine::Node> container_;
    std::list<sDTIPS> queue_;
};
