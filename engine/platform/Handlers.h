#pragma once
// The desktop's back end of the bridge: a table of handlers by method name, which the host fills before the game
// starts:
//
//     auto handlers = std::make_shared<engine::platform::Handlers>();
//     handlers->on("getLanguage", [](auto) { return engine::platform::Value(2); });
//     handlers->on("selectRole", [](auto args) { saveReport(std::get<std::string>(args[0])); return Value(); });
//     engine::platform::setBackend(handlers);
//
// The bridge has checked the arguments against the caller's signature, so a handler may take them with std::get.
// A handler answers with a value of the signature's result type (an empty Value for void).
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "engine/platform/Bridge.h"

namespace engine::platform {

class Handlers final : public Backend {
public:
    using Handler = std::function<Value(std::span<const Value> arguments)>;

    // Sets or replaces the handler of a method.
    void on(std::string method, Handler handler);

    std::optional<Value> call(std::string_view method, std::string_view signatureText, const Signature& signature,
                              std::span<const Value> arguments) override;

private:
    std::mutex mutex_;
    std::map<std::string, Handler, std::less<>> handlers_;
};

}  // namespace engine::platform
