#pragma once
// The bridge to the platform side: the game calls a static method of the platform class by its name and Java
// signature, for example
//
//     int language = engine::platform::call<int>("getLanguage", "()I").value_or(1);
//     engine::platform::call("selectRole", "(Ljava/lang/String;)V", report);
//
// A phone answers through a Java virtual machine, the desktop through a table of handlers (Handlers.h). A method
// that the platform side lacks logs one warning and the call gives no result, so that the caller picks its default.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine::platform {

// The types that cross, with their letters in a Java signature: V Z I J F D and Ljava/lang/String;.
enum class Type { Void, Boolean, Int, Long, Float, Double, String };

// One argument or result. Texts are UTF-8 and may hold any Unicode character.
using Value = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string>;

struct Signature {
    std::vector<Type> parameters;
    Type result = Type::Void;

    // Nothing for a malformed signature or a type that the bridge does not carry.
    static std::optional<Signature> parse(std::string_view text);
};

Type typeOf(const Value& value);

// What answers the calls. The bridge has checked the arguments against the signature before a back end sees them.
class Backend {
public:
    virtual ~Backend() = default;
    // Gives the result (std::monostate for a void method), or nothing when the method is missing or failed. A back
    // end reports a missing method through reportMissing().
    virtual std::optional<Value> call(std::string_view method, std::string_view signatureText,
                                      const Signature& signature, std::span<const Value> arguments) = 0;
};

// Installs the back end for every later call (the desktop or the library's load hook does this once).
void setBackend(std::shared_ptr<Backend> backend);

// Logs the warning for a missing method, once per method and signature.
void reportMissing(std::string_view method, std::string_view signature);

// The untyped call: checks the arguments against the signature, then asks the back end.
std::optional<Value> callWith(std::string_view method, std::string_view signature, std::span<const Value> arguments);

namespace detail {
template <class T>
constexpr Type typeFor() {
    if constexpr (std::is_void_v<T>)
        return Type::Void;
    else if constexpr (std::is_same_v<T, bool>)
        return Type::Boolean;
    else if constexpr (std::is_same_v<T, int32_t>)
        return Type::Int;
    else if constexpr (std::is_same_v<T, int64_t>)
        return Type::Long;
    else if constexpr (std::is_same_v<T, float>)
        return Type::Float;
    else if constexpr (std::is_same_v<T, double>)
        return Type::Double;
    else if constexpr (std::is_same_v<T, std::string>)
        return Type::String;
    else
        static_assert(!sizeof(T), "the bridge carries bool, int, int64_t, float, double, std::string or void");
}

template <class T>
Value toValue(const T& argument) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>)
        return std::string(std::string_view(argument));
    else
        return Value(argument);
}

std::optional<Value> callExpecting(std::string_view method, std::string_view signature, std::optional<Type> expected,
                                   std::span<const Value> arguments);
}  // namespace detail

// The typed call. R is the result type (void, bool, int, int64_t, float, double or std::string); the arguments are
// of those types, texts also as string_view or const char*. Gives the result, or nothing when the platform side has
// no such method, the call failed, or the signature does not fit R and the arguments (an error of the caller, which
// is logged as an error). A void call gives std::monostate when it was made.
template <class R = void, class... Args>
auto call(std::string_view method, std::string_view signature, const Args&... arguments) {
    using Result = std::conditional_t<std::is_void_v<R>, std::monostate, R>;
    const Value values[sizeof...(Args) + 1] = {detail::toValue(arguments)...};
    auto answer =
        detail::callExpecting(method, signature, detail::typeFor<R>(), std::span<const Value>(values, sizeof...(Args)));
    std::optional<Result> result;
    if (answer && std::holds_alternative<Result>(*answer)) result = std::get<Result>(std::move(*answer));
    return result;
}

}  // namespace engine::platform
