// The saved-settings file as it may be found after a crash or a damaged disk. A file the store takes
// keeps every value through a flush and a fresh read; a file it refuses is reported and kept aside
// byte for byte, and the store starts from the defaults.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "engine/Plist.h"
#include "engine/UserDefaults.h"
#include "fuzz_support.h"

namespace {

std::string ReadWhole(const fuzz::fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const fuzz::fs::path& root = fuzz::Root();
    fuzz::Log().clear();
    const fuzz::fs::path writable = root / "writable";
    std::error_code ignored;
    fuzz::fs::remove_all(writable, ignored);
    fuzz::fs::create_directories(writable);
    const std::string data(reinterpret_cast<const char*>(bytes), size);
    fuzz::WriteFile(engine::UserDefaults::filePath(), data);

    engine::UserDefaults::resetInstance();
    engine::UserDefaults* store = engine::UserDefaults::getInstance();
    const std::string probe = "fuzz.probe";
    const bool hadProbe = store->hasKey(probe);  // reads the file

    // What was refused is kept aside exactly as it was.
    fuzz::fs::path aside;
    for (const auto& entry : fuzz::fs::directory_iterator(writable))
        if (entry.path().filename().string().find(".damaged-") != std::string::npos) aside = entry.path();
    if (!aside.empty()) {
        fuzz::Require(!fuzz::Log().empty(), "a damaged file is reported");
        fuzz::Require(ReadWhole(aside) == data, "a damaged file is kept aside unchanged");
        fuzz::Require(!hadProbe, "a damaged file gives the defaults");
        return 0;
    }

    // Taken: every top-level value reads the same after a flush and a fresh read.
    engine::PlistValue saved;
    std::map<std::string, std::string> values;
    if (engine::parsePlist(data, saved) && saved.isDict()) {
        for (const auto& [key, value] : saved.dict())
            if (!value.isDict() && !value.isArray()) values[key] = store->getStringForKey(key, "\x01none");
    }
    store->setIntegerForKey(probe, 7);
    fuzz::Require(store->flush(), "the settings are written");
    engine::UserDefaults::resetInstance();
    for (const auto& [key, text] : values)
        fuzz::Require(store->getStringForKey(key, "\x01none") == text, "a value survives a flush", key);
    fuzz::Require(store->getIntegerForKey(probe, 0) == 7, "a new value survives a flush");
    return 0;
}
