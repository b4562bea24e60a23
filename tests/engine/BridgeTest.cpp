#include "engine/platform/Bridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Handlers.h"

namespace {

using engine::platform::Handlers;
using engine::platform::Signature;
using engine::platform::Type;
using engine::platform::Value;
namespace platform = engine::platform;

TEST(BridgeSignature, ParsesTheTypesThatCross) {
    struct Case {
        const char* text;
        std::optional<std::vector<Type>> parameters;  // nothing: refused
        Type result;
    };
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
        ASSERT_EQ(parsed.has_value(), c.parameters.has_value()) << c.text;
        if (!parsed) continue;
        EXPECT_EQ(parsed->parameters, *c.parameters) << c.text;
        EXPECT_EQ(parsed->result, c.result) << c.text;
    }
}

class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousSink_ = engine::log::setSink([this](engine::log::Level level, std::string_view line) {
            if (level >= engine::log::Level::Warning) warnings_.emplace_back(line);
        });
        platform::setBackend(handlers_);
    }
    void TearDown() override {
        platform::setBackend(nullptr);
        engine::log::setSink(std::move(previousSink_));
    }

    std::shared_ptr<Handlers> handlers_ = std::make_shared<Handlers>();
    std::vector<std::string> warnings_;
    engine::log::Sink previousSink_;
};

TEST_F(BridgeTest, TypedCallsReachTheHandlerAndBringItsAnswerBack) {
    std::vector<Value> received;
    handlers_->on("getLanguage", [](auto) { return Value(2); });
    handlers_->on("getPriceListAND", [](auto) { return Value(std::string("6=Ærø 東京 🐉")); });
    handlers_->on("gameBinding", [&](std::span<const Value> args) {
        received.assign(args.begin(), args.end());
        return Value();
    });

    EXPECT_EQ(platform::call<int>("getLanguage", "()I"), 2);
    EXPECT_EQ(platform::call<std::string>("getPriceListAND", "()Ljava/lang/String;"), "6=Ærø 東京 🐉");
    std::string user = "Ærø";
    auto made = platform::call("gameBinding", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V", user,
                               std::string_view("東京"), "🐉", 1023);
    EXPECT_TRUE(made.has_value());
    EXPECT_EQ(received, (std::vector<Value>{std::string("Ærø"), std::string("東京"), std::string("🐉"), 1023}));
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(BridgeTest, AMissingMethodWarnsOnceAndGivesNoResult) {
    EXPECT_EQ(platform::call<int>("isMunscMissing", "()I"), std::nullopt);
    EXPECT_EQ(platform::call<int>("isMunscMissing", "()I").value_or(-1), -1);
    EXPECT_FALSE(platform::call("loginMissing", "()V").has_value());
    ASSERT_EQ(warnings_.size(), 2u);
    EXPECT_NE(warnings_[0].find("isMunscMissing()I"), std::string::npos);
    EXPECT_NE(warnings_[1].find("loginMissing()V"), std::string::npos);
}

TEST_F(BridgeTest, WithoutABackEndEveryCallIsMissing) {
    platform::setBackend(nullptr);
    EXPECT_EQ(platform::call<int>("getPlatformNoBackEnd", "()I"), std::nullopt);
    EXPECT_EQ(warnings_.size(), 1u);
}

TEST_F(BridgeTest, ArgumentsOrResultsThatDoNotFitTheSignatureAreRefusedBeforeTheCall) {
    int calls = 0;
    handlers_->on("pay", [&](auto) {
        ++calls;
        return Value();
    });
    EXPECT_FALSE(platform::call("pay", "(I)V").has_value());                    // too few
    EXPECT_FALSE(platform::call("pay", "(I)V", std::string("7")).has_value());  // a text for an int
    EXPECT_FALSE(platform::call("pay", "(I)V", 7, 8).has_value());              // too many
    EXPECT_FALSE(platform::call<int>("pay", "(I)V", 7).has_value());            // asks an int of a void method
    EXPECT_FALSE(platform::call("pay", "(I)Ljava/lang/Strin", 7).has_value());  // malformed
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(warnings_.size(), 5u);
    EXPECT_TRUE(platform::call("pay", "(I)V", 7).has_value());
    EXPECT_EQ(calls, 1);
}

TEST_F(BridgeTest, AnAnswerOfTheWrongTypeGivesNoResult) {
    handlers_->on("getPlatform", [](auto) { return Value(std::string("zero")); });
    EXPECT_EQ(platform::call<int>("getPlatform", "()I"), std::nullopt);
    EXPECT_EQ(warnings_.size(), 1u);
}

}  // namespace
