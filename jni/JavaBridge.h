#pragma once
// The bridge's back end for a Java virtual machine: calls static methods of the platform class.
#include <jni.h>

namespace vodra_jni {

// The class whose static methods the game calls, and whose native methods the platform side calls.
inline constexpr const char* kPlatformClass = "quorvel1/vodra/vodraJni";
inline constexpr jint kJniVersion = JNI_VERSION_1_4;

// Keeps the machine and makes it the bridge's back end. Called by the load hook, on a thread of the machine, whose
// class loader can find the platform class (a thread attached from native code later may not).
void useJavaVm(JavaVM* vm);

// The calling thread's environment, attaching the thread when it is not yet (it is detached again when it ends).
// Null when there is no machine.
JNIEnv* currentEnv();

}  // namespace vodra_jni
