/*
 * Formats the caller's message and logs it with the current level and the item's name; vsnprintf
 * cuts a message after 511 characters.
 */
#include "LevelProblem.h"

#include <cstdarg>
#include <cstdio>

#include "GameLevelData.h"
#include "engine/Log.h"

void ReportLevelProblem(const std::string& itemName, const char* format, ...) {
    char problem[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(problem, sizeof(problem), format, args);
    va_end(args);
    engine::logError("level %d-%d, item \"%s\": %s", GameLevelData::s_CurrentChapter,
                     GameLevelData::s_CurrentLevel, itemName.c_str(), problem);
}
