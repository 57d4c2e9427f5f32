/*
 * Helpers for a running host: saving the picture as a PNG, mapping design points back to surface
 * pixels, naming the running scene and building one line of JSON. Scene names come from a
 * replaceable function, so a program can put its own rule in place of the default one. A JsonLine
 * collects fields through chained calls, already turned into JSON text, and str() joins them.
 */
#include "HostRuntime.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Texture2D.h"

namespace host {

using namespace engine;

bool writeScreenshot(Renderer& renderer, const std::string& path) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!renderer.readPixels(w, h, rgba)) {
        logError("screenshot %s: this renderer cannot read its pixels (no GL context?)", path.c_str());
        return false;
    }
    // The screen is opaque whatever alpha the framebuffer kept.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    // A failure to make the folder does not throw; it shows up as a failed write below.
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (!writePNGFile(path, w, h, rgba.data())) {
        logError("screenshot %s could not be written", path.c_str());
        return false;
    }
    log("screenshot %s (%dx%d)", path.c_str(), w, h);
    return true;
}

// Inverse of Director::convertToGL, for a host that has a design point and needs the surface
// position that maps to it.
Vec2 designToSurfacePixels(const Vec2& design) {
    // convertToGL is affine; invert it from the images of three points.
    const Director* d = Director::getInstance();
    Vec2 o = d->convertToGL(Vec2(0, 0));
    Vec2 ex = d->convertToGL(Vec2(1, 0)) - o;
    Vec2 ey = d->convertToGL(Vec2(0, 1)) - o;
    // Solves r = px * ex + py * ey by Cramer's rule. With o (0,320), ex (0.5,0) and ey (0,-0.5),
    // det is -0.25 and design (100,200) gives r (100,-120), so pixel (200,240). A mapping that
    // cannot be inverted returns the point unchanged.
    float det = ex.x * ey.y - ey.x * ex.y;
    if (det == 0.f || !std::isfinite(det)) return design;
    Vec2 r = design - o;
    return Vec2((r.x * ey.y - ey.x * r.y) / det, (ex.x * r.y - r.x * ex.y) / det);
}

std::string demangledName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. If it
    // fails, the raw type name is returned.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

namespace {

std::string unqualified(const std::string& name) {
    size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// A scene of a derived type goes by that type. A plain engine::Scene goes by its first child from
// outside the engine namespace.
std::string defaultSceneName(Scene* scene) {
    std::string name = demangledName(typeid(*scene));
    if (name != "engine::Scene") return unqualified(name);
    for (Node* child : scene->getChildren()) {
        std::string childName = demangledName(typeid(*child));
        if (childName.rfind("engine::", 0) != 0) return unqualified(childName);
    }
    return "Scene";
}

// Being a local static, the function is ready on first use, whichever of its callers comes first.
std::function<std::string(Scene*)>& sceneNamer() {
    static std::function<std::string(Scene*)> namer = defaultSceneName;
    return namer;
}

}  // namespace

// An empty function brings back the default, so the stored one can be called without a check.
void setSceneNamer(std::function<std::string(Scene*)> namer) {
    sceneNamer() = namer ? std::move(namer) : std::function<std::string(Scene*)>(defaultSceneName);
}

std::string runningSceneName() {
    Scene* scene = Director::getInstance()->getRunningScene();
    return scene ? sceneNamer()(scene) : std::string("none");
}

std::string jsonEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 2);
    // Unsigned, so the bytes of UTF-8 text (0x80 and up) do not turn negative and get caught by
    // the control-character test; they pass through as they are.
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    return out;
}

JsonLine& JsonLine::add(const std::string& key, long long value) {
    m_fields.emplace_back(key, std::to_string(value));
    return *this;
}

JsonLine& JsonLine::add(const std::string& key, const std::string& value) {
    m_fields.emplace_back(key, "\"" + jsonEscape(value) + "\"");
    return *this;
}

JsonLine& JsonLine::add(const std::string& key, bool value) {
    m_fields.emplace_back(key, value ? "true" : "false");
    return *this;
}

JsonLine& JsonLine::addNull(const std::string& key) {
    m_fields.emplace_back(key, "null");
    return *this;
}

// Fields keep the order they were added in, and a repeated key is written twice. No fields gives
// "{}".
std::string JsonLine::str() const {
    std::string out = "{";
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (i) out += ", ";
        out += "\"" + jsonEscape(m_fields[i].first) + "\": " + m_fields[i].second;
    }
    return out + "}";
}

}  // namespace host
