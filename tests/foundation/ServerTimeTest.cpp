// The server clock on a stepped phone clock.
#include "foundation/ServerTime.h"
#include "support/Warnings.h"

#include <gtest/gtest.h>

#include <array>

using testing_support::ExpectWarning;

namespace {

class Clock : public ::testing::Test {
protected:
    void SetUp() override {
        // Both callbacks capture this fixture, while the clock is a singleton that lives on.
        // TearDown must take them back, or the clock would call into a destroyed object.
        clock().setSecondsSource([this] { return now; });
        clock().setDisplay([this](int month, int day, int hour, int minute) { shown = {month, day, hour, minute}; });
    }
    void TearDown() override {
        clock().setSecondsSource(nullptr);
        clock().setDisplay(nullptr);
    }
    static ServerTime& clock() { return ServerTime::getInstance(); }
    // The seconds are never read from the text and carry over from test to test: bring them to a known value first.
    void setAt(const std::string& text, int second) {
        // Setting a time first gives the steps below something harmless to carry into; the last
        // setTime then replaces all of it except the seconds.
        clock().setTime("2000-01-01 00:00");
        // Each turn moves the phone clock on by one second and the server clock follows by one, so
        // the wanted second is reached within 59 turns.
        while (clock().second() != second) {
            ++now;
            clock().update();
        }
        clock().setTime(text);
    }
    long long now = 1'000'000;
    std::array<int, 4> shown{};
};

TEST_F(Clock, ReadsTheTextAndAdvancesOneSecondAFrame) {
    // The text ends in :45, yet the clock stays at second 10.
    setAt("2024-03-05 10:20:45", 10);
    EXPECT_TRUE(clock().isSet());
    EXPECT_EQ(clock().month(), 3);
    EXPECT_EQ(clock().getDay(), 5);
    EXPECT_EQ(clock().hour(), 10);
    EXPECT_EQ(clock().minute(), 20);

    clock().update();
    EXPECT_EQ(clock().second(), 10) << "no whole second has passed";
    // Ten seconds pass at once, but the first update adds one second and the second update none:
    // 10 becomes 11, not 20.
    now += 10;
    clock().update();
    clock().update();
    EXPECT_EQ(clock().second(), 11) << "a long pause is not made up";
    EXPECT_EQ(shown, (std::array<int, 4>{3, 5, 10, 20}));
}

TEST_F(Clock, CarriesIntoDaysButNotMonths) {
    // From 23:59:59 one second carries through the minute and the hour into the day. The 31st
    // becomes day 32 and the month stays 3, so code that uses getDay must allow for days beyond
    // the calendar.
    setAt("2024-03-31 23:59:00", 59);
    ++now;
    clock().update();
    EXPECT_EQ(clock().second(), 0);
    EXPECT_EQ(clock().minute(), 0);
    EXPECT_EQ(clock().hour(), 0);
    EXPECT_EQ(clock().getDay(), 32);
    EXPECT_EQ(clock().month(), 3);
}

TEST_F(Clock, AShortTextLeavesTheClockAsItWas) {
    clock().setTime("2024-03-05 10:20");
    {
        ExpectWarning warning("too short");
        // This text has 12 characters and is refused as a whole: no field changes, and text()
        // still returns the last accepted string.
        clock().setTime("2024-03-05 1");
        clock().setTime("");
    }
    EXPECT_EQ(clock().hour(), 10);
    EXPECT_EQ(clock().text(), "2024-03-05 10:20");

    clock().setTime("2024-03-05 07:");  // 14 characters: the minute reads as 0
    EXPECT_EQ(clock().hour(), 7);
    EXPECT_EQ(clock().minute(), 0);
}

TEST_F(Clock, CountdownsAndDayDifferences) {
    struct Case {
        const char* time;
        int hours;
        int minutes;
    };
    // The cases fit six-hour blocks starting at midnight, with 5 - hour % 6 hours and 60 - minute
    // minutes left. At 18:00 that is 5 hours and 60 minutes, so a full hour shows as 60 minutes
    // and not as one more hour. At 23:10 it is 0 and 50.
    for (Case c : {Case{"2024-03-05 05:20", 0, 40}, Case{"2024-03-05 05:00", 0, 60}, Case{"2024-03-05 17:59", 0, 1},
                   Case{"2024-03-05 18:00", 5, 60}, Case{"2024-03-05 00:30", 5, 30}, Case{"2024-03-05 23:10", 0, 50}}) {
        clock().setTime(c.time);
        // Starts at -1, which no case expects, so an output left unwritten is noticed.
        int hours = -1;
        int minutes = -1;
        clock().difTime(hours, minutes);
        EXPECT_EQ(hours, c.hours) << c.time;
        EXPECT_EQ(minutes, c.minutes) << c.time;
    }
    clock().setTime("2024-03-01 12:00");
    // The result fits months counted as 30 days: from 28 February to 1 March is 30 + 1 - 28 = 3.
    // The next check has the other date later, and the difference is still positive.
    EXPECT_EQ(clock().difDays({0, 2, 28}), 3);
    EXPECT_EQ(clock().difDays({0, 3, 4}), 3);
}

}  // namespace
