/*
 * Keeps key-value settings in memory and stores them as one property list file in the writable
 * directory. The first getter, setter or flush() reads the file through loadIfNeeded(), which also
 * moves a damaged file aside. Values sit in m_values as tagged text, made by encode() and turned
 * back by decode(). Setters change only memory; nothing reaches the disk until flush() writes the
 * whole map.
 */
#include "engine/UserDefaults.h"

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Plist.h"

namespace engine {

namespace {

const char* const kFileName = "UserDefault.xml";

// Values are kept as text behind a one-letter type: b (bool), i (integer), d (real), s (string).
std::string encode(const PlistValue& v) {
    char buf[40];
    switch (v.type()) {
        case PlistValue::Type::Bool:
            return v.asBool() ? "b1" : "b0";
        case PlistValue::Type::Integer:
            return "i" + std::to_string(v.asInteger());
        case PlistValue::Type::Real:
            // 17 significant digits bring a double back exactly, so 0.1 is kept as
            // d0.10000000000000001. The longest such text is 24 characters, well within buf.
            std::snprintf(buf, sizeof buf, "%.17g", v.asReal());
            return std::string("d") + buf;
        default:
            return "s" + v.asString();
    }
}

// Splits off the tag and rebuilds the typed value, so "i42" becomes the integer 42. Text with an
// unknown tag becomes a string without its first character.
PlistValue decode(const std::string& stored) {
    if (stored.empty()) return PlistValue::makeString("");
    std::string text = stored.substr(1);
    switch (stored[0]) {
        case 'b':
            return PlistValue::makeBool(text == "1");
        case 'i':
            return PlistValue::makeInteger(PlistValue::makeString(text).asInteger());
        case 'd':
            return PlistValue::makeReal(PlistValue::makeString(text).asReal());
        default:
            return PlistValue::makeString(text);
    }
}

bool pathExists(const std::string& path) {
    struct stat st;
    // lstat looks at a symbolic link itself, so a link whose target is missing still counts as a
    // name in use.
    return ::lstat(path.c_str(), &st) == 0;
}

// A name beside `path` that nothing uses yet, telling when the damaged file was found.
std::string asideName(const std::string& path) {
    std::string base = path + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string name = base;
    // The plain name is tried first, then the same name with -1, -2 and so on, so an earlier
    // damaged file is not overwritten.
    for (int n = 1; pathExists(name); ++n) name = base + "-" + std::to_string(n);
    return name;
}

}  // namespace

UserDefaults* UserDefaults::getInstance() {
    static UserDefaults instance;
    return &instance;
}

// Forgets the values without saving them: changes not yet flushed are lost, and the next access
// reads the file again.
void UserDefaults::resetInstance() {
    UserDefaults* d = getInstance();
    d->m_values.clear();
    d->m_loaded = false;
}

std::string UserDefaults::filePath() {
    return FileUtils::getInstance()->getWritablePath() + kFileName;
}

void UserDefaults::loadIfNeeded() {
    if (m_loaded) return;
    // Set before the work, so a failed load is not repeated on each access; the map then simply
    // starts empty.
    m_loaded = true;
    m_values.clear();

    FileUtils* files = FileUtils::getInstance();
    const std::string dir = files->getWritablePath();
    const std::string path = dir + kFileName;

    // A process killed in the middle of a flush leaves its temporary file; the settings file itself
    // is still the previous complete one, so the leftover only needs to go.
    const std::string tmpPrefix = std::string(kFileName) + ".tmp-";
    // This runs before the check for the settings file, so a leftover is removed even if no flush
    // has ever completed.
    for (const std::string& name : files->listDirectory(dir)) {
        if (name.compare(0, tmpPrefix.size(), tmpPrefix) == 0 && files->removeFile(dir + name))
            log("UserDefaults: removed the unfinished write %s%s", dir.c_str(), name.c_str());
    }

    if (!pathExists(path)) return;  // nothing saved yet

    std::string data;
    std::string problem;
    PlistValue root;
    // The settings file lies in the writable directory, never under an asset root.
    if (!files->readFile(path, data)) {
        problem = "it cannot be read";
    } else if (!parsePlist(data, root, &problem)) {
        // An empty file gets this plain reason in place of whatever the parser reported.
        if (data.empty()) problem = "it is empty";
    } else if (!root.isDict()) {
        problem = "it holds no dictionary";
    }

    // The empty text is the sign of success here, so each failing branch above has to leave a
    // reason in problem.
    if (problem.empty()) {
        for (const auto& [key, value] : root.dict()) {
            // flush() writes the file from m_values alone, so a nested value skipped here is no
            // longer in the file after the next flush.
            if (value.isDict() || value.isArray()) {
                log("UserDefaults: %s: ignored the nested value under \"%s\"", path.c_str(), key.c_str());
                continue;
            }
            m_values[key] = encode(value);
        }
        return;
    }

    // Keep the damaged file for whoever wants to look at it; the next flush writes a fresh one.
    std::string aside = asideName(path);
    bool kept = std::rename(path.c_str(), aside.c_str()) == 0;
    // If the rename fails, the bytes already read are written out as a copy. With no bytes in hand
    // there is nothing to copy, and the file stays where it is.
    if (!kept && !data.empty()) kept = files->writeFileAtomically(aside, data);
    if (kept) {
        logError("UserDefaults: %s is damaged (%s); kept it as %s and started from the defaults",
                 path.c_str(), problem.c_str(), aside.c_str());
    } else {
        logError("UserDefaults: %s is damaged (%s) and could not be kept as %s; started from the defaults",
                 path.c_str(), problem.c_str(), aside.c_str());
    }
}

bool UserDefaults::getBoolForKey(const std::string& key, bool defaultValue) {
    loadIfNeeded();
    auto it = m_values.find(key);
    return it == m_values.end() ? defaultValue : decode(it->second).asBool(defaultValue);
}

int UserDefaults::getIntegerForKey(const std::string& key, int defaultValue) {
    loadIfNeeded();
    auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    PlistValue v = decode(it->second);
    long long i = v.asInteger(defaultValue);
    // The value is read as a long long and checked before narrowing: a stored 3000000000 gives the
    // default, not a wrapped number.
    return (i < INT_MIN || i > INT_MAX) ? defaultValue : static_cast<int>(i);
}

// Floats are stored as doubles. Widening is exact, so a float that was set comes back as the same
// float.
float UserDefaults::getFloatForKey(const std::string& key, float defaultValue) {
    return static_cast<float>(getDoubleForKey(key, defaultValue));
}

double UserDefaults::getDoubleForKey(const std::string& key, double defaultValue) {
    loadIfNeeded();
    auto it = m_values.find(key);
    return it == m_values.end() ? defaultValue : decode(it->second).asReal(defaultValue);
}

std::string UserDefaults::getStringForKey(const std::string& key, const std::string& defaultValue) {
    loadIfNeeded();
    auto it = m_values.find(key);
    return it == m_values.end() ? defaultValue : decode(it->second).asString(defaultValue);
}

void UserDefaults::setBoolForKey(const std::string& key, bool value) {
    // Loading has to come first: a load after the write would clear m_values and lose the new
    // value.
    loadIfNeeded();
    m_values[key] = encode(PlistValue::makeBool(value));
}

void UserDefaults::setIntegerForKey(const std::string& key, int value) {
    loadIfNeeded();
    m_values[key] = encode(PlistValue::makeInteger(value));
}

void UserDefaults::setFloatForKey(const std::string& key, float value) {
    setDoubleForKey(key, value);
}

void UserDefaults::setDoubleForKey(const std::string& key, double value) {
    loadIfNeeded();
    m_values[key] = encode(PlistValue::makeReal(value));
}

void UserDefaults::setStringForKey(const std::string& key, const std::string& value) {
    loadIfNeeded();
    m_values[key] = encode(PlistValue::makeString(value));
}

bool UserDefaults::hasKey(const std::string& key) {
    loadIfNeeded();
    return m_values.count(key) != 0;
}

bool UserDefaults::flush() {
    // Without this, a flush before any other access would write an empty dictionary over the saved
    // settings.
    loadIfNeeded();
    PlistValue root = PlistValue::makeDict();
    // Decoding gives each entry its own property list type back, so the tags do not appear in the
    // file.
    for (const auto& [key, stored] : m_values) root.dict()[key] = decode(stored);
    return FileUtils::getInstance()->writeFileAtomically(filePath(), writePlist(root));
}

}  // namespace engine
