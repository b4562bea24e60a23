// The library's load hook: keeps the Java virtual machine for every later call into the platform class.
#include <jni.h>

#include "jni/JavaBridge.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    vodra_jni::useJavaVm(vm);
    return vodra_jni::kJniVersion;
}
