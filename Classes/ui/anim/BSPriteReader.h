#pragma once
// A ".bsprite" file: rectangles cut from one embedded picture (modules), frames that place modules, animations that
// list frames with display times and offsets, and the encoded pictures. The whole file is read and checked at once;
// a file that is cut short or refers to something it does not define is rejected with one log line and reads as
// empty. Beside its tables the reader keeps the actions that wait for its picture to be decoded.
#include "ui/anim/BSAnimation.h"

#include "engine/base/Object.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class BSAnimate;

// The cache that holds a file's animations; only special effects are served.
enum eAnimsType { kAnimsSpecialEffect = 6, kAnimsTypeCount = 8 };

class BSPriteReader {
public:
    struct Module {
        int extra2 = 0, extra1 = 0;               // kept, not used
        int x = 0, y = 0, width = 0, height = 0;  // pixels, y from the picture's top
    };
    struct FrameModule {
        int moduleId = 0, x = 0, y = 0, flags = 0;  // y downwards positive
    };
    struct Frame {
        std::vector<FrameModule> modules;
    };
    struct AnimFrame {
        int frameId = 0, time = 0, x = 0, y = 0, flags = 0;  // time in tenths of a second
    };
    struct Anima {
        long long totalTime = 0;  // tenths of a second
        std::vector<AnimFrame> frames;
    };
    struct Image {
        int format = 0;  // kPng or kJpeg
        std::vector<uint8_t> data;
    };
    enum PictureFormat { kPng = 0, kJpeg = 1 };
    static constexpr float kSecondsPerTime = 0.1f;

    BSPriteReader(const char* path, const std::string& name, eAnimsType kind);
    ~BSPriteReader();
    BSPriteReader(const BSPriteReader&) = delete;
    BSPriteReader& operator=(const BSPriteReader&) = delete;

    // The file was read whole and every reference in it resolves.
    bool isValid() const { return valid_; }

    // Refused (false, nothing changed) unless there is one action per animation. Otherwise each action, paired with
    // the animations in ascending id order, takes that animation's length, and the list waits for the picture.
    bool addAnimatList(const std::vector<BSAnimate*>& actions);
    // The waiting lists, handed over to whoever sets them up.
    std::vector<std::vector<engine::Ref<BSAnimate>>> takeWaitingLists();

    void setZOrders(int first, int second) {
        firstZ_ = first;
        secondZ_ = second;
    }
    // The z order of an animation entry by its flags (BSAnimation::kKeepZOrder: leave the sprite's own).
    int zOrderFor(const AnimFrame& entry) const { return entry.flags == kFirstZFlag ? firstZ_ : secondZ_; }

    const std::string& path() const { return path_; }
    const std::string& name() const { return name_; }
    eAnimsType kind() const { return kind_; }
    const std::map<int, Module>& modules() const { return modules_; }
    const std::map<int, Frame>& frames() const { return frames_; }
    const std::map<int, Anima>& animations() const { return animations_; }
    const std::map<int, Image>& pictures() const { return pictures_; }
    // The picture that is decoded: the one with the lowest id. Null for a rejected file.
    const Image* firstPicture(int* id = nullptr) const;

private:
    static constexpr int kFirstZFlag = 1;

    bool initWithFile();
    void reject(const std::string& why);

    std::string path_, name_;
    eAnimsType kind_;
    std::map<int, Module> modules_;
    std::map<int, Frame> frames_;
    std::map<int, Anima> animations_;
    std::map<int, Image> pictures_;
    std::vector<std::vector<engine::Ref<BSAnimate>>> waiting_;
    int firstZ_ = BSAnimation::kKeepZOrder, secondZ_ = BSAnimation::kKeepZOrder;
    bool valid_ = false;
};
