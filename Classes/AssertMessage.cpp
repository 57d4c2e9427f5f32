/*
 * Formats one text for both the log and the message box; anything past 1023 characters is cut off.
 */
#include "AssertMessage.h"

#include <cstdio>

#include "engine/Log.h"

void ShowAssertMessage(const char* file, const char* function, int line) {
    char text[1024];
    std::snprintf(text, sizeof(text), "%s function:%s line:%d", file, function, line);
    engine::logError("Assert error: %s", text);
    engine::messageBox("Assert error", text);
}
