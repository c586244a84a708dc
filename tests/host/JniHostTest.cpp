// The JNI host bridge against a real JVM: the game's wrappers reach the host's static
// methods by name and signature, and the host's exitApp ends the game's loop.
//
// The JVM runs inside this (sanitized) process. It handles SIGSEGV itself (implicit null
// checks), so ASan must let it install that handler, and what the JVM allocates and keeps
// until exit is not ours to report: the build gives this program the JVM sanitizer defaults
// (cmake/Bulwark.cmake).

#include "host/jni/JniHost.h"
#include "app/GameData.h"
#include "app/HostBridge.h"
#include "app/LevelOpenTable.h"
#include "battle/InHelpLayer.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "engine/backend/RenderDevice.h"
#include "frontend/EqutLayer.h"
#include "frontend/LevelLayer.h"
#include "frontend/MeiRiLayer.h"
#include "host/jni/JniAudio.h"
#include "host/jni/PhoneGame.h"
#include "tests/support/TempFolder.h"
#include "tools/bot/ScreenReader.h"

#include <cxxabi.h>
#include <typeinfo>

#include <gtest/gtest.h>
#include <jni.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr const char* kHost = "dravonix/smsPack/JniTestHelper";

/// What the JVM printed (with -Xcheck:jni: misuse of JNI such as leaked local references
/// or calls made with an exception pending).
std::string jvmOutput;

jint JNICALL captureJvmOutput(FILE* /*stream*/, const char* format, va_list args) {
    char line[2048];
    std::vsnprintf(line, sizeof line, format, args);
    jvmOutput += line;
    return 0;
}

void JNICALL driveWrappers(JNIEnv* /*env*/, jclass /*cls*/, jint times) {
    for (jint i = 0; i < times; ++i) {
        setSMS(205);
        QuitGame(0);
        MoreGames();
        showTipDialog("t", "x");
        (void)isMusicOnJNI();
    }
}

/// One JVM per process (a process can create only one), with the test host classes on its
/// class path and libbulwark.so loaded by the host class, as a phone host loads it.
JNIEnv* jvm() {
    static JNIEnv* env = [] {
        std::string classPath = std::string("-Djava.class.path=") + BULWARK_TEST_JAVA_CLASSES;
        JavaVMOption options[] = {
            {const_cast<char*>(classPath.c_str()), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {const_cast<char*>("-Xrs"), nullptr},
            {const_cast<char*>("-Xmx64m"), nullptr},
            {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
            {const_cast<char*>("-XX:TieredStopAtLevel=1"), nullptr},
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&captureJvmOutput)},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = static_cast<jint>(sizeof options / sizeof options[0]);
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* vm = nullptr;
        JNIEnv* e = nullptr;
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&e), &args) != JNI_OK) {
            return static_cast<JNIEnv*>(nullptr);
        }
        jclass host = e->FindClass(kHost);
        jmethodID load = e->GetStaticMethodID(host, "load", "(Ljava/lang/String;)V");
        jstring path = e->NewStringUTF(BULWARK_JNI_LIBRARY);
        e->CallStaticVoidMethod(host, load, path);
        if (e->ExceptionCheck()) {
            e->ExceptionDescribe();
            e->ExceptionClear();
        }
        e->DeleteLocalRef(path);
        jclass egl = e->FindClass("dravonix/smsPack/EglSurface");
        jstring eglPath = e->NewStringUTF(BULWARK_TEST_EGL_LIBRARY);
        e->CallStaticVoidMethod(egl, e->GetStaticMethodID(egl, "load", "(Ljava/lang/String;)V"),
                                eglPath);
        if (e->ExceptionCheck()) {
            e->ExceptionDescribe();
            e->ExceptionClear();
        }
        e->DeleteLocalRef(eglPath);
        e->DeleteLocalRef(egl);
        JNINativeMethod drive{const_cast<char*>("driveWrappers"), const_cast<char*>("(I)V"),
                              reinterpret_cast<void*>(&driveWrappers)};
        e->RegisterNatives(host, &drive, 1);
        e->DeleteLocalRef(host);
        return e;
    }();
    return env;
}

class JniHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        env_ = jvm();
        ASSERT_NE(env_, nullptr) << "the JVM did not start";
        ASSERT_NE(hostBridge(), nullptr) << "loading libbulwark.so did not install the host";
        takeCalls(kHost);
        jvmOutput.clear();
    }
    void TearDown() override {
        EXPECT_FALSE(env_->ExceptionCheck()) << "a Java exception was left pending";
        env_->ExceptionClear();
        EXPECT_EQ(jvmOutput.find("WARNING"), std::string::npos) << jvmOutput;
    }

    /// The calls the Java class recorded since the last take.
    std::string takeCalls(const char* className) {
        jclass cls = env_->FindClass(className);
        jmethodID take = env_->GetStaticMethodID(cls, "takeCalls", "()Ljava/lang/String;");
        auto text = static_cast<jstring>(env_->CallStaticObjectMethod(cls, take));
        EXPECT_FALSE(env_->ExceptionCheck());
        std::string out;
        if (text != nullptr) {
            const char* utf = env_->GetStringUTFChars(text, nullptr);
            out = utf;
            env_->ReleaseStringUTFChars(text, utf);
            env_->DeleteLocalRef(text);
        }
        env_->DeleteLocalRef(cls);
        return out;
    }

    void setHostFlag(const char* field, bool value) {
        jclass cls = env_->FindClass(kHost);
        jfieldID id = env_->GetStaticFieldID(cls, field, "Z");
        env_->SetStaticBooleanField(cls, id, value ? JNI_TRUE : JNI_FALSE);
        env_->DeleteLocalRef(cls);
    }

    /// Ends the game, then the render thread's GL context (the device goes first).
    void endGameAndContext() {
        PhoneGame::shutDown();
        destroyContext();
    }
    /// Destroys the GL context of this thread, if any.
    void destroyContext() {
        jclass egl = env_->FindClass("dravonix/smsPack/EglSurface");
        env_->CallStaticVoidMethod(egl, env_->GetStaticMethodID(egl, "destroy", "()V"));
        EXPECT_FALSE(env_->ExceptionCheck());
        env_->DeleteLocalRef(egl);
    }

    JNIEnv* env_ = nullptr;
};

TEST_F(JniHostTest, EachWrapperCallsItsHostMethodWithItsSignature) {
    setSMS(203);
    QuitGame(0);
    MoreGames();
    showTipDialog("Tip", "Caf\xc3\xa9 \xe2\x82\xac"); // UTF-8 reaches Java intact
    setHostFlag("musicOn", true);
    EXPECT_EQ(isMusicOnJNI(), 1);
    setHostFlag("musicOn", false);
    EXPECT_EQ(isMusicOnJNI(), 0);
    EXPECT_EQ(takeCalls(kHost), "setSMS(203);QuitGame(0);MoreGames();"
                                "showTipDialog(Tip|Caf\xc3\xa9 \xe2\x82\xac);"
                                "isMusicOn();isMusicOn();");
}

TEST_F(JniHostTest, WrappersReleaseTheReferencesTheyCreate) {
    // Called from a native method, as the game calls them; -Xcheck:jni warns on return when
    // the method left more local references than its frame's capacity (32).
    jclass cls = env_->FindClass(kHost);
    jmethodID drive = env_->GetStaticMethodID(cls, "callDriveWrappers", "(I)V");
    env_->CallStaticVoidMethod(cls, drive, 40);
    ASSERT_FALSE(env_->ExceptionCheck());
    env_->DeleteLocalRef(cls);
    const std::string calls = takeCalls(kHost);
    EXPECT_EQ(calls.size(), 40 * std::string("setSMS(205);QuitGame(0);MoreGames();"
                                             "showTipDialog(t|x);isMusicOn();")
                                     .size());
    EXPECT_EQ(jvmOutput.find("local refs"), std::string::npos) << jvmOutput;
}

TEST_F(JniHostTest, MissingMethodsOrClassDoNothingAndLeaveNoException) {
    HostBridge* phone = hostBridge();
    for (const char* className : {"dravonix/smsPack/WrongSignatureHost", "dravonix/NoSuchHost"}) {
        JavaVM* vm = nullptr;
        ASSERT_EQ(env_->GetJavaVM(&vm), JNI_OK);
        JniHost host(vm, className);
        setHostBridge(&host);
        setSMS(202);
        EXPECT_FALSE(env_->ExceptionCheck()) << className;
        QuitGame(0);
        MoreGames();
        showTipDialog("a", "b");
        EXPECT_EQ(isMusicOnJNI(), 0) << className;
        EXPECT_FALSE(env_->ExceptionCheck()) << className;
        setHostBridge(phone);
    }
    EXPECT_EQ(takeCalls("dravonix/smsPack/WrongSignatureHost"), "");
    // The real host still answers afterwards.
    setSMS(209);
    EXPECT_EQ(takeCalls(kHost), "setSMS(209);");
}

TEST_F(JniHostTest, ExceptionThrownByTheHostIsCleared) {
    setHostFlag("throwNext", true);
    QuitGame(0);
    EXPECT_FALSE(env_->ExceptionCheck());
    setHostFlag("throwNext", true);
    EXPECT_EQ(isMusicOnJNI(), 0); // a throwing host has no answer
    EXPECT_FALSE(env_->ExceptionCheck());
    MoreGames();
    EXPECT_EQ(takeCalls(kHost), "QuitGame(0);isMusicOn();MoreGames();");
}

TEST_F(JniHostTest, HostExitAppEndsTheLoop) {
    eng::Director* director = eng::Director::getInstance();
    director->reset();
    ASSERT_FALSE(director->hasEnded());
    jclass cls = env_->FindClass(kHost);
    jmethodID requestExit = env_->GetStaticMethodID(cls, "requestExit", "()V");
    env_->CallStaticVoidMethod(cls, requestExit);
    ASSERT_FALSE(env_->ExceptionCheck()) << "exitApp is not exported by libbulwark.so";
    env_->DeleteLocalRef(cls);
    director->mainLoop();
    EXPECT_TRUE(director->hasEnded());
    director->reset();
}

/// The host audio class's calls since the last take, with the content folder cut from paths.
std::string audioCalls(JNIEnv* env) {
    jclass cls = env->FindClass("dravonix/smsPack/GameAudio");
    jmethodID take = env->GetStaticMethodID(cls, "takeCalls", "()Ljava/lang/String;");
    auto text = static_cast<jstring>(env->CallStaticObjectMethod(cls, take));
    if (env->ExceptionCheck() || text == nullptr) {
        env->ExceptionClear();
        return "exception";
    }
    const char* utf = env->GetStringUTFChars(text, nullptr);
    std::string out = utf;
    env->ReleaseStringUTFChars(text, utf);
    env->DeleteLocalRef(text);
    env->DeleteLocalRef(cls);
    const std::string prefix = std::string(BULWARK_TEST_CONTENT) + "/";
    for (size_t at = out.find(prefix); at != std::string::npos; at = out.find(prefix, at)) {
        out.erase(at, prefix.size());
    }
    return out;
}

bool has(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

/// The last frame drawn, read back from the render thread's context.
eng::Image drawnFrame() {
    eng::Image frame;
    EXPECT_TRUE(eng::Director::getInstance()->getRenderer()->device()->readPixels(frame));
    return frame;
}

/// How many pixels of two frames differ (all of them when the sizes differ).
long differingPixels(const eng::Image& a, const eng::Image& b) {
    if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) {
        return static_cast<long>(std::max(a.rgba.size(), b.rgba.size()) / 4);
    }
    long n = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        n += std::memcmp(&a.rgba[i], &b.rgba[i], 4) != 0 ? 1 : 0;
    }
    return n;
}

bool isGreen(eng::Color4B c) {
    return c.g > 130 && c.r < 100 && c.b < 100;
}

bool isRed(eng::Color4B c) {
    return c.r > 180 && c.g < 100 && c.b < 100;
}

// The class name of the first layer of the running scene.
std::string runningLayer() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (scene == nullptr) {
        return "";
    }
    for (eng::Node* child : scene->getChildren()) {
        if (dynamic_cast<eng::Layer*>(child) != nullptr) {
            int status = 0;
            char* name = abi::__cxa_demangle(typeid(*child).name(), nullptr, nullptr, &status);
            std::string result = status == 0 && name != nullptr ? name : "";
            std::free(name);
            return result;
        }
    }
    return "";
}

TEST_F(JniHostTest, PhoneHostDrivesTheGameThroughTheRenderEntryPoints) {
    bulwark::test::TempFolder data("bulwark-phone");
    jclass cls = env_->FindClass("dravonix/smsPack/PhoneHost");
    ASSERT_NE(cls, nullptr);
    auto call = [&](const char* name, const char* signature, auto... args) {
        jmethodID id = env_->GetStaticMethodID(cls, name, signature);
        auto text = static_cast<jstring>(env_->CallStaticObjectMethod(cls, id, args...));
        if (env_->ExceptionCheck()) {
            env_->ExceptionDescribe(); // an entry point the library does not export
            env_->ExceptionClear();
            return std::string("exception");
        }
        const char* utf = env_->GetStringUTFChars(text, nullptr);
        std::string out = utf;
        env_->ReleaseStringUTFChars(text, utf);
        env_->DeleteLocalRef(text);
        return out;
    };
    // The game's own steps (its opening animation) follow frames, not this machine's load.
    PhoneGame::useSimulatedTime(true);
    jstring content = env_->NewStringUTF(BULWARK_TEST_CONTENT);
    jstring folder = env_->NewStringUTF(data.path().c_str());
    EXPECT_EQ(
        call("start", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;", content, folder),
        "beforeStart=false;context=true;created=true;changed=true;drawn=120;");
    env_->DeleteLocalRef(content);
    env_->DeleteLocalRef(folder);
    eng::Director* director = eng::Director::getInstance();
    EXPECT_EQ(director->getRenderer()->device()->outputWidth(), 1600);
    // A smaller surface in the same context: frames are drawn at its size.
    ASSERT_TRUE(PhoneGame::surfaceChanged(1280, 768));
    ASSERT_TRUE(PhoneGame::drawFrame());
    const eng::Image smaller = drawnFrame();
    EXPECT_EQ(smaller.width, 1280);
    EXPECT_EQ(smaller.height, 768);
    ASSERT_TRUE(PhoneGame::surfaceChanged(1600, 960));
    // Start-up ran once: the first run's defaults are stored and the opening animation shows.
    EXPECT_EQ(eng::UserDefault::getInstance()->getInteger("g_GameMoney", -1), 1000);
    EXPECT_NE(runningLayer().find("KaiChangDongHuaLayer"), std::string::npos) << runningLayer();

    // The back key on the first screens asks the host to quit.
    EXPECT_NE(call("tapAndBack", "()Ljava/lang/String;").find("QuitGame("), std::string::npos);

    // Paused: nothing is drawn (twice paused is paused once); resumed, frames are drawn again.
    EXPECT_EQ(call("pauseAndResume", "()Ljava/lang/String;"), "drawnPaused=0;drawnResumed=10;");
    EXPECT_TRUE(director->isAnimating());
    env_->DeleteLocalRef(cls);
    endGameAndContext();
    PhoneGame::useSimulatedTime(false);
}

TEST_F(JniHostTest, HostWithoutGlDrawsInSoftwareAtTheSurfaceSize) {
    bulwark::test::TempFolder data("bulwark-phone-soft");
    destroyContext();
    PhoneGame::useSimulatedTime(true);
    PhoneGame::drawInSoftware(true);
    PhoneGame::setFolders(BULWARK_TEST_CONTENT, data.path());
    ASSERT_TRUE(PhoneGame::surfaceCreated(400, 240));
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(PhoneGame::drawFrame()) << i;
    }
    eng::RenderDevice* device = eng::Director::getInstance()->getRenderer()->device();
    EXPECT_EQ(device->outputWidth(), 400);
    ASSERT_TRUE(PhoneGame::surfaceChanged(800, 480));
    ASSERT_TRUE(PhoneGame::drawFrame());
    const eng::Image frame = drawnFrame();
    EXPECT_EQ(frame.width, 800);
    EXPECT_EQ(frame.height, 480);
    EXPECT_NE(differingPixels(frame, eng::Image::filled(800, 480, frame.pixel(0, 0))), 0)
        << "the opening animation is drawn";
    PhoneGame::shutDown();
    PhoneGame::drawInSoftware(false);
    PhoneGame::useSimulatedTime(false);
}

// An activity made anew starts the game again in a process that keeps the library's globals:
// a fresh install then must not inherit what the last game left in memory.
TEST_F(JniHostTest, GameStartedAgainInTheProcessStartsAsAFreshInstall) {
    destroyContext();
    PhoneGame::useSimulatedTime(true);
    PhoneGame::drawInSoftware(true);
    auto startOn = [](const bulwark::test::TempFolder& data) {
        PhoneGame::setFolders(BULWARK_TEST_CONTENT, data.path());
        ASSERT_TRUE(PhoneGame::surfaceCreated(800, 480));
        ASSERT_TRUE(PhoneGame::drawFrame());
    };
    bulwark::test::TempFolder first("bulwark-phone-first");
    startOn(first);
    // What a played game leaves in memory.
    g_GameMoney = 4321;
    g_CJ_KillNpc = 20;
    g_IsNoInFive = 1;
    Game_Qiang_Type_Level[3] = {0, 4, 0};
    openLevel(0, 2);
    PhoneGame::shutDown();

    bulwark::test::TempFolder again("bulwark-phone-again");
    startOn(again);
    eng::UserDefault* store = eng::UserDefault::getInstance();
    EXPECT_EQ(store->getInteger("g_GameMoney", -1), 1000);
    EXPECT_EQ(store->getInteger("g_CJ_KillNpc", -1), 0);
    EXPECT_EQ(store->getInteger("g_IsNoInFive", -1), 0);
    EXPECT_EQ(Game_Qiang_Type_Level[3].level, 0) << "the last game's gun level";
    EXPECT_EQ(openLevelCount(0), 1);
    PhoneGame::shutDown();
    PhoneGame::drawInSoftware(false);
    PhoneGame::useSimulatedTime(false);
}

TEST_F(JniHostTest, SurfaceWithoutAGlContextIsRefusedAndNothingStarts) {
    bulwark::test::TempFolder data("bulwark-phone-nogl");
    PhoneGame::setFolders(BULWARK_TEST_CONTENT, data.path());
    for (auto [w, h] : {std::pair{800, 480}, std::pair{0, 480}}) {
        EXPECT_FALSE(PhoneGame::surfaceCreated(w, h)) << w << "x" << h;
        EXPECT_FALSE(PhoneGame::started());
        EXPECT_FALSE(PhoneGame::drawFrame());
    }
}

/// Drives the game as a phone's render thread does, through the Java host's PhoneHost
/// (GameRenderer's natives), on a surface of its own size: taps go to the buttons' surface
/// positions (y down, stretched from the design surface).
class PhoneDriver {
public:
    PhoneDriver(JNIEnv* env, int width, int height)
        : env_(env), width_(width), height_(height),
          host_(env->FindClass("dravonix/smsPack/PhoneHost")) {}
    ~PhoneDriver() { env_->DeleteLocalRef(host_); }
    PhoneDriver(const PhoneDriver&) = delete;
    PhoneDriver& operator=(const PhoneDriver&) = delete;

    bool open(const std::string& content, const std::string& data) {
        jstring c = env_->NewStringUTF(content.c_str());
        jstring d = env_->NewStringUTF(data.c_str());
        jmethodID id =
            env_->GetStaticMethodID(host_, "open", "(Ljava/lang/String;Ljava/lang/String;II)Z");
        const bool ok = env_->CallStaticBooleanMethod(host_, id, c, d, width_, height_) == JNI_TRUE;
        env_->DeleteLocalRef(c);
        env_->DeleteLocalRef(d);
        return ok && !env_->ExceptionCheck();
    }
    int frames(int n) {
        frames_ += n;
        const jint drawn = env_->CallStaticIntMethod(host_, method("frames", "(I)I"), n);
        checked();
        return drawn;
    }
    void tap(const eng::Vec2& design) {
        frames_ += 2;
        env_->CallStaticVoidMethod(host_, method("tap", "(FF)V"), surfaceX(design),
                                   surfaceY(design));
        checked();
    }
    /// Taps the pressable button nearest to a design point; false when there is none.
    bool press(eng::Node* root, const eng::Vec2& near, float reach = 60) {
        bot::Button b;
        if (!bot::buttonNear(root, near, reach, &b)) {
            return false;
        }
        tap(b.centre);
        return true;
    }
    /// Goes on through the screens that only ask for patience or a tap until `target` shows
    /// (and stays a few frames); false after `limit` frames.
    bool advanceTo(bot::Screen target, long limit) {
        const long end = frames_ + limit;
        while (frames_ < end) {
            const bot::Screen s = bot::currentScreen();
            if (s != last_) {
                seen_ += std::string(bot::screenName(s)) + ";";
                last_ = s;
            }
            if (s == target) {
                frames(3);
                if (bot::currentScreen() == target) {
                    return true;
                }
                continue;
            }
            if (s == bot::Screen::Opening || s == bot::Screen::Story) {
                tap({400, 240});
                frames(20);
            } else if (s == bot::Screen::DailyReward) {
                frames(30);
                press(bot::findIn<MeiRiLayer>(bot::runningScene()), {450, 240}, 200);
                frames(10);
            } else if (s == bot::Screen::Tutorial) {
                // A tutorial page over the battle: its one button is where its hand points.
                frames(10);
                auto spots = bot::buttonsUnder(bot::findIn<InHelpLayer>(bot::runningScene()));
                if (!spots.empty()) {
                    tap(spots.front().centre);
                }
            } else if (s == bot::Screen::Armory) {
                frames(20);
                if (bot::findIn<EqutLayer>(bot::runningScene())->view().introShown) {
                    tap({400, 240});
                    frames(5);
                }
                press(bot::runningScene(), {703, 42});
                frames(5);
            } else {
                frames(5);
            }
        }
        return bot::currentScreen() == target;
    }
    /// The app goes to the background / comes back (GameRenderer's pause and resume).
    void background() { callRenderer("pause"); }
    void foreground() { callRenderer("resume"); }
    /// The app back from the background: the context is destroyed, a new one made current,
    /// and the surface created again in it.
    bool loseContext() {
        jmethodID id = env_->GetStaticMethodID(host_, "loseContext", "(II)Z");
        const bool ok = env_->CallStaticBooleanMethod(host_, id, width_, height_) == JNI_TRUE;
        checked();
        return ok;
    }
    long framesRun() const { return frames_; }
    /// The screens advanceTo went through, in order.
    const std::string& screensSeen() const { return seen_; }

private:
    jmethodID method(const char* name, const char* signature) {
        return env_->GetStaticMethodID(host_, name, signature);
    }
    void callRenderer(const char* name) {
        jclass renderer = env_->FindClass("dravonix/smsPack/GameRenderer");
        env_->CallStaticVoidMethod(renderer, env_->GetStaticMethodID(renderer, name, "()V"));
        checked();
        env_->DeleteLocalRef(renderer);
    }
    void checked() {
        if (env_->ExceptionCheck()) {
            env_->ExceptionDescribe();
            env_->ExceptionClear();
            ADD_FAILURE() << "the Java host threw";
        }
    }
    float surfaceX(const eng::Vec2& p) const { return p.x * static_cast<float>(width_) / 800.0f; }
    float surfaceY(const eng::Vec2& p) const {
        return (480.0f - p.y) * static_cast<float>(height_) / 480.0f;
    }

    JNIEnv* env_;
    int width_;
    int height_;
    jclass host_;
    long frames_ = 0;
    bot::Screen last_ = bot::Screen::None;
    std::string seen_;
};

TEST_F(JniHostTest, HostAudioMapsHandlesToHostIdsAndMutesThroughVolumes) {
    JavaVM* vm = nullptr;
    ASSERT_EQ(env_->GetJavaVM(&vm), JNI_OK);
    jclass cls = env_->FindClass("dravonix/smsPack/GameAudio");
    env_->CallStaticVoidMethod(cls, env_->GetStaticMethodID(cls, "reset", "()V"));
    ASSERT_FALSE(env_->ExceptionCheck());
    env_->DeleteLocalRef(cls);
    const std::string content = std::string(BULWARK_TEST_CONTENT) + "/";
    {
        JniAudio audio(vm);
        EXPECT_EQ(audioCalls(env_), "setMusicVolume(1.0);setEffectsVolume(1.0);");
        const eng::AudioHandle a = audio.playEffect(content + "sound/sure2.ogg");
        const eng::AudioHandle b = audio.playEffect(content + "sound/sure2.ogg");
        EXPECT_EQ(audio.playEffect(content + "sound/missing.ogg"), 0u);
        EXPECT_EQ(audioCalls(env_), "preloadEffect(sound/sure2.ogg);playEffect(sound/sure2.ogg);"
                                    "playEffect(sound/sure2.ogg);");
        ASSERT_NE(a, 0u);
        ASSERT_NE(a, b);
        audio.pauseEffect(b);
        audio.pauseEffect(b); // already paused
        EXPECT_FALSE(audio.isEffectPlaying(b));
        audio.resumeEffect(b);
        audio.stopEffect(a);
        audio.stopEffect(a);     // ended: ignored
        audio.resumeEffect(999); // never answered: ignored
        EXPECT_EQ(audioCalls(env_), "pauseEffect(101);resumeEffect(101);stopEffect(100);");
        EXPECT_TRUE(audio.isEffectPlaying(b));
        EXPECT_FALSE(audio.isEffectPlaying(a));

        // Muted, the host hears silence; the volumes set meanwhile come back with the sound.
        audio.setMusicVolume(0.5f);
        audio.setMuted(true);
        audio.setEffectsVolume(0.25f);
        audio.setMuted(false);
        EXPECT_EQ(audioCalls(env_),
                  "setMusicVolume(0.5);setMusicVolume(0.0);setEffectsVolume(0.0);"
                  "setEffectsVolume(0.0);setMusicVolume(0.5);setEffectsVolume(0.25);");
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.25f);

        // Paused music still counts as playing; the host tells when it plays.
        EXPECT_FALSE(audio.isMusicPlaying());
        audio.playMusic(content + "sound/gamebg.mp3", false);
        EXPECT_TRUE(audio.isMusicPlaying());
        audio.pauseMusic();
        EXPECT_TRUE(audio.isMusicPlaying());
        audio.resumeMusic();
        audio.rewindMusic();
        EXPECT_EQ(audioCalls(env_),
                  "playMusic(sound/gamebg.mp3,false);pauseMusic();resumeMusic();rewindMusic();");
    }
    // Going away, the engine leaves nothing playing or loaded in the host.
    EXPECT_EQ(audioCalls(env_), "stopMusic();stopAllEffects();unloadEffect(sound/sure2.ogg);");

    // A host without the audio class: nothing is played and nothing is left pending.
    JniAudio none(vm, "dravonix/smsPack/NoSuchAudio");
    EXPECT_EQ(none.playEffect(content + "sound/sure2.ogg"), 0u);
    none.playMusic(content + "sound/gamebg.mp3", true);
    EXPECT_TRUE(none.isMusicPlaying()) << "a host that cannot tell: playing until stopped";
    none.stopMusic();
    EXPECT_FALSE(none.isMusicPlaying());
    EXPECT_FALSE(env_->ExceptionCheck());
}

TEST_F(JniHostTest, FreshStartToBattleWithTheHostsSound) {
    bulwark::test::TempFolder data("bulwark-phone-journey");
    PhoneGame::useSimulatedTime(true);
    audioCalls(env_);
    PhoneDriver phone(env_, 960, 576);
    ASSERT_TRUE(phone.open(BULWARK_TEST_CONTENT, data.path()));
    EXPECT_EQ(audioCalls(env_).substr(0, 42), "setMusicVolume(1.0);setEffectsVolume(1.0);");

    // Fresh start: the opening animation, the title, the daily reward over the main menu.
    phone.frames(1);
    EXPECT_EQ(bot::currentScreen(), bot::Screen::Opening);
    ASSERT_TRUE(phone.advanceTo(bot::Screen::MainMenu, 60 * 60)) << phone.screensSeen();
    EXPECT_TRUE(has(audioCalls(env_), "playMusic(sound/gamebg.mp3,true);"));

    // The sound switch: off stops the music and the effects, on starts the music again.
    ASSERT_TRUE(phone.press(bot::runningScene(), {700, 30}));
    EXPECT_TRUE(has(audioCalls(env_), "stopMusic();stopAllEffects();"));
    ASSERT_TRUE(phone.press(bot::runningScene(), {700, 30}));
    std::string on = audioCalls(env_);
    EXPECT_TRUE(has(on, "playMusic(sound/gamebg.mp3,true);resumeAllEffects();")) << on;

    // The app to the background and back: the music pauses and resumes.
    phone.background();
    EXPECT_EQ(audioCalls(env_), "pauseMusic();");
    phone.foreground();
    EXPECT_EQ(audioCalls(env_), "resumeMusic();");

    // Main menu -> level select -> 1-1 -> armory -> story -> battle.
    ASSERT_TRUE(phone.press(bot::runningScene(), {470, 153}));
    ASSERT_TRUE(phone.advanceTo(bot::Screen::LevelSelect, 120));
    phone.frames(30); // the level buttons are built on the first frames
    auto* select = bot::findIn<LevelLayer>(bot::runningScene());
    ASSERT_NE(select, nullptr);
    ASSERT_NE(select->levelButton(0), nullptr);
    phone.tap(bot::centreOf(select->levelButton(0)));
    ASSERT_TRUE(phone.advanceTo(bot::Screen::Armory, 120));
    ASSERT_TRUE(phone.advanceTo(bot::Screen::Battle, 60 * 60)) << phone.screensSeen();

    // The battle is on the surface: the HUD's full health bar and its heart.
    const eng::Image battle = drawnFrame();
    ASSERT_EQ(battle.width, 960);
    ASSERT_EQ(battle.height, 576);
    EXPECT_TRUE(isRed(battle.pixelAtDesign(37, 445)));
    for (float x = 90; x <= 210; x += 20) {
        EXPECT_TRUE(isGreen(battle.pixelAtDesign(x, 443))) << x;
    }
    if (const char* shot = std::getenv("BULWARK_PHONE_SHOT")) {
        battle.savePng(shot);
    }

    // A shot: its effect is the host's to play.
    phone.frames(60);
    audioCalls(env_);
    phone.tap({400, 300});
    phone.frames(5);
    const std::string shot = audioCalls(env_);
    EXPECT_TRUE(has(shot, "playEffect(sod_fire_")) << shot;

    // To the background and back with a new, empty context: the frozen battle under its
    // pause screen is drawn again exactly as before the loss.
    phone.background();
    phone.foreground();
    phone.frames(5);
    const eng::Image before = drawnFrame();
    phone.frames(1);
    ASSERT_EQ(differingPixels(drawnFrame(), before), 0) << "the paused battle is still";
    ASSERT_TRUE(phone.loseContext());
    phone.frames(1);
    const eng::Image after = drawnFrame();
    EXPECT_EQ(differingPixels(after, before), 0);
    if (const char* shot = std::getenv("BULWARK_PHONE_SHOT")) {
        after.savePng(std::string(shot) + ".restored.png");
    }

    endGameAndContext();
    PhoneGame::useSimulatedTime(false);
    EXPECT_TRUE(has(audioCalls(env_), "stopAllEffects();unloadEffect("));
}

} // namespace
