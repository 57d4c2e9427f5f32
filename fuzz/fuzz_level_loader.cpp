// Level files as they come off the disk: a compressed stream or plain XML. A file the loader
// refuses leaves no item behind and says why; a file it takes yields items, and inflating never
// grows past the size cap.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "GameLevelData.h"
#include "GameStatus.h"
#include "PropMap.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const fuzz::fs::path& root = fuzz::Root();
    const std::string data(reinterpret_cast<const char*>(bytes), size);

    std::string inflated, inflateError;
    if (GameLevelData::InflateLevelData(data, inflated, &inflateError)) {
        fuzz::Require(inflated.size() <= GameLevelData::MAX_INFLATED_SIZE, "inflating stops at the size cap");
    } else {
        fuzz::Require(inflated.empty(), "a refused stream gives no text");
        fuzz::Require(!inflateError.empty(), "a refused stream says why");
    }

    std::vector<PropMap> parsed(1);
    if (!GameLevelData::ParseLevelText(data, parsed))
        fuzz::Require(parsed.size() == 1, "a malformed document appends nothing");

    // The same bytes as the file of level 1-1, compressed and plain.
    for (bool compressed : {true, false}) {
        GameStatus::s_ReadDataFromZipFile = compressed;
        fuzz::WriteFile(root / "assets" / GameLevelData::GetLevelFilePath(1, 1), data);
        std::vector<PropMap> items(3);
        std::string why;
        if (GameLevelData::Load(1, 1, items, why)) {
            fuzz::Require(!items.empty(), "a level that loads holds items");
            fuzz::Require(why.empty(), "a level that loads gives no reason");
        } else {
            fuzz::Require(items.empty(), "a level that does not load leaves no items");
            fuzz::Require(why.find("cannot be loaded") != std::string::npos, "a refused level says why", why);
        }
        std::error_code ignored;
        fuzz::fs::remove(root / "assets" / GameLevelData::GetLevelFilePath(1, 1), ignored);
    }
    return 0;
}
