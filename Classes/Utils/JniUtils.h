#pragma once
// The game's bridge to the host activity. Every request is a call of a static Java method of the
// activity class (or of the host's cross-promotion class), found by class name, method name and JNI
// signature at the moment of the call. The Java side is reached through a HostBridge that the JNI
// glue of a Java host installs when the library is loaded; without one (desktop, headless, tests)
// every request does nothing and the text getters give the empty text. A missing Java class or
// method skips the request the same way.

#include <string>
#include <vector>

namespace JniUtils {

// ---- Java names ----
inline const std::string ACTIVITY_CLASS_NAME = "com/vellumfox/tumblearc2/TumbleArc2";
inline const std::string ACTIVITY_GET_INSTANCE_METHOD_NAME = "getInstance";
inline const std::string ACTIVITY_GET_INSTANCE_METHOD_SIGNATURE = "()Lcom/vellumfox/tumblearc2/TumbleArc2;";
inline const std::string ACTIVITY_SET_AD_VIEW_VISIBILITY_METHOD_NAME = "setAdViewVisiblity";
inline const std::string ACTIVITY_SET_AD_VIEW_VISIBILITY_METHOD_SIGNATURE = "(II)V";
inline const std::string ACTIVITY_RATE_GAME_METHOD_NAME = "rateGame";
inline const std::string ACTIVITY_RATE_GAME_METHOD_SIGNATURE = "()V";
inline const std::string ACTIVITY_SHARE_METHOD_NAME = "share";
inline const std::string ACTIVITY_SHARE_METHOD_SIGNATURE = "()V";
inline const std::string ACTIVITY_GET_APP_VERSION_METHOD_NAME = "getAppVersion";
inline const std::string ACTIVITY_GET_APP_VERSION_METHOD_SIGNATURE = "()Ljava/lang/String;";
inline const std::string ACTIVITY_GET_DEVICE_TYPE_METHOD_NAME = "getDeviceType";
inline const std::string ACTIVITY_GET_DEVICE_TYPE_METHOD_SIGNATURE = "()Ljava/lang/String;";
inline const std::string ACTIVITY_GET_ANDROID_VERSION_METHOD_NAME = "getAndroidVersion";
inline const std::string ACTIVITY_GET_ANDROID_VERSION_METHOD_SIGNATURE = "()Ljava/lang/String;";
// A static method of the activity class.
inline const std::string GAEVENT_LOG_EVENT_METHOD_NAME = "gaLogEvent";
inline const std::string GAEVENT_LOG_EVENT_METHOD_SIGNATURE =
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
// The host's cross-promotion class in JNI slash form. A setting: a host that ships another
// cross-promotion class names it through SetMoreExchangeClassName before the first request.
inline const std::string DEFAULT_MORE_EXCHANGE_CLASS_NAME = "com/vellumfox/tumblearc2/MoreExchange";
extern std::string MORE_EXCHANGE_CLASS_NAME;
inline const std::string MORE_EXCHANGE_SHOW_MORE_METHOD_NAME = "showCatalog";
inline const std::string MORE_EXCHANGE_SHOW_MORE_METHOD_SIGNATURE = "(Landroid/app/Activity;)V";
inline const std::string MORE_EXCHANGE_SHOW_AD_METHOD_NAME = "showInterstitial";
inline const std::string MORE_EXCHANGE_SHOW_AD_METHOD_SIGNATURE = "(Landroid/app/Activity;)V";

// Android's View.VISIBLE and View.GONE, as setAdViewVisiblity takes them.
const int AD_VIEW_VISIBLE = 0;
const int AD_VIEW_GONE = 8;

// Passed through to the host, which decides where the banner goes: 0 cover, 1 pause dialog,
// 2 level selection and win screen, 3 world selection (and every hide request).
typedef int AdPositionType;

// The host's last report of the window focus; false when the library is loaded, so no sound plays
// until the host has reported the focus.
extern bool s_bWindowHasFocus;
// The host's window gained or lost the focus. Losing it stops the effects and pauses the music;
// regaining it starts nothing: the music comes back with the next request for it.
void WindowFocusChanged(bool hasFocus);

// ---- requests to the host ----
void AdMobSetAdViewVisiblity(bool visible, AdPositionType position);
void GAEventTrack(std::string category, std::string action, std::string label, std::string value);
void RateGame();
void Share();
void MoreExchangeShowCatalog();
void MoreExchangeShowInterstitial();
std::string GetAppVersion();
std::string getDeviceType();
std::string GetAndroidVersion();

// An empty name restores the default. A name that is not a plain class name in slash form
// (ASCII letters, digits, '_' and '$' in segments joined by '/') is refused with a log line and
// the name in use stays: JNI's FindClass takes its own encoding, and aborts on others.
bool SetMoreExchangeClassName(const std::string& slashName);

// ---- the Java side ----
// How a request reaches Java. Every call names the static method by class (slash form), method
// name and JNI signature; a missing class or method makes the call do nothing (the string call
// then gives the empty text) and leaves no Java exception pending.
class HostBridge {
public:
    virtual ~HostBridge() = default;
    virtual void callStaticVoid(const std::string& className, const std::string& methodName,
                                const std::string& signature) = 0;
    virtual void callStaticVoidInts(const std::string& className, const std::string& methodName,
                                    const std::string& signature, const std::vector<int>& args) = 0;
    virtual void callStaticVoidStrings(const std::string& className, const std::string& methodName,
                                       const std::string& signature,
                                       const std::vector<std::string>& args) = 0;
    virtual std::string callStaticString(const std::string& className, const std::string& methodName,
                                         const std::string& signature) = 0;
    // Calls a static method of the cross-promotion class with the activity object (the one the
    // activity class's getInstance gives) as its only argument.
    virtual void callMoreExchange(const std::string& methodName, const std::string& signature) = 0;
};

// The bridge in use, or nullptr. Installed once by the host glue; the bridge is not owned.
void SetHostBridge(HostBridge* bridge);
HostBridge* GetHostBridge();

}  // namespace JniUtils
