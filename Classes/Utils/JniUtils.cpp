/*
 * Turns the game's requests to the host into static Java calls by name and signature, sent through
 * one bridge pointer that the host glue installs. Each request loads that pointer once, and with
 * none installed it does nothing or gives the empty text. Two further pieces of state live here:
 * the window focus flag, where losing the focus also stops the sound, and the cross-promotion
 * class name, which is replaced only after its spelling has been checked.
 */
#include "JniUtils.h"

#include "SoundManager.h"

#include <atomic>
#include <cstdio>

#include "engine/Log.h"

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

namespace {
// What is wrong with a class name in slash form, or the empty text.
std::string ClassNameProblem(const std::string& name) {
    if (name.size() > 512) return "it is longer than 512 characters";
    // True at the start and after each '/', so a leading, doubled or trailing slash counts as an
    // empty part: in "a//b" the second slash finds it still set.
    bool segmentStart = true;
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x80) return "it holds a character outside ASCII";
        if (c == '/') {
            if (segmentStart) return "it has an empty part";
            segmentStart = true;
            continue;
        }
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
        const bool digit = c >= '0' && c <= '9';
        // The dotted form "com.a.B" ends here at its first dot; control bytes below 0x20 are shown
        // as '?' to keep them out of the log line.
        if (!letter && !digit) return "it holds the character '" + std::string(1, u < 0x20 ? '?' : c) + "'";
        if (segmentStart && digit) return "a part starts with a digit";
        segmentStart = false;
    }
    if (segmentStart) return "it has an empty part";
    return std::string();
}

// The name for a log line: printable ASCII, everything else as \xNN.
std::string Printable(const std::string& text) {
    std::string out;
    // Only the first 120 bytes are shown, so an overlong refused name cannot flood the log; byte
    // 0xC3 comes out as \xc3.
    for (char c : text.substr(0, 120)) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f) {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        }
    }
    return out;
}
}  // namespace

bool SetMoreExchangeClassName(const std::string& slashName) {
    if (slashName.empty()) {
        MORE_EXCHANGE_CLASS_NAME = DEFAULT_MORE_EXCHANGE_CLASS_NAME;
        return true;
    }
    // Checked before the assignment, so a refused name leaves the setting untouched and the log
    // line can name the class still in use.
    const std::string problem = ClassNameProblem(slashName);
    if (!problem.empty()) {
        engine::logError("cross-promotion class \"%s\" refused: %s; %s stays", Printable(slashName).c_str(),
                         problem.c_str(), MORE_EXCHANGE_CLASS_NAME.c_str());
        return false;
    }
    MORE_EXCHANGE_CLASS_NAME = slashName;
    return true;
}

void AdMobSetAdViewVisiblity(bool visible, AdPositionType position) {
    if (HostBridge* bridge = GetHostBridge()) {
        // The order follows (II)V: visibility first, then position. Hiding at position 3 sends 8
        // and 3.
        bridge->callStaticVoidInts(ACTIVITY_CLASS_NAME, ACTIVITY_SET_AD_VIEW_VISIBILITY_METHOD_NAME,
                                   ACTIVITY_SET_AD_VIEW_VISIBILITY_METHOD_SIGNATURE,
                                   {visible ? AD_VIEW_VISIBLE : AD_VIEW_GONE, position});
    }
}

void GAEventTrack(std::string category, std::string action, std::string label, std::string value) {
    if (HostBridge* bridge = GetHostBridge()) {
        // The four texts must keep this order; since the signature gives them all one type, a swap
        // would raise no error.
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
        // No class name is passed here: the bridge itself adds the class and the activity object
        // that the signature asks for.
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
    // One load serves both the test and the call. An empty result may mean no bridge or no such
    // Java method; callers cannot tell the two apart.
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
