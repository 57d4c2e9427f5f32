#pragma once
// Localized texts: one table (key to text) read from "<locale folder>/strings.xml" on first use.
// The file holds one top-level element per key, the element's name being the key and its text
// content the localized text; when a key appears twice the first one counts.

#include <map>
#include <string>

enum LocalizationType {
    LOCALIZATION_TYPE_EN = 0,
    LOCALIZATION_TYPE_KO = 1,
    LOCALIZATION_TYPE_ZH = 2,
    LOCALIZATION_TYPE_COUNT = 3
};

class LocalizationManager {
public:
    static const char* const LOCALE_DIR[LOCALIZATION_TYPE_COUNT];
    static LocalizationType _localizationType;
    static bool _hasLoadedLocalizationMap;

    // The text of `key` (the empty text when the table lacks it). The pointer stays valid for the
    // rest of the process.
    static const char* getLocalizedString(const char* key);
    static void setLocalizationType(LocalizationType type);
    static LocalizationType getLocalizationType();
    // Reads the table; a missing or broken file logs one line and leaves the table empty.
    static void loadLocalizationMap();
    // Forgets the table so that the next lookup reads the file again. Pointers handed out before
    // become invalid; only tests use it.
    static void unloadLocalizationMap();
};

// Key to localized text.
extern std::map<std::string, std::string> _localizationMap;
