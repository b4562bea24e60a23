// The bridge and the native methods in a Java virtual machine that this program starts, with -Xcheck:jni, so that a
// test can look at both sides: what the game received, and what the platform class received.
#include <gtest/gtest.h>
#include <jni.h>

#include <cstdarg>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Bridge.h"
#include "foundation/PlatformCallbacksRecord.h"
#include "jni/JavaStrings.h"
#include "shell/ClientUpdata.h"
#include "shell/Login.h"
#include "support/Warnings.h"

extern "C" {
// These are declared by hand because the test calls JNI_OnLoad itself and takes the address of the
// others for registration. Names with C linkage carry no parameter types, so a parameter list that
// differs from the definition still links and then fails at run time.
jint JNI_OnLoad(JavaVM* vm, void* reserved);
jint Java_quorvel1_vodra_vodraJni_refServerList(JNIEnv*, jclass, jint);
jint Java_quorvel1_vodra_vodraJni_getServerId(JNIEnv*, jclass);
void Java_quorvel1_vodra_vodraJni_gotoLogin(JNIEnv*, jclass);
void Java_quorvel1_vodra_vodraJni_onLoginSuccess(JNIEnv*, jclass, jstring, jstring, jstring);
void Java_quorvel1_vodra_vodraJni_onLoginSuccess2(JNIEnv*, jclass, jstring, jstring, jstring);
void Java_quorvel1_vodra_vodraJni_onLoginSuccess3(JNIEnv*, jclass, jstring, jstring, jstring, jstring);
jstring Java_quorvel1_vodra_vodraJni_getVersion(JNIEnv*, jclass, jint);
void Java_quorvel1_vodra_vodraJni_refreshMoney(JNIEnv*, jclass);
jint Java_quorvel1_vodra_vodraJni_HasFirstPay(JNIEnv*, jclass);
void Java_quorvel1_vodra_vodraJni_onlogin(JNIEnv*, jclass);
void Java_quorvel1_vodra_vodraJni_setMusicEnabled(JNIEnv*, jclass, jint);
void Java_quorvel1_vodra_vodraJni_gameShowLogin(JNIEnv*, jclass);
void Java_quorvel1_vodra_vodraJni_onGameLogin(JNIEnv*, jclass, jstring, jstring);
void Java_quorvel1_vodra_vodraJni_onGameReg(JNIEnv*, jclass, jstring, jstring);
void Java_quorvel1_vodra_vodraJni_onGameBinding(JNIEnv*, jclass, jstring, jstring);
}

namespace {

namespace platform = engine::platform;
using platform_callbacks::ReceivedCall;

// Characters of two, three and four UTF-8 bytes. The last one lies beyond U+FFFF, so Java holds it
// as two UTF-16 units, and JNI's own modified UTF-8 would encode it differently from standard
// UTF-8.
const std::string kText = "Ærø 東京 🐉";
constexpr const char* kString = "Ljava/lang/String;";

// What the machine printed: -Xcheck:jni reports misuse there, and a test fails on it.
std::mutex printedMutex;
// Guarded by printedMutex, since the machine may print from a thread of its own. TearDown expects
// it empty and clears it, so that one test's report does not fail the next.
std::string printed;

// The machine hands over its own format: the attribute lets the compiler treat it as the printf format it is.
__attribute__((format(printf, 2, 0))) jint capturePrint(FILE*, const char* format, va_list args) {
    // The measuring pass uses up the argument list that it reads, so it gets a copy and the second
    // pass reads the original.
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A negative length, which vsnprintf returns on an encoding error, becomes an empty line here.
    // The size leaves out the terminator, which the second pass writes into the string's own final
    // zero, hence the + 1 there.
    std::string line(static_cast<size_t>(std::max(length, 0)), '\0');
    std::vsnprintf(line.data(), line.size() + 1, format, args);
    std::lock_guard lock(printedMutex);
    printed += line;
    return length;
}

// A null vm means that the start or the registration failed. The env belongs to the thread that
// started the machine, and the two classes are global references, so they stay valid across tests.
struct Machine {
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    jclass platformClass = nullptr;
    jclass checkClass = nullptr;
};

// Builds the Java name and the function pointer from one token, so the two cannot drift apart. The
// signature is not checked against the C++ parameters and has to be kept in step by hand.
#define NATIVE(name, signature)                                           \
    JNINativeMethod {                                                     \
        const_cast<char*>(#name), const_cast<char*>(signature),           \
            reinterpret_cast<void*>(&Java_quorvel1_vodra_vodraJni_##name) \
    }

// One machine for the whole program: a process can start only one.
Machine& machine() {
    // Runs once, on the first call. A failed start is kept as well, so every later test fails in
    // SetUp instead of trying again.
    static Machine m = [] {
        Machine started;
        std::string classPath = std::string("-Djava.class.path=") + VODRA_JAVA_CLASSES;
        JavaVMOption options[] = {
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {classPath.data(), nullptr},
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&capturePrint)},
        };
        // Zeroed fields leave ignoreUnrecognized false, so an option that the machine does not
        // know makes the start fail instead of being skipped.
        JavaVMInitArgs init{};
        init.version = JNI_VERSION_1_8;
        init.nOptions = std::size(options);
        init.options = options;
        void* env = nullptr;
        if (JNI_CreateJavaVM(&started.vm, &env, &init) != JNI_OK) return started;
        started.env = static_cast<JNIEnv*>(env);
        // The machine calls this only for a library that it loads itself, and here it loads none.
        JNI_OnLoad(started.vm, nullptr);

        // The natives are linked into this program rather than found in a loaded library.
        const std::string s1 = std::string("(") + kString + kString + kString + ")V";
        const std::string s2 = std::string("(") + kString + kString + ")V";
        const std::string s4 = std::string("(") + kString + kString + kString + kString + ")V";
        const std::string version = std::string("(I)") + kString;
        // The entries point into the signature strings above, which therefore have to live until
        // RegisterNatives has returned.
        JNINativeMethod natives[] = {
            NATIVE(refServerList, "(I)I"),
            NATIVE(getServerId, "()I"),
            NATIVE(gotoLogin, "()V"),
            NATIVE(onLoginSuccess, s1.c_str()),
            NATIVE(onLoginSuccess2, s1.c_str()),
            NATIVE(onLoginSuccess3, s4.c_str()),
            NATIVE(getVersion, version.c_str()),
            NATIVE(refreshMoney, "()V"),
            NATIVE(HasFirstPay, "()I"),
            NATIVE(onlogin, "()V"),
            NATIVE(setMusicEnabled, "(I)V"),
            NATIVE(gameShowLogin, "()V"),
            NATIVE(onGameLogin, s2.c_str()),
            NATIVE(onGameReg, s2.c_str()),
            NATIVE(onGameBinding, s2.c_str()),
        };
        // FindClass gives a local reference, which is not meant to be kept; the global one may be
        // stored and used from other threads. A class that is not found ends up null and is caught
        // below.
        started.platformClass =
            static_cast<jclass>(started.env->NewGlobalRef(started.env->FindClass("quorvel1/vodra/vodraJni")));
        started.checkClass =
            static_cast<jclass>(started.env->NewGlobalRef(started.env->FindClass("quorvel1/vodra/JniCheck")));
        if (!started.platformClass || !started.checkClass ||
            started.env->RegisterNatives(started.platformClass, natives, std::size(natives)) != 0) {
            started.env->ExceptionDescribe();
            started.vm = nullptr;
        }
        return started;
    }();
    return m;
}

// Runs each test between two checks: the machine has to be running before it, and no pending
// exception or printed report may remain after it. A test thus fails on JNI misuse even when its
// own expectations hold.
class JavaBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(machine().vm, nullptr) << "the Java virtual machine did not start";
        env_ = machine().env;
        // Both results are dropped: the calls are made to empty the records, so that a test sees
        // only what it caused.
        platform_callbacks::takeReceivedCalls();
        takeJavaReceived();
    }
    void TearDown() override {
        // TearDown also runs after a failed assertion in SetUp, and env_ is then still null.
        if (!env_) return;
        EXPECT_FALSE(env_->ExceptionCheck()) << "an exception was left pending";
        std::lock_guard lock(printedMutex);
        EXPECT_EQ(printed, "") << "the machine reported misuse";
        printed.clear();
    }

    // What the platform class's static methods received.
    std::vector<std::string> takeJavaReceived() {
        jmethodID take = env_->GetStaticMethodID(machine().platformClass, "takeReceived", "()[Ljava/lang/String;");
        auto calls = static_cast<jobjectArray>(env_->CallStaticObjectMethod(machine().platformClass, take));
        std::vector<std::string> out;
        // With an exception pending, hardly any JNI function may be called, so this comes before
        // the array is touched. ADD_FAILURE is used because a fatal assertion cannot return from a
        // function with a result.
        if (env_->ExceptionCheck()) {
            env_->ExceptionDescribe();
            ADD_FAILURE() << "takeReceived failed";
            return out;
        }
        for (jsize i = 0; i < env_->GetArrayLength(calls); ++i) {
            auto call = static_cast<jstring>(env_->GetObjectArrayElement(calls, i));
            out.push_back(vodra_jni::jstringTostring(env_, call));
            // This thread is not inside a native method called from Java, so no return to Java
            // frees its local references; they are deleted by hand.
            env_->DeleteLocalRef(call);
        }
        env_->DeleteLocalRef(calls);
        return out;
    }

    JNIEnv* env_ = nullptr;
};

// The text goes from C++ to Java and back through the native methods, so a fault in either
// direction shows. The prefixes in the expected values tell the arguments apart and would reveal
// swapped ones.
TEST_F(JavaBridgeTest, NativeMethodsHandTheirTextsToTheGame) {
    jmethodID callNatives = env_->GetStaticMethodID(machine().checkClass, "callNatives", "(Ljava/lang/String;)V");
    jstring text = vodra_jni::toJava(env_, kText);
    env_->CallStaticVoidMethod(machine().checkClass, callNatives, text);
    env_->DeleteLocalRef(text);
    ASSERT_FALSE(env_->ExceptionCheck());

    // The answered calls leave their mark in the game; the others are recorded.
    const _PlatformLogin& platform = login::getInstance()->platformLogin();
    EXPECT_EQ(platform.RetailUser, kText);  // onLoginSuccess3 came last
    EXPECT_EQ(platform.Token, "token");
    EXPECT_EQ(platform.RetailID, "9");
    EXPECT_EQ(platform.game, "game-" + kText);
    EXPECT_EQ(platform.ChannelUserId, "user-" + kText);
    EXPECT_EQ(platform.Channel, "channel");
    EXPECT_EQ(platform.ProductCode, "product");
    EXPECT_EQ(platform_callbacks::takeReceivedCalls(), std::vector<ReceivedCall>{});
    // gotoLogin reached the driver, which acts on it at its next tick.
    EXPECT_TRUE(clientUpdata::getInstance()->getGotoLogin());
    // The flag sits in a singleton that outlives this test.
    clientUpdata::getInstance()->setGotoLogin(false);
}

TEST_F(JavaBridgeTest, CallsReachThePlatformClassWithTheirTextsAndBringItsAnswersBack) {
    EXPECT_EQ(platform::call<int>("getLanguage", "()I"), 2);
    EXPECT_EQ(platform::call<std::string>("getPriceListAND", "()Ljava/lang/String;"), "6=¥6 💎×60");
    EXPECT_TRUE(platform::call("selectRole", "(Ljava/lang/String;)V", kText).has_value());
    // The empty third argument has to arrive as an empty text, not vanish: it is the gap between
    // the two bars in "||1023" below.
    EXPECT_TRUE(platform::call("gameBinding",
                               "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", "a",
                               kText, "", std::to_string(1023))
                    .has_value());
    EXPECT_TRUE(platform::call("pay", "(I)V", 7).has_value());
    EXPECT_EQ(takeJavaReceived(), (std::vector<std::string>{"getLanguage", "getPriceListAND", "selectRole|" + kText,
                                                            "gameBinding|a|" + kText + "||1023", "pay|7"}));
}

// Three calls fail but only two warnings are expected: the repeated startUserCenter adds none,
// while getLanguage with another signature counts as a method of its own.
TEST_F(JavaBridgeTest, AMissingMethodWarnsOnceClearsTheErrorAndGivesNoResult) {
    testing_support::ExpectWarning missing("startUserCenter(I)V");
    testing_support::ExpectWarning wrongSignature("getLanguage(I)I");
    EXPECT_FALSE(platform::call("startUserCenter", "(I)V", 1).has_value());
    EXPECT_FALSE(platform::call("startUserCenter", "(I)V", 1).has_value());
    EXPECT_EQ(platform::call<int>("getLanguage", "(I)I", 1), std::nullopt);  // the name is there, the signature not
    EXPECT_EQ(testing_support::loggedWarnings().size(), 2u);
    EXPECT_FALSE(env_->ExceptionCheck());
    // A lookup that fails leaves a Java exception pending, so a working call afterwards shows that
    // it was cleared.
    EXPECT_EQ(platform::call<int>("isMunsc", "()I"), 1);
}

TEST_F(JavaBridgeTest, AMethodThatThrowsIsAWarningAndGivesNoResult) {
    testing_support::ExpectWarning failed("the platform failed on purpose");
    EXPECT_EQ(platform::call<int>("failing", "()I"), std::nullopt);
    EXPECT_EQ(platform::call<int>("getPlatform", "()I"), 0);
}

// A JNIEnv is valid on one thread only, and a new std::thread has none until it is attached to the
// machine.
TEST_F(JavaBridgeTest, AThreadOfTheGameIsAttachedForItsCalls) {
    std::optional<int> language;
    std::optional<std::string> prices;
    std::thread worker([&] {
        language = platform::call<int>("getLanguage", "()I");
        prices = platform::call<std::string>("getPriceListAND", "()Ljava/lang/String;");
    });
    // The worker writes both results by reference, so they may be read only after the join.
    worker.join();
    EXPECT_EQ(language, 2);
    EXPECT_EQ(prices, "6=¥6 💎×60");
}

}  // namespace
