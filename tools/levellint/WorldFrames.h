#pragma once
// The sprite frames a world's play scene can show: the frames of every sheet the resource
// manager loads for that world's scene type, read from the built sheets.

#include <set>
#include <string>

namespace levellint {

// False, with what is wrong, for a world outside 1..10 or a sheet that cannot be read.
bool WorldFrames(const std::string& assetDir, int world, std::set<std::string>& frames, std::string& error);

}  // namespace levellint
