#pragma once
// A platform side for tests: answers the calls that the game makes at start-up with values that a test sets, and
// records every call with its arguments, for as long as it lives.
#include "engine/platform/Handlers.h"

#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

class PlatformStub {
public:
    int language = 2;
    int musicSwitch = -1;
    std::string prices;
    int platform = 0;  // the plain desktop's answer

    PlatformStub() : handlers_(std::make_shared<engine::platform::Handlers>()) {
        using engine::platform::Value;
        handlers_->on("getLanguage", [this](auto) { return Value(language); });
        handlers_->on("isMunsc", [this](auto) { return Value(musicSwitch); });
        handlers_->on("getPriceListAND", [this](auto) { return Value(prices); });
        handlers_->on("getPlatform", [this](auto) { return Value(platform); });
        for (const char* method :
             {"backKeyPressed", "login", "setPurchase", "pay", "gameBinding", "dowZoneList", "selectRole"}) {
            handlers_->on(method, [this, method](std::span<const Value> arguments) {
                std::string call = method;
                for (const Value& argument : arguments) call += "|" + text(argument);
                calls_.push_back(call);
                return Value();
            });
        }
        engine::platform::setBackend(handlers_);
    }
    ~PlatformStub() { engine::platform::setBackend(nullptr); }
    PlatformStub(const PlatformStub&) = delete;
    PlatformStub& operator=(const PlatformStub&) = delete;

    // The recorded calls, "method|argument|...", oldest first; and forgets them.
    std::vector<std::string> take() { return std::exchange(calls_, {}); }

private:
    static std::string text(const engine::platform::Value& value) {
        if (auto* s = std::get_if<std::string>(&value)) return *s;
        if (auto* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
        return "?";
    }

    std::shared_ptr<engine::platform::Handlers> handlers_;
    std::vector<std::string> calls_;
};

}  // namespace testing_support
