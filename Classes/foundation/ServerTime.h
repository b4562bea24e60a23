#pragma once
// The client's copy of the game server's clock: set from the login reply, then advanced by the phone's clock, at
// most one second a frame. Months are not carried: the day counts on past the month's end.
#include <functional>
#include <string>

// A date and time of the server's texts; only month and day take part in difDays.
struct _BossDate {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class ServerTime {
public:
    static ServerTime& getInstance();
    ServerTime(const ServerTime&) = delete;
    ServerTime& operator=(const ServerTime&) = delete;

    // "YYYY-MM-DD HH:MM..." from the server. Year and seconds are not read. A text shorter than 14 characters is
    // refused and the clock stays as it was.
    void setTime(const std::string& text);
    // Every frame: advances one second when the phone's clock has passed a second since the last advance.
    void update();

    bool isSet() const { return set_; }
    const std::string& text() const { return text_; }
    int getDay() const { return day_; }
    int month() const { return month_; }
    int hour() const { return hour_; }
    int minute() const { return minute_; }
    int second() const { return second_; }

    // Days between this date and `date`, months counted as 30 days.
    int difDays(const _BossDate& date) const;
    // The countdown to the next of 06:00, 12:00, 18:00 and midnight, as the hub shows it (05:00 gives 0 h 60 min).
    void difTime(int& hours, int& minutes) const;

    // Where the advancing clock is shown (the navigation hub installs itself); called after each advance.
    using Display = std::function<void(int month, int day, int hour, int minute)>;
    void setDisplay(Display display) { display_ = std::move(display); }
    // The phone's clock in whole seconds; tests and the journey driver step their own.
    using SecondsSource = std::function<long long()>;
    void setSecondsSource(SecondsSource source);

private:
    ServerTime();

    std::string text_;
    bool set_ = false;
    int hour_ = -1;
    int minute_ = -1;
    int second_ = -1;
    long long lastLocalSecond_ = 0;
    int month_ = -1;
    int day_ = -1;
    Display display_;
    SecondsSource now_;
};
