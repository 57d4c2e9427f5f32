#include "ScriptedInput.h"

#include "Replay.h"
#include "engine/Director.h"
#include "engine/Log.h"

namespace host {

namespace {
Replay::Recorder* s_recorder = nullptr;  // the recording of this run, when one was asked for
}

ScriptedInput::ScriptedInput() = default;

ScriptedInput::~ScriptedInput() {
    if (s_recorder == m_recorder.get()) s_recorder = nullptr;
}

bool ScriptedInput::load(HostOptions& options, std::string& error) {
    if (!options.replayPath.empty()) {
        Replay::Script script;
        if (!Replay::Load(options.replayPath, script, error)) return false;
        if (options.world == 0 && options.level == 0 && script.world > 0) {
            options.world = script.world;
            options.level = script.level;
        }
        m_player = std::make_unique<Replay::Player>(script);
    }
    if (!options.recordPath.empty()) {
        m_recordPath = options.recordPath;
        m_recorder = std::make_unique<Replay::Recorder>();
        s_recorder = m_recorder.get();
    }
    return true;
}

void ScriptedInput::started() {
    // The recording learns its level when the first level runs (Recorder::BeforeFrame): the values
    // here are only the stored start values unless a level was asked for.
}

void ScriptedInput::beforeFrame() {
    // The recording's clock first, so that a replay recorded again lands in the same play frames.
    if (m_recorder) m_recorder->BeforeFrame();
    if (m_player) m_player->BeforeFrame(m_recorder.get());
}

bool ScriptedInput::replayFinished() const {
    return !m_player || m_player->Finished();
}

unsigned ScriptedInput::replayLastFrame() const {
    return m_player ? m_player->LastFrame() : 0;
}

bool ScriptedInput::finish() {
    if (!m_recorder) return true;
    std::string error;
    if (!Replay::Save(m_recordPath, m_recorder->GetScript(), error)) {
        engine::logError("%s", error.c_str());
        return false;
    }
    engine::log("recording written to %s", m_recordPath.c_str());
    return true;
}

void queueTouches(int phase, const std::vector<int>& ids, const std::vector<engine::Vec2>& pixels) {
    engine::Director::getInstance()->queueTouches(phase, ids, pixels);
    if (s_recorder) s_recorder->RecordPixels(Replay::Phase(phase), ids, pixels);
}

}  // namespace host
