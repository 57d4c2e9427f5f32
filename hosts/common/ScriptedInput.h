#pragma once
// Replays and recordings of a run: a host hands every touch it queues to queueTouches(), and calls
// beforeFrame() once per frame before the Director runs it. With --replay the recorded touches are
// fed in at their play frames; with --record the run's touches are written out when it ends.

#include <memory>
#include <string>
#include <vector>

#include "HostOptions.h"
#include "engine/Types.h"

namespace Replay {
class Player;
class Recorder;
}  // namespace Replay

namespace host {

class ScriptedInput {
public:
    ScriptedInput();
    ~ScriptedInput();
    // Reads the replay (a replay may name its level, which then starts unless the flags name one).
    // False, with one line in `error`, when the file cannot be read.
    bool load(HostOptions& options, std::string& error);
    // After the game has started.
    void started();
    void beforeFrame();
    // The replay has fed all its touches.
    bool replayFinished() const;
    bool replaying() const { return m_player != nullptr; }
    unsigned replayLastFrame() const;
    // Writes the recording, when one was asked for. False (and a log line) when it cannot be written.
    bool finish();

private:
    std::unique_ptr<Replay::Player> m_player;
    std::unique_ptr<Replay::Recorder> m_recorder;
    std::string m_recordPath;
};

// Queues touches (surface pixels, y down) into the Director and into the recording, if any.
void queueTouches(int phase, const std::vector<int>& ids, const std::vector<engine::Vec2>& pixels);

}  // namespace host
