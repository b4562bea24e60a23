// The renderer's entry points, called by the platform side's view on its render thread, which is the game thread.
// They hand the surface, the frames, the touches and the back key to the director. Drawing goes to SDL's software
// renderer in memory, so no display is needed.
#include <jni.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/render/SdlBackend.h"
#include "engine/render/Texture.h"
#include "engine/res/Files.h"
#include "engine/res/Package.h"
#include "foundation/PlatformCallbacks.h"
#include "jni/JavaStrings.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kLongestFrame = 0.25f;  // seconds; after a stall the game catches up no more than this

struct Host {
    std::unique_ptr<engine::SdlBackend> backend;
    std::unique_ptr<engine::AppDelegate> app;
    Clock::time_point lastFrame;

    ~Host() {
        shutDownGame();
        engine::Director::instance().reset();
        engine::Texture::forgetUploads();
        engine::Director::instance().setBackend(nullptr);
    }

    // The game and its scenes go while everything that the game made at its start still stands.
    void shutDownGame() {
        if (!app) return;
        auto& director = engine::Director::instance();
        director.exit();
        director.setAppDelegate(nullptr);
        app.reset();
        director.reset();
    }
};

Host& host() {
    engine::Director::instance();  // made first, so that it outlives the host
    static Host instance;
    return instance;
}

// At process exit, before the singletons that the game made at its start are destroyed (they were made before this
// is registered, so they are destroyed after it).
void shutDownAtExit() { host().shutDownGame(); }

// The touches of one event: ids and positions in frame pixels, y down.
struct Touches {
    std::vector<int> ids;
    std::vector<float> xs, ys;
};

Touches readTouches(JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys) {
    Touches touches;
    if (!ids || !xs || !ys) return touches;
    const jsize count = std::min({env->GetArrayLength(ids), env->GetArrayLength(xs), env->GetArrayLength(ys)});
    touches.ids.resize(static_cast<size_t>(count));
    touches.xs.resize(static_cast<size_t>(count));
    touches.ys.resize(static_cast<size_t>(count));
    static_assert(sizeof(jint) == sizeof(int) && sizeof(jfloat) == sizeof(float));
    env->GetIntArrayRegion(ids, 0, count, reinterpret_cast<jint*>(touches.ids.data()));
    env->GetFloatArrayRegion(xs, 0, count, touches.xs.data());
    env->GetFloatArrayRegion(ys, 0, count, touches.ys.data());
    return touches;
}

}  // namespace

extern "C" {

// Where the package lies and where the game may write; called before the first initialisation.
JNIEXPORT void JNICALL Java_quorvel1_vodra_VodraRenderer_nativeSetPaths(JNIEnv* env, jclass, jstring packageRoot,
                                                                        jstring writablePath) {
    auto& files = engine::Files::instance();
    engine::openPackage(vodra_jni::jstringTostring(env, packageRoot));
    files.setWritablePath(vodra_jni::jstringTostring(env, writablePath));
}

// The surface was made or changed size. The first call starts the game; a later one only takes the new size.
JNIEXPORT void JNICALL Java_quorvel1_vodra_VodraRenderer_nativeInit(JNIEnv*, jclass, jint width, jint height) {
    Host& state = host();
    auto& director = engine::Director::instance();
    if (state.backend) {
        state.backend->resize(width, height);
        director.setFrameSize(width, height);
        return;
    }
    state.backend = engine::SdlBackend::offscreen(width, height);
    if (!state.backend) return;  // logged by the back end
    director.setBackend(state.backend.get());
    director.setFrameSize(width, height);
    state.lastFrame = Clock::now();
    state.app = platform_callbacks::createApplication();
    std::atexit(shutDownAtExit);
    director.setAppDelegate(state.app.get());
    director.launch();
}

// Draws one frame, advancing the game by the time since the last one.
JNIEXPORT void JNICALL Java_quorvel1_vodra_VodraRenderer_nativeRender(JNIEnv*, jclass) {
    Host& state = host();
    if (!state.backend) return;
    const Clock::time_point now = Clock::now();
    const float dt = std::min(std::chrono::duration<float>(now - state.lastFrame).count(), kLongestFrame);
    state.lastFrame = now;
    engine::Director::instance().tick(dt);
}

JNIEXPORT void JNICALL Java_quorvel1_vodra_VodraRenderer_nativeTouchesBegin(JNIEnv* env, jclass, jintArray ids,
                                                                            jfloatArray xs, jfloatArray ys) {
    Touches t = readTouches(env, ids, xs, ys);
    engine::Director::instance().touchesBegan(t.ids, t.xs, t.ys);
}

JNIEXPORT void JNICALL Java_quorvel1_vodra_VodraRenderer_nativeTouchesMove(JNIEnv* env, jclass, jintArray ids,
                                                                           jfloatArray xs, jfloatArray ys) {
    Touches t = readTouches(env, ids, xs, ys);
    engine::Director::instance().touchesMoved(t.ids, t.xs, t.ys);
}

JNIEXPORT void JNICALL Java_quorvel1_vodra_VodraRenderer_nativeTouchesEnd(JNIEnv* env, jclass, jintArray ids,
                                                                          jfloatArray xs, jfloatArray ys) {
    Touches t = readTouches(env, ids, xs, ys);
    engine::Director::instance().touchesEnded(t.ids, t.xs, t.ys);
}

JNIEXPORT void JNICALL Java_quorvel1_vodra_VodraRenderer_nativeTouchesCancel(JNIEnv* env, jclass, jintArray ids,
                                                                             jfloatArray xs, jfloatArray ys) {
    Touches t = readTouches(env, ids, xs, ys);
    engine::Director::instance().touchesCancelled(t.ids, t.xs, t.ys);
}

JNIEXPORT void JNICALL Java_quorvel1_vodra_VodraRenderer_nativeKeyBack(JNIEnv*, jclass) {
    engine::Director::instance().keyBack();
}

JNIEXPORT void JNICALL Java_quorvel1_vodra_VodraRenderer_nativeOnPause(JNIEnv*, jclass) {
    engine::Director::instance().enterBackground();
}

JNIEXPORT void JNICALL Java_quorvel1_vodra_VodraRenderer_nativeOnResume(JNIEnv*, jclass) {
    Host& state = host();
    state.lastFrame = Clock::now();  // the time in the background is no frame time
    engine::Director::instance().enterForeground();
}

}  // extern "C"
