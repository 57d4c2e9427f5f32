#include "JniUtils.h"

#include "SoundManager.h"

#include <atomic>

namespace JniUtils {

bool s_bWindowHasFocus = false;

void WindowFocusChanged(bool hasFocus) {
    s_bWindowHasFocus = hasFocus;
    if (!hasFocus) SoundManager::Instance()->stopAllSound();
}
std::string MORE_EXCHANGE_CLASS_NAME = DEFAULT_MORE_EXCHANGE_CLASS_NAME;

namespace {
// Requests come from the main thread and, for the version texts, from the crash-report thread.
std::atomic<HostBridge*> g_bridge{nullptr};
}  // namespace

void SetHostBridge(HostBridge* bridge) {
    g_bridge.store(bridge);
}

HostBridge* GetHostBridge() {
    return g_bridge.load();
}

void SetMoreExchangeClassName(const std::string& slashName) {
    MORE_EXCHANGE_CLASS_NAME = slashName.empty() ? DEFAULT_MORE_EXCHANGE_CLASS_NAME : slashName;
}

void AdMobSetAdViewVisiblity(bool visible, AdPositionType position) {
    if (HostBridge* bridge = GetHostBridge()) {
        bridge->callStaticVoidInts(ACTIVITY_CLASS_NAME, ACTIVITY_SET_AD_VIEW_VISIBILITY_METHOD_NAME,
                                   ACTIVITY_SET_AD_VIEW_VISIBILITY_METHOD_SIGNATURE,
                                   {visible ? AD_VIEW_VISIBLE : AD_VIEW_GONE, position});
    }
}

void GAEventTrack(std::string category, std::string action, std::string label, std::string value) {
    if (HostBridge* bridge = GetHostBridge()) {
        bridge->callStaticVoidStrings(ACTIVITY_CLASS_NAME, GAEVENT_LOG_EVENT_METHOD_NAME,
                                      GAEVENT_LOG_EVENT_METHOD_SIGNATURE, {category, action, label, value});
    }
}

void RateGame() {
    if (HostBridge* bridge = GetHostBridge()) {
        bridge->callStaticVoid(ACTIVITY_CLASS_NAME, ACTIVITY_RATE_GAME_METHOD_NAME,
                               ACTIVITY_RATE_GAME_METHOD_SIGNATURE);
    }
}

void Share() {
    if (HostBridge* bridge = GetHostBridge()) {
        bridge->callStaticVoid(ACTIVITY_CLASS_NAME, ACTIVITY_SHARE_METHOD_NAME,
                               ACTIVITY_SHARE_METHOD_SIGNATURE);
    }
}

void MoreExchangeShowCatalog() {
    if (HostBridge* bridge = GetHostBridge()) {
        bridge->callMoreExchange(MORE_EXCHANGE_SHOW_MORE_METHOD_NAME,
                                 MORE_EXCHANGE_SHOW_MORE_METHOD_SIGNATURE);
    }
}

void MoreExchangeShowInterstitial() {
    if (HostBridge* bridge = GetHostBridge()) {
        bridge->callMoreExchange(MORE_EXCHANGE_SHOW_AD_METHOD_NAME, MORE_EXCHANGE_SHOW_AD_METHOD_SIGNATURE);
    }
}

std::string GetAppVersion() {
    HostBridge* bridge = GetHostBridge();
    return bridge ? bridge->callStaticString(ACTIVITY_CLASS_NAME, ACTIVITY_GET_APP_VERSION_METHOD_NAME,
                                             ACTIVITY_GET_APP_VERSION_METHOD_SIGNATURE)
                  : std::string();
}

std::string getDeviceType() {
    HostBridge* bridge = GetHostBridge();
    return bridge ? bridge->callStaticString(ACTIVITY_CLASS_NAME, ACTIVITY_GET_DEVICE_TYPE_METHOD_NAME,
                                             ACTIVITY_GET_DEVICE_TYPE_METHOD_SIGNATURE)
                  : std::string();
}

std::string GetAndroidVersion() {
    HostBridge* bridge = GetHostBridge();
    return bridge ? bridge->callStaticString(ACTIVITY_CLASS_NAME, ACTIVITY_GET_ANDROID_VERSION_METHOD_NAME,
                                             ACTIVITY_GET_ANDROID_VERSION_METHOD_SIGNATURE)
                  : std::string();
}

}  // namespace JniUtils
