/*
 * Checks a platform call against its Java signature and passes it to the installed back end. The
 * signature is parsed into types, which are compared with the arguments and the expected result;
 * only a call that fits goes on, and the type of its answer is checked on the way back. The back
 * end and the set of missing methods share one mutex, which is released before the back end or the
 * log is called.
 */
#include "engine/platform/Bridge.h"

#include <mutex>
#include <set>
#include <utility>

#include "engine/base/Log.h"

namespace engine::platform {
namespace {

constexpr std::string_view kStringType = "Ljava/lang/String;";

struct State {
    std::mutex mutex;
    std::shared_ptr<Backend> backend;
    std::set<std::string, std::less<>> missing;  // method + signature, each warned about once
};

State& state() {
    static State instance;
    return instance;
}

// Takes one type off the front of `text`, so that repeated calls walk a signature. On failure
// `text` may already be shortened, so the caller has to give up.
std::optional<Type> parseType(std::string_view& text) {
    if (text.empty()) return std::nullopt;
    char letter = text.front();
    text.remove_prefix(1);
    switch (letter) {
        case 'V':
            return Type::Void;
        case 'Z':
            return Type::Boolean;
        case 'I':
            return Type::Int;
        case 'J':
            return Type::Long;
        case 'F':
            return Type::Float;
        case 'D':
            return Type::Double;
        case 'L':
            // The L is already consumed, so the remaining 17 of the 18 characters are matched; any
            // other class is refused.
            if (text.starts_with(kStringType.substr(1))) {
                text.remove_prefix(kStringType.size() - 1);
                return Type::String;
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<Signature> Signature::parse(std::string_view text) {
    if (!text.starts_with('(')) return std::nullopt;
    text.remove_prefix(1);
    Signature signature;
    // For "(ILjava/lang/String;)V" this collects Int and String and stops at ")V". Without a
    // closing parenthesis the text runs out, parseType() gives nothing and the parse fails.
    while (!text.starts_with(')')) {
        auto type = parseType(text);
        if (!type || *type == Type::Void) return std::nullopt;
        signature.parameters.push_back(*type);
    }
    text.remove_prefix(1);
    auto result = parseType(text);
    if (!result || !text.empty()) return std::nullopt;
    signature.result = *result;
    return signature;
}

Type typeOf(const Value& value) {
    // Must follow the order of Value's alternatives, as index() picks the entry; the assertion
    // compares only the counts.
    static constexpr Type kTypes[] = {Type::Void,  Type::Boolean, Type::Int,   Type::Long,
                                      Type::Float, Type::Double,  Type::String};
    static_assert(std::size(kTypes) == std::variant_size_v<Value>);
    return kTypes[value.index()];
}

void setBackend(std::shared_ptr<Backend> backend) {
    std::lock_guard lock(state().mutex);
    state().backend = std::move(backend);
}

void reportMissing(std::string_view method, std::string_view signature) {
    std::string key = std::string(method) + std::string(signature);
    {
        std::lock_guard lock(state().mutex);
        if (!state().missing.insert(key).second) return;
    }
    log::warn("the platform side has no method {}{}", method, signature);
}

std::optional<Value> callWith(std::string_view method, std::string_view signatureText,
                              std::span<const Value> arguments) {
    return detail::callExpecting(method, signatureText, std::nullopt, arguments);
}

namespace detail {
std::optional<Value> callExpecting(std::string_view method, std::string_view signatureText,
                                   std::optional<Type> expected, std::span<const Value> arguments) {
    auto signature = Signature::parse(signatureText);
    bool fits = signature && signature->parameters.size() == arguments.size();
    if (fits && expected && signature->result != *expected) fits = false;
    // `fits` is tested first, so a failed parse or a wrong argument count never gets as far as
    // parameters[i].
    for (size_t i = 0; fits && i < arguments.size(); ++i) fits = typeOf(arguments[i]) == signature->parameters[i];
    if (!fits) {
        log::error("platform call {}{}: the signature is malformed or does not fit the arguments and result", method,
                   signatureText);
        return std::nullopt;
    }
    // The copy keeps the back end alive if setBackend() replaces it meanwhile, and lets the call
    // run unlocked: a back end that calls reportMissing() locks the same mutex.
    std::shared_ptr<Backend> backend;
    {
        std::lock_guard lock(state().mutex);
        backend = state().backend;
    }
    if (!backend) {
        reportMissing(method, signatureText);
        return std::nullopt;
    }
    auto result = backend->call(method, signatureText, *signature, arguments);
    if (result && typeOf(*result) != signature->result) {
        log::warn("platform method {}{} answered with a value of another type", method, signatureText);
        return std::nullopt;
    }
    return result;
}

}  // namespace detail

}  // namespace engine::platform
