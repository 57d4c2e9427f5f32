#pragma once
// The JVM side of JniUtils: the Java VM, the calling thread's JNI environment, static-method lookup
// and the calls themselves. Installed as JniUtils' host bridge when the library is loaded.

#include <jni.h>

#include <string>

#include "JniUtils.h"

namespace JniUtils {

// What one call needs: the calling thread's environment, a local reference to the class, the
// static method's id.
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

// JNI_OnLoad hands the VM over; every native entry also offers the VM of its environment, so a VM
// is known whichever entry the host calls first.
void SetJavaVM(JavaVM* vm);
JavaVM* GetJavaVM();
void RememberJavaVM(JNIEnv* env);

// The calling thread's environment at JNI 1.4, attaching the thread when it is not attached yet
// (it is detached again when it ends); nullptr without a VM or when attaching fails.
JNIEnv* getJNIEnv();
// Finds the class and its static method. On false nothing is left to delete and no Java
// exception is pending.
bool getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                         const char* signature);
// Calls a filled info's static method that returns a string, and gives it as UTF-8 text (empty
// for null or when the method throws). Deletes the class reference.
std::string GetNativeString(JniMethodInfo& info);
// Calls a static method of the cross-promotion class with the activity object.
void MoreExchangeMethodCall(const char* methodName, const char* signature);

// Java strings from and to UTF-8 (invalid bytes become U+FFFD); nullptr when out of memory.
jstring NewJavaString(JNIEnv* env, const std::string& utf8);
std::string JavaStringToUtf8(JNIEnv* env, jstring text);

}  // namespace JniUtils
