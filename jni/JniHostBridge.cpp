/*
 * Carries the game's calls to its Java host over JNI. One JavaVM pointer is kept for the process;
 * getJNIEnv() turns it into the calling thread's environment, and getStaticMethodInfo() uses that
 * to find a class and method, handing out a local class reference that has to be deleted after the
 * call. The bridge installed at load time builds its requests on these two. Strings are converted
 * by hand between UTF-8 and Java's UTF-16. Until a VM is known, lookups fail and requests are
 * dropped.
 */
#include "JniHostBridge.h"

#include <engine/Log.h>
#include <pthread.h>

#include <atomic>
#include <vector>

namespace JniUtils {

namespace {

std::atomic<JavaVM*> g_vm{nullptr};

// Threads attached by getJNIEnv are detached when they end: a thread that ends attached is an
// error to the VM (Android aborts the process).
pthread_key_t g_detachKey;
pthread_once_t g_detachKeyOnce = PTHREAD_ONCE_INIT;

// Destructor of the thread key. It runs only in threads that stored a value there, which
// getJNIEnv() does just for those it attached itself, so the VM's own threads are not detached
// here.
void detachThread(void* vm) {
    if (vm) static_cast<JavaVM*>(vm)->DetachCurrentThread();
}

void makeDetachKey() {
    pthread_key_create(&g_detachKey, detachThread);
}

// A Java exception raised by a lookup or by the host's method must not reach the host's own
// code: it would be thrown there as soon as the native frame returns.
// Lookups fail quietly (a host without a method simply skips that request); an exception thrown
// by the host's own method is logged.
bool clearException(JNIEnv* env, bool report, const std::string& className, const char* methodName) {
    // True means the call threw, so its result must not be used.
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    if (report) engine::logError("host call %s.%s threw; ignored", className.c_str(), methodName);
    return true;
}

// Expects a code point up to 0x10FFFF that is no surrogate, which JavaStringToUtf8() ensures. For
// example 0x20AC takes the three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Our side of the game's requests: every call looks the method up, calls it, and deletes every
// local reference it made (calls also come from native threads, whose references are never freed
// otherwise).
class JvmHostBridge : public HostBridge {
public:
    void callStaticVoid(const std::string& className, const std::string& methodName,
                        const std::string& signature) override {
        JniMethodInfo info;
        if (!getStaticMethodInfo(info, className.c_str(), methodName.c_str(), signature.c_str())) return;
        info.env->CallStaticVoidMethod(info.classID, info.methodID);
        clearException(info.env, true, className, methodName.c_str());
        info.env->DeleteLocalRef(info.classID);
    }

    void callStaticVoidInts(const std::string& className, const std::string& methodName,
                            const std::string& signature, const std::vector<int>& args) override {
        JniMethodInfo info;
        if (!getStaticMethodInfo(info, className.c_str(), methodName.c_str(), signature.c_str())) return;
        // The signature must name exactly as many int parameters as args holds; JNI reads the
        // array by the signature and does not know its length.
        std::vector<jvalue> values(args.size());
        for (size_t i = 0; i < args.size(); ++i) values[i].i = jint(args[i]);
        info.env->CallStaticVoidMethodA(info.classID, info.methodID, values.data());
        clearException(info.env, true, className, methodName.c_str());
        info.env->DeleteLocalRef(info.classID);
    }

    void callStaticVoidStrings(const std::string& className, const std::string& methodName,
                               const std::string& signature, const std::vector<std::string>& args) override {
        JniMethodInfo info;
        if (!getStaticMethodInfo(info, className.c_str(), methodName.c_str(), signature.c_str())) return;
        JNIEnv* env = info.env;
        std::vector<jvalue> values(args.size());
        bool made = true;
        for (size_t i = 0; i < args.size(); ++i) {
            values[i].l = NewJavaString(env, args[i]);
            // One string that cannot be made cancels the whole call, but those that were made are
            // still freed below.
            if (!values[i].l) made = false;
        }
        if (made) {
            env->CallStaticVoidMethodA(info.classID, info.methodID, values.data());
            clearException(env, true, className, methodName.c_str());
        } else {
            clearException(env, false, className, methodName.c_str());  // out of memory making a string
        }
        for (jvalue& v : values) {
            if (v.l) env->DeleteLocalRef(v.l);
        }
        env->DeleteLocalRef(info.classID);
    }

    std::string callStaticString(const std::string& className, const std::string& methodName,
                                 const std::string& signature) override {
        JniMethodInfo info;
        if (!getStaticMethodInfo(info, className.c_str(), methodName.c_str(), signature.c_str())) return "";
        // GetNativeString() deletes the class reference, so it must not be deleted again here.
        return GetNativeString(info);
    }

    void callMoreExchange(const std::string& methodName, const std::string& signature) override {
        MoreExchangeMethodCall(methodName.c_str(), signature.c_str());
    }
};

JvmHostBridge g_jvmBridge;

// Loading the library makes the JVM bridge the game's way to its host.
struct InstallBridge {
    // Objects in one source file are built in the order of their definitions, so the bridge above
    // exists before its address is handed over.
    InstallBridge() { SetHostBridge(&g_jvmBridge); }
} g_installBridge;

}  // namespace

void SetJavaVM(JavaVM* vm) {
    if (vm) g_vm.store(vm);
}

JavaVM* GetJavaVM() {
    return g_vm.load();
}

void RememberJavaVM(JNIEnv* env) {
    if (!env || g_vm.load()) return;
    JavaVM* vm = nullptr;
    if (env->GetJavaVM(&vm) == JNI_OK && vm) {
        // The exchange succeeds only while no VM is stored, so one set by another thread since the
        // check above stays.
        JavaVM* expected = nullptr;
        g_vm.compare_exchange_strong(expected, vm);
    }
}

// The result belongs to the calling thread and must not be passed to another one. A native thread
// is attached on first use and stays attached until it ends.
JNIEnv* getJNIEnv() {
    JavaVM* vm = GetJavaVM();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (status == JNI_OK) return env;
    if (status != JNI_EDETACHED) return nullptr;
#if defined(__ANDROID__)
    // Android's jni.h declares this parameter as JNIEnv**, the desktop one as void**, hence the
    // two forms.
    if (vm->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
#else
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
#endif
    pthread_once(&g_detachKeyOnce, makeDetachKey);
    pthread_setspecific(g_detachKey, vm);
    return env;
}

// Writes info only on success; after false there is nothing for the caller to free. The class name
// must be in slash form, as FindClass expects.
bool getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                         const char* signature) {
    if (!className || !methodName || !signature) return false;
    JNIEnv* env = getJNIEnv();
    if (!env) return false;
    jclass classID = env->FindClass(className);
    if (!classID) {
        clearException(env, false, className, methodName);  // NoClassDefFoundError
        return false;
    }
    jmethodID methodID = env->GetStaticMethodID(classID, methodName, signature);
    if (!methodID) {
        clearException(env, false, className, methodName);  // NoSuchMethodError
        env->DeleteLocalRef(classID);
        return false;
    }
    info.env = env;
    info.classID = classID;
    info.methodID = methodID;
    return true;
}

// Takes over the class reference and sets it to null, so info cannot be used for a second call.
// The method must take no arguments and return a String, since the result is cast unchecked.
std::string GetNativeString(JniMethodInfo& info) {
    JNIEnv* env = info.env;
    if (!env || !info.classID || !info.methodID) return "";
    jobject result = env->CallStaticObjectMethod(info.classID, info.methodID);
    std::string text;
    if (!clearException(env, true, "the activity", "string getter") && result) {
        text = JavaStringToUtf8(env, static_cast<jstring>(result));
    }
    if (result) env->DeleteLocalRef(result);
    env->DeleteLocalRef(info.classID);
    info.classID = nullptr;
    return text;
}

// Passes the activity to the cross-promotion class, so the method must take that one object. The
// activity comes from its own static getter; if the getter throws, the method is not called.
void MoreExchangeMethodCall(const char* methodName, const char* signature) {
    const std::string moreClass = MORE_EXCHANGE_CLASS_NAME;
    JniMethodInfo more;
    if (!getStaticMethodInfo(more, moreClass.c_str(), methodName, signature)) return;
    JniMethodInfo instance;
    if (!getStaticMethodInfo(instance, ACTIVITY_CLASS_NAME.c_str(), ACTIVITY_GET_INSTANCE_METHOD_NAME.c_str(),
                             ACTIVITY_GET_INSTANCE_METHOD_SIGNATURE.c_str())) {
        // The first lookup succeeded, so its class reference has to be freed on this way out too.
        more.env->DeleteLocalRef(more.classID);
        return;
    }
    JNIEnv* env = more.env;
    jobject activity = env->CallStaticObjectMethod(instance.classID, instance.methodID);
    if (!clearException(env, true, ACTIVITY_CLASS_NAME, ACTIVITY_GET_INSTANCE_METHOD_NAME.c_str())) {
        env->CallStaticVoidMethod(more.classID, more.methodID, activity);
        clearException(env, true, moreClass, methodName);
    }
    if (activity) env->DeleteLocalRef(activity);
    env->DeleteLocalRef(instance.classID);
    env->DeleteLocalRef(more.classID);
}

jstring NewJavaString(JNIEnv* env, const std::string& utf8) {
    // Decoded by hand: NewStringUTF takes modified UTF-8 and rejects (or, under CheckJNI, aborts
    // on) plain UTF-8 outside it.
    std::vector<jchar> units;
    // Enough for any input: a byte yields at most one unit, and a four-byte sequence yields two.
    units.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    for (size_t i = 0; i < n;) {
        uint32_t cp = 0xFFFD;
        unsigned char c = s[i];
        // The lead byte's high bits give the length: 0xE2 >> 4 is 0xE, so 3. A stray continuation
        // byte, or 0xF8 and above, gives 0.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool ok = len != 0 && i + len <= n;
        for (size_t k = 1; ok && k < len; ++k) ok = (s[i + k] & 0xC0) == 0x80;
        if (ok) {
            // Keeps the lead byte's payload bits, then adds six per following byte: E2 82 AC goes
            // 0x2, 0x82, 0x20AC.
            cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
            for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
            static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
            // Overlong forms, surrogates and values past the Unicode range become one replacement
            // character for the whole sequence: C0 80 decodes to 0, below the two-byte minimum of
            // 0x80.
            if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
            i += len;
        } else {
            // Skips just the bad byte, so a good character after it survives: E2 41 gives U+FFFD
            // and then A.
            i += 1;
        }
        if (cp >= 0x10000) {
            // Splits the 20 bits left into a surrogate pair: 0x1F600 leaves 0xF600, giving D83D
            // and DE00.
            cp -= 0x10000;
            units.push_back(jchar(0xD800 + (cp >> 10)));
            units.push_back(jchar(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(jchar(cp));
        }
    }
    // data() of an empty vector may be null, so an empty string gets a real address with length 0.
    static const jchar kNothing = 0;
    return env->NewString(units.empty() ? &kNothing : units.data(), jsize(units.size()));
}

std::string JavaStringToUtf8(JNIEnv* env, jstring text) {
    if (!text) return "";
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) {
        env->ExceptionClear();
        return "";
    }
    std::string out;
    out.reserve(size_t(length));
    for (jsize i = 0; i < length; ++i) {
        uint32_t unit = chars[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && chars[i + 1] >= 0xDC00 &&
            chars[i + 1] <= 0xDFFF) {
            // The reverse of the split in NewJavaString(): D83D DE00 gives 0x10000 + 0xF400 +
            // 0x200 = 0x1F600. The extra step of i consumes the second half.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            unit = 0xFFFD;  // a lone surrogate
        }
        appendUtf8(out, unit);
    }
    env->ReleaseStringChars(text, chars);
    return out;
}

}  // namespace JniUtils
