#pragma once
// The peak levels of a hero from level 100 on: the peak level (points the hero may spend) and the points put into
// each of four categories, each point raising that category's bonus by a fixed percentage. The peak-level screen
// reads them, calls the senders and connects to `changed`.
#include "foundation/Signal.h"
#include "items/PeakRules.h"

#include <array>
#include <string>

class CMemoryStream;

class DFLevel {
public:
    static DFLevel* getInstance();
    DFLevel(const DFLevel&) = delete;
    DFLevel& operator=(const DFLevel&) = delete;

    // World open: the three handlers, once, and a peak-level query after every detail of the hero. shutdown removes
    // them; the values stay until the next 1040 reply.
    void init();
    void shutdown();
    bool isInited() const { return inited; }

    void sendDFLevel();            // 1040
    void sendAddPt(int category);  // 1041
    void resetPt();                // 1042, when the hero can pay 50 diamonds a spent point

    int getLevel() const { return level; }
    int getPoints(int category) const;  // 0 outside 0-3
    int getFreePoints() const;
    // "+4.5%": the bonus of categories 0-3.
    std::string getPt1Str() const;
    std::string getPt2Str() const;
    std::string getPt3Str() const;
    std::string getPt4Str() const;

    int onDFLevel(CMemoryStream* stream);
    int onAddPt(CMemoryStream* stream);
    int onResetPt(CMemoryStream* stream);

    // The counts or the level may have changed: the peak-level screen redraws.
    c_signal<void> changed;

private:
    DFLevel() = default;
    std::string bonusText(int category) const;
    void onOwnDetail();

    std::array<int, peak::kCategoryCount> points{};
    int level = 0;
    int pendingCategory = 0;
    bool inited = false;
};
