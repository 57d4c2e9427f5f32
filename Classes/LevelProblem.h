#pragma once
// One log line for a damaged level: it names the world and level being built, the item and what
// is wrong with it, so a level designer can find the entry. The caller then goes on with a safe value.

#include <string>

void ReportLevelProblem(const std::string& itemName, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
