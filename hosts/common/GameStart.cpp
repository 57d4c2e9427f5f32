// Starts the game inside a host: the asset root and the writable directory, the start-up switches
// from the host's flags, then the game application's own first-surface path.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CrashDump.h"
#include "GameApplication.h"
#include "GameConstants.h"
#include "GameLevelData.h"
#include "GameStatus.h"
#include "HostRuntime.h"
#include "JniUtils.h"
#include "Replay.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace host {

using namespace engine;

namespace {

std::string s_temporaryWritable;  // removed again when the host finishes

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

std::string userDataDirectory() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return withSlash(xdg) + "tumblearc2/";
    if (const char* home = std::getenv("HOME"); home && *home)
        return withSlash(home) + ".local/share/tumblearc2/";
    return "writable/";
}

std::string freshTemporaryDirectory() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "tumblearc2-headless-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return "writable/";
    s_temporaryWritable = pattern;
    return withSlash(pattern);
}

// The play scene reports itself as its play layer; the other screens as their layer.
std::string gameSceneName(Scene* scene) {
    if (scene->getChildByTag(GameConstants::GAME_LAYER_TAG)) return "GameLayer";
    std::string name = demangledName(typeid(*scene));
    if (name != "engine::Scene")
        return name.substr(name.rfind(':') == std::string::npos ? 0 : name.rfind(':') + 1);
    for (Node* child : scene->getChildren()) {
        std::string childName = demangledName(typeid(*child));
        if (childName.rfind("engine::", 0) != 0) return childName;
    }
    return "Scene";
}

}  // namespace

bool checkContent(const HostOptions& options, bool levelMustLoad, std::string& error) {
    if (options.demo) return true;
    namespace fs = std::filesystem;
    const std::string assets =
        options.assetsDir.empty() ? std::string(TA2_DEFAULT_ASSETS_DIR) : options.assetsDir;
    std::error_code ec;
    if (!fs::exists(assets, ec)) {
        error = "--assets " + assets + ": there is no such folder";
        return false;
    }
    if (!fs::is_directory(assets, ec)) {
        error = "--assets " + assets + ": is a file, not a folder";
        return false;
    }
    if (fs::is_empty(assets, ec)) {
        error = "--assets " + assets + ": the folder is empty";
        return false;
    }
    // The game's own data: the levels and the string table.
    if (!fs::is_directory(fs::path(assets) / GameLevelData::GAME_LEVEL_DATA_DIR, ec) ||
        !fs::is_regular_file(fs::path(assets) / "Resources.en" / "strings.xml", ec)) {
        error =
            "--assets " + assets + ": the folder does not hold the game's data (GameData/, Resources.en/)";
        return false;
    }
    if (!levelMustLoad || (options.world == 0 && options.level == 0)) return true;
    const int world = options.world > 0 ? options.world : 1;
    const int level = options.level > 0 ? options.level : 1;
    FileUtils* files = FileUtils::getInstance();
    const std::vector<std::string> saved = files->getSearchPaths();
    files->setSearchPaths({withSlash(fs::absolute(assets, ec).string())});
    std::vector<PropMap> items;
    const bool loaded = GameLevelData::Load(world, level, items, error);
    files->setSearchPaths(saved);
    return loaded;
}

void startContent(const HostOptions& options) {
    if (options.demo) {
        Director::getInstance()->runWithScene(createPlaceholderScene());
        return;
    }
    FileUtils* files = FileUtils::getInstance();
    std::string assets = options.assetsDir.empty() ? std::string(TA2_DEFAULT_ASSETS_DIR) : options.assetsDir;
    if (!std::filesystem::is_directory(assets))
        logError("host: the assets directory %s does not exist; pictures and levels will be missing",
                 assets.c_str());
    // Both folders are made absolute here, so nothing later resolves a relative one twice.
    std::error_code ec;
    const std::string absoluteAssets = std::filesystem::absolute(assets, ec).lexically_normal().string();
    files->setSearchPaths({withSlash(ec ? assets : absoluteAssets)});
    std::string writable = options.writableDir;
    if (writable.empty())
        writable = options.kind == HostKind::Desktop ? userDataDirectory() : freshTemporaryDirectory();
    const std::string absoluteWritable = std::filesystem::absolute(writable, ec).lexically_normal().string();
    files->setWritablePath(withSlash(ec ? writable : absoluteWritable));
    log("host: assets from %s, progress kept in %s", assets.c_str(), files->getWritablePath().c_str());

    bool levelGiven = options.world > 0 || options.level > 0;
    if (options.noLogo || levelGiven) GameStatus::s_shouldShowLogoAnim = false;
    if (options.noCover || levelGiven) GameStatus::s_ShowCover = false;
    if (options.debug) GameStatus::s_IsDebug = true;
    if (options.physicsDebug) GameStatus::s_IsPhysicsDebugEnabled = true;
    if (levelGiven) {
        GameLevelData::s_CurrentChapter = options.world > 0 ? options.world : 1;
        GameLevelData::s_CurrentLevel = options.level > 0 ? options.level : 1;
    }
    setSceneNamer(gameSceneName);
    // A desktop or headless run starts with its window in front; the desktop reports changes later.
    JniUtils::WindowFocusChanged(true);
    // Crash reports: minidumps of this run land in the writable directory, earlier ones go out
    // from the cover.
    if (!options.crashReportServer.empty()) CrashDump::SetServerHost(options.crashReportServer);
    GameApplication::SetCrashHandlerInstaller([] { CrashDump::InitCrashDump(); });
    Size frame = Director::getInstance()->getFrameSize();
    GameApplication::NativeInit(int(frame.width), int(frame.height));
}

void addGameSummary(JsonLine& summary) {
    Replay::Summary game = Replay::CurrentSummary();
    if (game.inLevel)
        summary.add("world", (long long)game.world).add("level", (long long)game.level);
    else
        summary.addNull("world").addNull("level");
    summary.add("shots", (long long)game.shots)
        .add("stars", (long long)game.stars)
        .add("passed", game.passed);
}

void finishContent() {
    // A scripted run ends only after the crash-report upload it started (at most its time-out).
    CrashDump::WaitForUpload();
    if (s_temporaryWritable.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(s_temporaryWritable, ec);
    s_temporaryWritable.clear();
}

}  // namespace host
