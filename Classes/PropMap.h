#pragma once
// The properties of one level item: name to value text, ordered by name, exactly as the level file
// gives them. Every reader converts the values it needs itself.

#include <map>
#include <string>

typedef std::map<std::string, std::string> PropMap;
