/*
 * Tests calls by name and signature from the game to its platform, first the parsing of signatures
 * alone, then whole calls. The fixture installs a table of handlers as the back end; a test
 * registers lambdas in it, makes calls and looks at the results, at what the handlers received and
 * at the warnings logged. Expected warnings are declared ahead of the calls that cause them.
 */
#include "engine/platform/Bridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Handlers.h"
#include "support/Warnings.h"

namespace {

using engine::platform::Handlers;
using engine::platform::Signature;
using engine::platform::Type;
using engine::platform::Value;
namespace platform = engine::platform;

TEST(BridgeSignature, ParsesTheTypesThatCross) {
    struct Case {
        const char* text;
        // An empty list differs from nothing: "()V" parses and has no parameters, while "" is
        // refused.
        std::optional<std::vector<Type>> parameters;  // nothing: refused
        Type result;
    };
    // The refused texts cover a missing result, void as a parameter, an unclosed list, text after
    // the result, an array, a class other than String and a class name without its semicolon.
    const Case cases[] = {
        {"()V", std::vector<Type>{}, Type::Void},
        {"()I", std::vector<Type>{}, Type::Int},
        {"(I)V", std::vector{Type::Int}, Type::Void},
        {"()Ljava/lang/String;", std::vector<Type>{}, Type::String},
        {"(ZIJFDLjava/lang/String;)D",
         std::vector{Type::Boolean, Type::Int, Type::Long, Type::Float, Type::Double, Type::String}, Type::Double},
        {"", std::nullopt, Type::Void},
        {"()", std::nullopt, Type::Void},
        {"(V)V", std::nullopt, Type::Void},
        {"(I", std::nullopt, Type::Void},
        {"()VV", std::nullopt, Type::Void},
        {"([I)V", std::nullopt, Type::Void},
        {"(Ljava/lang/Object;)V", std::nullopt, Type::Void},
        {"(Ljava/lang/String)V", std::nullopt, Type::Void},
    };
    for (const Case& c : cases) {
        auto parsed = Signature::parse(c.text);
        // An ASSERT, because the lines below dereference both optionals; past this point they are
        // both set or both empty.
        ASSERT_EQ(parsed.has_value(), c.parameters.has_value()) << c.text;
        if (!parsed) continue;
        EXPECT_EQ(parsed->parameters, *c.parameters) << c.text;
        EXPECT_EQ(parsed->result, c.result) << c.text;
    }
}

// GoogleTest builds a new fixture object for each test, so no handler carries over from one test
// to the next.
class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override { platform::setBackend(handlers_); }
    // The back end is shared by the whole program, so it is taken away again after each test.
    void TearDown() override { platform::setBackend(nullptr); }

    static size_t warnings() { return testing_support::loggedWarnings().size(); }

    std::shared_ptr<Handlers> handlers_ = std::make_shared<Handlers>();
};

using testing_support::ExpectWarning;

TEST_F(BridgeTest, TypedCallsReachTheHandlerAndBringItsAnswerBack) {
    std::vector<Value> received;
    handlers_->on("getLanguage", [](auto) { return Value(2); });
    handlers_->on("getPriceListAND", [](auto) { return Value(std::string("6=Ærø 東京 🐉")); });
    handlers_->on("gameBinding", [&](std::span<const Value> args) {
        // The span only views the arguments, so they are copied to be compared after the call.
        received.assign(args.begin(), args.end());
        return Value();
    });

    EXPECT_EQ(platform::call<int>("getLanguage", "()I"), 2);
    EXPECT_EQ(platform::call<std::string>("getPriceListAND", "()Ljava/lang/String;"), "6=Ærø 東京 🐉");
    std::string user = "Ærø";
    // Passes a string, a string view, a literal and an int; the handler must see the first three
    // as the same string type.
    auto made = platform::call("gameBinding", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V", user,
                               std::string_view("東京"), "🐉", 1023);
    // A void call that went through still holds a value, which sets it apart from a refused or
    // missing one.
    EXPECT_TRUE(made.has_value());
    EXPECT_EQ(received, (std::vector<Value>{std::string("Ærø"), std::string("東京"), std::string("🐉"), 1023}));
}

TEST_F(BridgeTest, AMissingMethodWarnsOnceAndGivesNoResult) {
    ExpectWarning isMunsc("isMunscMissing()I"), login("loginMissing()V");
    EXPECT_EQ(platform::call<int>("isMunscMissing", "()I"), std::nullopt);
    EXPECT_EQ(platform::call<int>("isMunscMissing", "()I").value_or(-1), -1);
    EXPECT_FALSE(platform::call("loginMissing", "()V").has_value());
    // Three calls but two warnings: the second call of isMunscMissing adds none.
    EXPECT_EQ(warnings(), 2u);
}

TEST_F(BridgeTest, WithoutABackEndEveryCallIsMissing) {
    ExpectWarning missing("getPlatformNoBackEnd()I");
    // Undoes what SetUp installed, so the call finds no back end at all rather than one without
    // the method.
    platform::setBackend(nullptr);
    EXPECT_EQ(platform::call<int>("getPlatformNoBackEnd", "()I"), std::nullopt);
}

TEST_F(BridgeTest, ArgumentsOrResultsThatDoNotFitTheSignatureAreRefusedBeforeTheCall) {
    ExpectWarning refused("platform call pay");
    int calls = 0;
    handlers_->on("pay", [&](auto) {
        ++calls;
        return Value();
    });
    EXPECT_FALSE(platform::call("pay", "(I)V").has_value());                    // too few
    EXPECT_FALSE(platform::call("pay", "(I)V", std::string("7")).has_value());  // a text for an int
    EXPECT_FALSE(platform::call("pay", "(I)V", 7, 8).has_value());              // too many
    // The argument fits, but the result type asked for is also checked before the handler runs.
    EXPECT_FALSE(platform::call<int>("pay", "(I)V", 7).has_value());            // asks an int of a void method
    EXPECT_FALSE(platform::call("pay", "(I)Ljava/lang/Strin", 7).has_value());  // malformed
    EXPECT_EQ(calls, 0);
    // Each refusal warns, even when name and signature repeat, unlike the missing method above.
    EXPECT_EQ(warnings(), 5u);
    // A fitting call reaches the handler, which shows that the zero above came from the refusals
    // and not from a handler that could not be found.
    EXPECT_TRUE(platform::call("pay", "(I)V", 7).has_value());
    EXPECT_EQ(calls, 1);
}

TEST_F(BridgeTest, AnAnswerOfTheWrongTypeGivesNoResult) {
    ExpectWarning wrongType("getPlatform()I answered with a value of another type");
    handlers_->on("getPlatform", [](auto) { return Value(std::string("zero")); });
    // Here the handler does run; its text answer is dropped, not converted to a number.
    EXPECT_EQ(platform::call<int>("getPlatform", "()I"), std::nullopt);
}

}  // namespace
