// The native methods of the platform class: each hands its call to the game (foundation/PlatformCallbacks.h). The
// platform side calls them on the game thread.
#include <jni.h>

#include "foundation/PlatformCallbacks.h"
#include "jni/JavaStrings.h"

using vodra_jni::jstringTostring;

extern "C" {

JNIEXPORT jint JNICALL Java_quorvel1_vodra_vodraJni_refServerList(JNIEnv*, jclass, jint flag) {
    return platform_callbacks::refServerList(flag);
}

JNIEXPORT jint JNICALL Java_quorvel1_vodra_vodraJni_getServerId(JNIEnv*, jclass) {
    return platform_callbacks::getServerId();
}

JNIEXPORT void JNICALL Java_quorvel1_vodra_vodraJni_gotoLogin(JNIEnv*, jclass) { platform_callbacks::gotoLogin(); }

JNIEXPORT void JNICALL Java_quorvel1_vodra_vodraJni_onLoginSuccess(JNIEnv* env, jclass, jstring a, jstring b,
                                                                   jstring c) {
    platform_callbacks::onLoginSuccess(jstringTostring(env, a), jstringTostring(env, b), jstringTostring(env, c));
}

JNIEXPORT void JNICALL Java_quorvel1_vodra_vodraJni_onLoginSuccess2(JNIEnv* env, jclass, jstring a, jstring b,
                                                                    jstring c) {
    platform_callbacks::onLoginSuccess2(jstringTostring(env, a), jstringTostring(env, b), jstringTostring(env, c));
}

JNIEXPORT void JNICALL Java_quorvel1_vodra_vodraJni_onLoginSuccess3(JNIEnv* env, jclass, jstring a, jstring b,
                                                                    jstring c, jstring d) {
    platform_callbacks::onLoginSuccess3(jstringTostring(env, a), jstringTostring(env, b), jstringTostring(env, c),
                                        jstringTostring(env, d));
}

JNIEXPORT jstring JNICALL Java_quorvel1_vodra_vodraJni_getVersion(JNIEnv* env, jclass, jint which) {
    return vodra_jni::toJava(env, platform_callbacks::getVersion(which));
}

JNIEXPORT void JNICALL Java_quorvel1_vodra_vodraJni_refreshMoney(JNIEnv*, jclass) {
    platform_callbacks::refreshMoney();
}

JNIEXPORT jint JNICALL Java_quorvel1_vodra_vodraJni_HasFirstPay(JNIEnv*, jclass) {
    return platform_callbacks::hasFirstPay();
}

JNIEXPORT void JNICALL Java_quorvel1_vodra_vodraJni_onlogin(JNIEnv*, jclass) { platform_callbacks::onLogin(); }

JNIEXPORT void JNICALL Java_quorvel1_vodra_vodraJni_setMusicEnabled(JNIEnv*, jclass, jint enabled) {
    platform_callbacks::setMusicEnabled(enabled);
}

JNIEXPORT void JNICALL Java_quorvel1_vodra_vodraJni_gameShowLogin(JNIEnv*, jclass) {
    platform_callbacks::gameShowLogin();
}

JNIEXPORT void JNICALL Java_quorvel1_vodra_vodraJni_onGameLogin(JNIEnv* env, jclass, jstring user, jstring password) {
    platform_callbacks::onGameLogin(jstringTostring(env, user), jstringTostring(env, password));
}

JNIEXPORT void JNICALL Java_quorvel1_vodra_vodraJni_onGameReg(JNIEnv* env, jclass, jstring user, jstring password) {
    platform_callbacks::onGameReg(jstringTostring(env, user), jstringTostring(env, password));
}

JNIEXPORT void JNICALL Java_quorvel1_vodra_vodraJni_onGameBinding(JNIEnv* env, jclass, jstring user, jstring password) {
    platform_callbacks::onGameBinding(jstringTostring(env, user), jstringTostring(env, password));
}

}  // extern "C"
