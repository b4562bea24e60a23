#include "jni/JavaBridge.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "engine/base/Log.h"
#include "engine/platform/Bridge.h"
#include "jni/JavaStrings.h"

namespace vodra_jni {
namespace {

namespace platform = engine::platform;

constexpr jint kLocalFrameSlack = 8;  // the class, a result, and an exception with its class and text

JavaVM* javaVm = nullptr;

// Detaches a thread that we attached, when the thread ends.
struct AttachedThread {
    ~AttachedThread() {
        if (javaVm) javaVm->DetachCurrentThread();
    }
};

// Takes and clears the pending exception, and gives its text for the log.
std::string takeException(JNIEnv* env) {
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    if (!thrown) return {};
    std::string text = "an exception";
    jclass throwable = env->FindClass("java/lang/Throwable");
    jmethodID toString = throwable ? env->GetMethodID(throwable, "toString", "()Ljava/lang/String;") : nullptr;
    if (toString) {
        auto described = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
        if (env->ExceptionCheck())
            env->ExceptionClear();
        else
            text = jstringTostring(env, described);
    } else {
        env->ExceptionClear();
    }
    return text;
}

class JavaBackend final : public platform::Backend {
public:
    explicit JavaBackend(JNIEnv* env) {
        // Found now, with the loader of the class that loaded the library.
        if (jclass found = env->FindClass(kPlatformClass)) {
            class_ = static_cast<jclass>(env->NewGlobalRef(found));
            env->DeleteLocalRef(found);
        } else {
            env->ExceptionClear();
        }
    }

    std::optional<platform::Value> call(std::string_view method, std::string_view signatureText,
                                        const platform::Signature& signature,
                                        std::span<const platform::Value> arguments) override {
        JNIEnv* env = currentEnv();
        if (!env) return std::nullopt;
        // Every local reference made below goes with the frame.
        if (env->PushLocalFrame(static_cast<jint>(arguments.size()) + kLocalFrameSlack) != 0) {
            engine::log::warn("platform call {}{}: {}", method, signatureText, takeException(env));
            return std::nullopt;
        }
        auto result = invoke(env, method, signatureText, signature, arguments);
        env->PopLocalFrame(nullptr);
        return result;
    }

private:
    jclass platformClass(JNIEnv* env) {
        std::lock_guard lock(mutex_);
        if (!class_) {
            // The library was loaded before the class; a thread of the machine may find it now.
            if (jclass found = env->FindClass(kPlatformClass))
                class_ = static_cast<jclass>(env->NewGlobalRef(found));
            else
                env->ExceptionClear();
        }
        return class_;
    }

    jmethodID methodId(JNIEnv* env, jclass cls, std::string_view method, std::string_view signatureText) {
        std::string key = std::string(method) + std::string(signatureText);
        {
            std::lock_guard lock(mutex_);
            if (auto found = methods_.find(key); found != methods_.end()) return found->second;
        }
        jmethodID id = env->GetStaticMethodID(cls, std::string(method).c_str(), std::string(signatureText).c_str());
        if (!id) {
            env->ExceptionClear();  // NoSuchMethodError
            return nullptr;
        }
        std::lock_guard lock(mutex_);
        methods_.emplace(std::move(key), id);
        return id;
    }

    std::optional<platform::Value> invoke(JNIEnv* env, std::string_view method, std::string_view signatureText,
                                          const platform::Signature& signature,
                                          std::span<const platform::Value> arguments) {
        jclass cls = platformClass(env);
        jmethodID id = cls ? methodId(env, cls, method, signatureText) : nullptr;
        if (!id) {
            platform::reportMissing(method, signatureText);
            return std::nullopt;
        }
        std::vector<jvalue> values(arguments.size());
        for (size_t i = 0; i < arguments.size(); ++i) {
            std::visit(
                [&](const auto& argument) {
                    using T = std::decay_t<decltype(argument)>;
                    if constexpr (std::is_same_v<T, bool>)
                        values[i].z = argument ? JNI_TRUE : JNI_FALSE;
                    else if constexpr (std::is_same_v<T, int32_t>)
                        values[i].i = argument;
                    else if constexpr (std::is_same_v<T, int64_t>)
                        values[i].j = argument;
                    else if constexpr (std::is_same_v<T, float>)
                        values[i].f = argument;
                    else if constexpr (std::is_same_v<T, double>)
                        values[i].d = argument;
                    else if constexpr (std::is_same_v<T, std::string>)
                        values[i].l = toJava(env, argument);
                },
                arguments[i]);
            if (env->ExceptionCheck()) {
                engine::log::warn("platform call {}{}: {}", method, signatureText, takeException(env));
                return std::nullopt;
            }
        }
        const jvalue* args = values.data();
        platform::Value result;
        switch (signature.result) {
            case platform::Type::Void:
                env->CallStaticVoidMethodA(cls, id, args);
                break;
            case platform::Type::Boolean:
                result = env->CallStaticBooleanMethodA(cls, id, args) == JNI_TRUE;
                break;
            case platform::Type::Int:
                result = int32_t{env->CallStaticIntMethodA(cls, id, args)};
                break;
            case platform::Type::Long:
                result = int64_t{env->CallStaticLongMethodA(cls, id, args)};
                break;
            case platform::Type::Float:
                result = env->CallStaticFloatMethodA(cls, id, args);
                break;
            case platform::Type::Double:
                result = env->CallStaticDoubleMethodA(cls, id, args);
                break;
            case platform::Type::String: {
                auto text = static_cast<jstring>(env->CallStaticObjectMethodA(cls, id, args));
                if (!env->ExceptionCheck()) result = jstringTostring(env, text);
                break;
            }
        }
        if (env->ExceptionCheck()) {
            engine::log::warn("platform method {}{} failed: {}", method, signatureText, takeException(env));
            return std::nullopt;
        }
        return result;
    }

    std::mutex mutex_;
    jclass class_ = nullptr;  // a global reference, kept for the life of the process
    std::map<std::string, jmethodID, std::less<>> methods_;
};

}  // namespace

void useJavaVm(JavaVM* vm) {
    javaVm = vm;
    JNIEnv* env = currentEnv();
    if (!env) {
        engine::log::error("the Java virtual machine gives no environment");
        return;
    }
    platform::setBackend(std::make_shared<JavaBackend>(env));
}

JNIEnv* currentEnv() {
    if (!javaVm) return nullptr;
    void* env = nullptr;
    jint state = javaVm->GetEnv(&env, kJniVersion);
    if (state == JNI_EDETACHED) {
        if (javaVm->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
        thread_local AttachedThread attached;
    } else if (state != JNI_OK) {
        return nullptr;
    }
    return static_cast<JNIEnv*>(env);
}

}  // namespace vodra_jni
