/*
 * Looks up a handler by method name and runs a copy of it outside the lock, so that a handler may
 * itself call on() or another platform method without a deadlock.
 */
#include "engine/platform/Handlers.h"

namespace engine::platform {

void Handlers::on(std::string method, Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_[std::move(method)] = std::move(handler);
}

std::optional<Value> Handlers::call(std::string_view method, std::string_view signatureText, const Signature& signature,
                                    std::span<const Value> arguments) {
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        auto found = handlers_.find(method);
        if (found != handlers_.end()) handler = found->second;
    }
    if (!handler) {
        reportMissing(method, signatureText);
        return std::nullopt;
    }
    Value result = handler(arguments);
    // Drops whatever a void handler returned, since the bridge accepts only an empty Value here.
    if (signature.result == Type::Void) return Value{};
    return result;
}

}  // namespace engine::platform
