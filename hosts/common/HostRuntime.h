#pragma once
// Pieces of a host's frame loop that do not depend on the window system: screenshots, the
// design-point to surface-pixel mapping for scripted input, the running scene's name, the one-line
// JSON summary, and what the host starts.

#include <cstdint>
#include <functional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "HostOptions.h"
#include "engine/Types.h"

namespace engine {
class Renderer;
class Scene;
}  // namespace engine

namespace host {

// Reads the frame just drawn and writes it as an opaque PNG; logs a line either way.
bool writeScreenshot(engine::Renderer& renderer, const std::string& path);

// Where a design point (y up) lies on the surface (pixels, origin top-left, y down): the inverse of
// the Director's convertToGL.
engine::Vec2 designToSurfacePixels(const engine::Vec2& design);

// The class name of the running scene without its namespace; for a plain scene, the class of its
// first child of the game's own (non-engine) classes. "none" without a running scene. A host
// wiring a game may replace the rule.
std::string runningSceneName();
void setSceneNamer(std::function<std::string(engine::Scene*)> namer);
// The readable, fully qualified name of a type ("engine::Scene", "PlaceholderLayer").
std::string demangledName(const std::type_info& type);

// One JSON object on one line, keys in the order they were added. Texts are escaped.
class JsonLine {
public:
    JsonLine& add(const std::string& key, long long value);
    JsonLine& add(const std::string& key, const std::string& value);
    JsonLine& add(const std::string& key, const char* value) { return add(key, std::string(value)); }
    JsonLine& add(const std::string& key, bool value);
    JsonLine& addNull(const std::string& key);
    std::string str() const;

private:
    std::vector<std::pair<std::string, std::string>> m_fields;  // key, JSON value text
};
std::string jsonEscape(const std::string& text);

// Checks what the game was asked to start with, before any window or device opens: the assets
// folder must be a folder holding the game's data, and a level named by the flags (or a replay) must
// load when `levelMustLoad`. False, with one line saying what is wrong in `error`.
bool checkContent(const HostOptions& options, bool levelMustLoad, std::string& error);

// What a host runs once the Director has its surface: the game (the game application's launch),
// or the engine's demo scene with --demo.
void startContent(const HostOptions& options);
// The game's part of the summary line: world, level, shots, stars, passed.
void addGameSummary(JsonLine& summary);
// Removes what startContent made for this run only (a temporary writable directory).
void finishContent();

// The placeholder: a colour layer with a few pictures made in code; a tap moves the marker to the
// tapped point, the back key ends the application.
engine::Scene* createPlaceholderScene();

}  // namespace host
