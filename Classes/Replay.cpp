/*
 * Records touches, stores them as text and plays them back, all tied to play frames instead of
 * time. Parse and Format convert between a Script and its text, and Load and Save add the file.
 * Player and Recorder each have a Clock that must tick once before a frame; Player queues the
 * touches then due, and Recorder stamps arriving touches with the frame. Scripts hold design
 * points, converted to pixels only on playback. PrepareLevelStart and StartLevel bring up a level,
 * and CurrentSummary reads the result.
 */
#include "Replay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "GameConstants.h"
#include "GameLayer.h"
#include "GameLevelData.h"
#include "GameStatus.h"
#include "ResourceManager.h"
#include "SoundManager.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace Replay {

namespace {

const int FORMAT_VERSION = 1;
const int LEVELS_PER_WORLD = 15;
// A finger that goes down and up within this distance in consecutive frames is written as a tap.
const float TAP_SLACK = 0.01f;

const char* PhaseName(Phase phase) {
    switch (phase) {
        case Phase::Began:
            return "began";
        case Phase::Moved:
            return "moved";
        case Phase::Ended:
            return "ended";
        default:
            return "cancelled";
    }
}

bool PhaseOf(const std::string& word, Phase& out) {
    if (word == "began")
        out = Phase::Began;
    else if (word == "moved")
        out = Phase::Moved;
    else if (word == "ended")
        out = Phase::Ended;
    else if (word == "cancelled")
        out = Phase::Cancelled;
    else
        return false;
    return true;
}

bool ValidLevel(int world, int level) {
    return world >= 1 && world <= ResourceManager::WORLD_COUNT && level >= 1 && level <= LEVELS_PER_WORLD;
}

// Design points to surface pixels: the inverse of the Director's convertToGL (which is affine).
engine::Vec2 ToPixels(const engine::Vec2& design) {
    const engine::Director* d = engine::Director::getInstance();
    // The images of the origin and of one step along x and y describe the whole affine map.
    const engine::Vec2 o = d->convertToGL(engine::Vec2(0.f, 0.f));
    const engine::Vec2 ex = d->convertToGL(engine::Vec2(1.f, 0.f)) - o;
    const engine::Vec2 ey = d->convertToGL(engine::Vec2(0.f, 1.f)) - o;
    const float det = ex.x * ey.y - ey.x * ex.y;
    // A map that squashes the plane has no inverse; the point then goes through unchanged.
    if (det == 0.f || !std::isfinite(det)) return design;
    const engine::Vec2 r = design - o;
    // Cramer's rule. With 2 pixels per point, a height of 480 points and y flipped, o = (0, 480),
    // ex = (0.5, 0), ey = (0, -0.5) and det = -0.25. Design point (100, 380) gives r = (100, -100)
    // and so pixel (200, 200).
    return engine::Vec2((r.x * ey.y - ey.x * r.y) / det, (ex.x * r.y - r.x * ex.y) / det);
}

// The shortest text that reads back as the same float, so a saved replay plays what was recorded.
std::string Number(float value) {
    char text[32];
    // Nine significant digits are enough to tell any two floats apart, so the loop ends with an
    // exact text; 0.1f already stops at six digits, as "0.1".
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(text, sizeof(text), "%.*g", digits, value);
        if (std::strtof(text, nullptr) == value) break;
    }
    return text;
}

GameLayer* RunningPlayLayer() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // Null when no scene runs, or when the scene has no GameLayer under that tag.
    return scene ? dynamic_cast<GameLayer*>(scene->getChildByTag(GameConstants::GAME_LAYER_TAG)) : nullptr;
}

}  // namespace

// ---- text form ----

bool Parse(const std::string& text, Script& out, std::string& error) {
    // Starts empty, but a failed parse can leave the entries read so far, so use the script only
    // after true.
    out = Script();
    if (text.size() > MAX_FILE_BYTES) {
        error = "the replay is larger than " + std::to_string(MAX_FILE_BYTES) + " bytes";
        return false;
    }
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool versioned = false;
    // Returns false so that an error can be reported and the parse left in one statement.
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(number) + ": " + what;
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        const std::string::size_type hash = line.find('#');
        // A # starts a comment anywhere in a line. Lines left empty are skipped but still counted,
        // so error messages give the line number in the file.
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword)) continue;
        if (keyword == "replay") {
            int version = 0;
            if (!(words >> version) || version != FORMAT_VERSION)
                return fail("only replay format " + std::to_string(FORMAT_VERSION) + " is known");
            // The version line may stand anywhere; only its presence is checked, after the last
            // line.
            versioned = true;
        } else if (keyword == "world" || keyword == "level") {
            int value = 0;
            if (!(words >> value)) return fail("\"" + keyword + "\" needs a number");
            (keyword == "world" ? out.world : out.level) = value;
        } else if (keyword == "tap" || keyword == "touch") {
            long long frame = 0;
            TouchEvent event;
            std::string phase;
            if (!(words >> frame)) return fail("a touch needs its frame");
            // The forms are "touch 12 began 0 400 240" and "tap 12 400 240": a tap has neither
            // phase nor finger.
            if (keyword == "touch" && !(words >> phase >> event.id))
                return fail("a touch needs a phase and a finger");
            if (!(words >> event.x >> event.y)) return fail("a touch needs x and y");
            // The upper bound keeps the cast to unsigned, and the extra frame a tap adds, from
            // overflowing.
            if (frame < 1 || frame > 100000000) return fail("frames count from 1");
            if (!std::isfinite(event.x) || !std::isfinite(event.y) || std::fabs(event.x) > 1e6f ||
                std::fabs(event.y) > 1e6f)
                return fail("the position is not a usable number");
            event.frame = static_cast<unsigned>(frame);
            if (keyword == "touch") {
                if (!PhaseOf(phase, event.phase)) return fail("unknown phase \"" + phase + "\"");
                out.events.push_back(event);
            } else {
                // A tap becomes two events: "tap 12 400 240" is a began at frame 12 and an ended
                // at frame 13, both at the same place.
                event.phase = Phase::Began;
                out.events.push_back(event);
                event.phase = Phase::Ended;
                event.frame += 1;
                out.events.push_back(event);
            }
            if (out.events.size() > MAX_EVENTS)
                return fail("more than " + std::to_string(MAX_EVENTS) + " touches");
        } else {
            return fail("unknown entry \"" + keyword + "\"");
        }
        std::string rest;
        // Leftover words are an error, so a misspelt or overlong entry is not half accepted.
        if (words >> rest) return fail("unexpected \"" + rest + "\"");
    }
    if (!versioned) {
        error = "not a replay (no \"replay 1\" line)";
        return false;
    }
    // Both zero means the replay names no level. Giving only one of the two fails, since 0 is not
    // a valid world or level.
    if ((out.world != 0 || out.level != 0) && !ValidLevel(out.world, out.level)) {
        error =
            "world " + std::to_string(out.world) + ", level " + std::to_string(out.level) + " does not exist";
        return false;
    }
    // By frame; entries of one frame keep their order.
    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const TouchEvent& a, const TouchEvent& b) { return a.frame < b.frame; });
    return true;
}

std::string Format(const Script& script) {
    std::string text =
        "# TumbleArc 2 replay: touches at play frames (1 = the first frame the level runs),\n"
        "# positions in design points (800 x 480, y up)\n";
    text += "replay " + std::to_string(FORMAT_VERSION) + "\n";
    // Zero means that no world was set; the line is left out, and Parse reads its absence as zero
    // again.
    if (script.world) text += "world " + std::to_string(script.world) + "\n";
    if (script.level) text += "level " + std::to_string(script.level) + "\n";
    const std::vector<TouchEvent>& events = script.events;
    // Marks events already covered by a line: a tap line takes in a later event, which the outer
    // loop must then skip.
    std::vector<bool> written(events.size(), false);
    for (size_t i = 0; i < events.size(); ++i) {
        if (written[i]) continue;
        const TouchEvent& e = events[i];
        // A tap line names no finger and reads back as finger 0, so only finger 0 is written as taps.
        if (e.phase == Phase::Began && e.id == 0) {
            // Down, then up one frame later at the same place with nothing of that finger between: a tap.
            // The up must also be the first event of its frame: read back, a tap's up comes before
            // every other event of the next frame.
            bool firstOfItsFrame = true;
            // Relies on events being sorted by frame: the search can stop after the next frame, as
            // a tap's up cannot lie beyond it.
            for (size_t j = i + 1; j < events.size() && events[j].frame <= e.frame + 1; ++j) {
                const TouchEvent& f = events[j];
                if (f.id != e.id || written[j]) {
                    // Example: finger 0 goes down at 5, finger 1 goes down at 6, then finger 0
                    // goes up at 6. Written as a tap, finger 0's up would read back ahead of
                    // finger 1's down, so touch lines are used.
                    if (f.frame == e.frame + 1) firstOfItsFrame = false;
                    continue;
                }
                if (!firstOfItsFrame) break;
                if (f.phase == Phase::Ended && f.frame == e.frame + 1 && std::fabs(f.x - e.x) < TAP_SLACK &&
                    std::fabs(f.y - e.y) < TAP_SLACK) {
                    // Only the down position is written; the up reads back there, moved by less
                    // than TAP_SLACK on each axis.
                    text += "tap " + std::to_string(e.frame) + " " + Number(e.x) + " " + Number(e.y) + "\n";
                    written[i] = written[j] = true;
                }
                // The finger's next event settles the matter: after a move, a cancel or an up too
                // far away, this is no tap.
                break;
            }
            if (written[i]) continue;
        }
        text += "touch " + std::to_string(e.frame) + " " + PhaseName(e.phase) + " " + std::to_string(e.id) +
                " " + Number(e.x) + " " + Number(e.y) + "\n";
        written[i] = true;
    }
    return text;
}

bool Load(const std::string& path, Script& out, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot be read";
        return false;
    }
    std::string text;
    char buffer[65536];
    // The last, short read fails but still leaves its bytes in the buffer, so gcount is checked as
    // well.
    while (file.read(buffer, sizeof(buffer)) || file.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(file.gcount()));
        // Stopping just past the limit is enough for Parse to refuse the text by its size, and a
        // huge file is never read whole.
        if (text.size() > MAX_FILE_BYTES) break;
    }
    if (!Parse(text, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool Save(const std::string& path, const Script& script, std::string& error) {
    // The text goes to a neighbouring file first, so a failed write leaves an existing replay as
    // it was.
    const std::string temporary = path + ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << Format(script);
        // Pushes buffered text out now, so that an error such as a full disk shows in the test
        // below.
        file.flush();
        if (!file) {
            error = temporary + ": cannot be written";
            std::remove(temporary.c_str());
            return false;
        }
    }
    // The block above has closed the file by now. On POSIX systems rename replaces an existing
    // file in one step, so a reader sees either the old replay or the new one.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = path + ": cannot be replaced";
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// ---- driving the game ----

bool IsLevelRunning() {
    const GameLayer* layer = RunningPlayLayer();
    return layer && layer->m_bWorldRunning;
}

void Clock::Tick() {
    // Stays at 0 until the level runs, and the first running frame becomes 1. After that it counts
    // on even if the world stops, so a pause does not shift later touches.
    if (m_frame > 0 || IsLevelRunning()) ++m_frame;
}

Player::Player(Script script) : m_script(std::move(script)) {}

unsigned Player::LastFrame() const {
    // Relies on the events being sorted by frame, as Parse leaves them.
    return m_script.events.empty() ? 0 : m_script.events.back().frame;
}

void Player::BeforeFrame(Recorder* recorder) {
    m_clock.Tick();
    engine::Director* director = engine::Director::getInstance();
    // Sends all touches of this frame in script order. Parsed frames start at 1, so nothing goes
    // out while the clock is still 0.
    while (m_next < m_script.events.size() && m_script.events[m_next].frame <= m_clock.Now()) {
        const TouchEvent& e = m_script.events[m_next++];
        // The phase is passed as its number, so the values of Phase must match those the Director
        // expects.
        director->queueTouches(static_cast<int>(e.phase), {e.id}, {ToPixels(engine::Vec2(e.x, e.y))});
        // The recorder gets the design point itself, free of rounding through pixels. It stamps
        // the touch with its own clock, so its BeforeFrame has to run before this one in a frame;
        // otherwise the touch is stored a frame early, or dropped at the first frame.
        if (recorder) recorder->Record(e.phase, e.id, e.x, e.y);
    }
}

void Recorder::BeforeFrame() {
    const bool waiting = m_clock.Now() == 0;
    m_clock.Tick();
    // True once, in the frame where the clock leaves 0, so the script names the level in which
    // frame 1 was played.
    if (waiting && m_clock.Now() > 0)
        SetLevel(GameLevelData::s_CurrentChapter, GameLevelData::s_CurrentLevel);
}

void Recorder::SetLevel(int world, int level) {
    m_script.world = world;
    m_script.level = level;
}

void Recorder::RecordPixels(Phase phase, const std::vector<int>& ids,
                            const std::vector<engine::Vec2>& pixels) {
    const engine::Director* director = engine::Director::getInstance();
    // Stops at the end of the shorter list, so an id without a position is not recorded.
    for (size_t i = 0; i < ids.size() && i < pixels.size(); ++i) {
        const engine::Vec2 p = director->convertToGL(pixels[i]);
        Record(phase, ids[i], p.x, p.y);
    }
}

void Recorder::Record(Phase phase, int id, float x, float y) {
    // m_dropped lists fingers that went down before the level ran. Such a finger stays ignored
    // until it is lifted, even if the level starts meanwhile: down at frame 0, moved at 3 and up
    // at 5 records nothing, and its next down counts again. Otherwise a script could hold a move
    // or an up without its down.
    const std::vector<int>::iterator dropped = std::find(m_dropped.begin(), m_dropped.end(), id);
    if (m_clock.Now() == 0 || dropped != m_dropped.end()) {
        // Before the level runs the play layer ignores touches; so does a replay.
        if (phase == Phase::Began && dropped == m_dropped.end()) m_dropped.push_back(id);
        if ((phase == Phase::Ended || phase == Phase::Cancelled) && dropped != m_dropped.end())
            m_dropped.erase(dropped);
        return;
    }
    // Parse refuses scripts with more touches or with positions that are not finite, so leaving
    // them out here keeps a saved recording loadable in that respect.
    if (m_script.events.size() >= MAX_EVENTS || !std::isfinite(x) || !std::isfinite(y)) return;
    TouchEvent event;
    event.frame = m_clock.Now();
    event.phase = phase;
    event.id = id;
    event.x = x;
    event.y = y;
    m_script.events.push_back(event);
}

bool PrepareLevelStart(int world, int level) {
    // Checked before anything is set, so a wrong number leaves the game's state alone.
    if (!ValidLevel(world, level)) {
        engine::logError("there is no level %d-%d (worlds 1 to %d, levels 1 to %d)", world, level,
                         ResourceManager::WORLD_COUNT, LEVELS_PER_WORLD);
        return false;
    }
    GameStatus::s_shouldShowLogoAnim = false;
    GameStatus::s_ShowCover = false;
    GameLevelData::s_CurrentChapter = world;
    GameLevelData::s_CurrentLevel = level;
    return true;
}

bool StartLevel(int world, int level) {
    // Goes first, so a bad level returns before sound, status or scenes are touched.
    if (!PrepareLevelStart(world, level)) return false;
    SoundManager::Instance()->init();
    GameStatus::GameStatusInit();
    GameStatus::s_CurrentScene = GameConstants::GAME_PLAYING_SCENE;
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = GameLayer::CreateGameScene();
    // replaceScene needs a scene to replace; when the program starts straight into a level there
    // is none, and runWithScene begins the first.
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    return true;
}

Summary CurrentSummary() {
    Summary summary;
    // The other fields come from global state and are filled even when no play layer is showing,
    // so check inLevel before relying on them.
    summary.inLevel = RunningPlayLayer() != nullptr;
    summary.world = GameLevelData::s_CurrentChapter;
    summary.level = GameLevelData::s_CurrentLevel;
    summary.shots = GameStatus::s_CurrentLevelRagdollNum;
    summary.stars = GameStatus::s_CurrentLevelGetStars;
    // Stars are only counted when a ragdoll reaches the apple; every attempt starts with none.
    summary.passed = summary.stars > 0;
    return summary;
}

}  // namespace Replay
