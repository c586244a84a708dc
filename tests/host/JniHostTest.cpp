// The JNI host bridge against a real JVM: the game's wrappers reach the host's static
// methods by name and signature, and the host's exitApp ends the game's loop.
//
// The JVM runs inside this (sanitized) process. It handles SIGSEGV itself (implicit null
// checks), so ASan must let it install that handler, and what the JVM allocates and keeps
// until exit is not ours to report: the build gives this program the JVM sanitizer defaults
// (cmake/Bulwark.cmake).

#include "host/jni/JniHost.h"
#include "app/HostBridge.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "engine/backend/RenderDevice.h"
#include "host/jni/PhoneGame.h"
#include "tests/support/TempFolder.h"

#include <cxxabi.h>
#include <typeinfo>

#include <gtest/gtest.h>
#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <string>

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
        "beforeStart=false;created=true;changed=true;drawn=120;");
    env_->DeleteLocalRef(content);
    env_->DeleteLocalRef(folder);
    eng::Director* director = eng::Director::getInstance();
    EXPECT_EQ(director->getRenderer()->device()->outputWidth(), 1600);
    // Start-up ran once: the first run's defaults are stored and the opening animation shows.
    EXPECT_EQ(eng::UserDefault::getInstance()->getInteger("g_GameMoney", -1), 1000);
    EXPECT_NE(runningLayer().find("KaiChangDongHuaLayer"), std::string::npos) << runningLayer();

    // The back key on the first screens asks the host to quit.
    EXPECT_NE(call("tapAndBack", "()Ljava/lang/String;").find("QuitGame("), std::string::npos);

    // Paused: nothing is drawn (twice paused is paused once); resumed, frames are drawn again.
    EXPECT_EQ(call("pauseAndResume", "()Ljava/lang/String;"), "drawnPaused=0;drawnResumed=10;");
    EXPECT_TRUE(director->isAnimating());
    env_->DeleteLocalRef(cls);
    PhoneGame::shutDown();
    PhoneGame::useSimulatedTime(false);
}

} // namespace
