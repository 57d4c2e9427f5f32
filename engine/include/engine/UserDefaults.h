#pragma once
// Typed key-value settings kept in one file in the writable directory. Every flush writes the
// whole file atomically; a damaged file is set aside under another name, reported, and the
// settings start from their defaults.

#include <map>
#include <string>

namespace engine {

class UserDefaults {
public:
    static UserDefaults* getInstance();
    // Forgets the loaded values so the next access reads the file again (a new process, in tests).
    static void resetInstance();

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.f);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key);
    // Writes the file now. False when it could not be written (the previous file stays intact).
    bool flush();
    // The settings file: "UserDefault.xml" in the writable directory.
    static std::string filePath();

private:
    UserDefaults() = default;
    void loadIfNeeded();
    bool m_loaded = false;
    std::map<std::string, std::string> m_values;  // every value kept as text with a type prefix
};

}  // namespace engine
