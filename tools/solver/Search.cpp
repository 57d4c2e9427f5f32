/*
 * Looks for the shortest line of shots that passes a level, by simulating candidates in batches on
 * a worker pool. Each simulated script is a node that remembers the shot that made it, and the
 * moments its result offers for a further shot are what the next depth builds on. At each depth a
 * coarse grid of aims is run, the nearest misses are refined, and the best few become the next
 * frontier. A pass ends the search at that depth, so fewer shots win over an earlier pass frame.
 * Nodes live as long as the searcher, because shots and the set of tried taps point at them.
 */
#include "Search.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <tuple>

namespace solver {

namespace {

// The barrel's reach around its dock, degrees, and on a windmill.
const float LOWEST_AIM = -15.f, HIGHEST_AIM = 195.f;
// Relative to the dock as well; Run picks this pair when the option says that the dock is on a
// windmill.
const float WINDMILL_LOWEST = 0.f, WINDMILL_HIGHEST = 110.f;
// Aim distances of the coarse sweep, world points from the pivot (the launch speed grows with it).
const float COARSE_DISTANCES[] = {90.f, 140.f, 200.f, 280.f, 380.f, 500.f, 650.f};
// From -15 to 195 degrees this gives 43 angles, with seven distances 301 shots per option; on a
// windmill 23 angles and 161 shots.
const float COARSE_ANGLE_STEP = 5.f;
const float DEG = 3.14159265358979f / 180.f;

struct Node;

// One candidate shot: from a line of earlier shots, at one of its moments, at one aim.
struct Shot {
    const Node* parent = nullptr;
    // Index into the parent's result.next, which must not change once shots refer to it.
    size_t option = 0;
    float angle = 0.f;     // degrees relative to the dock
    float distance = 0.f;  // world points
};

// One simulated script with its outcome. The script holds the whole line from the level's start,
// so a node can be run again without its parents.
struct Node {
    Replay::Script script;
    SimResult result;
    Shot shot;  // the shot that made it (the root has none)
    int depth = 0;
};

double Now() {
    using namespace std::chrono;
    // The steady clock, so a change of the system time cannot lengthen or cut the search.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

float Round2(float v) {
    return std::round(v * 100.f) / 100.f;
}

// The tap that aims the option's cannon at the angle and distance, on the screen and clear of the
// HUD's corner buttons; false when no such tap exists.
bool TapFor(const ShotOption& o, float angle, float distance, float& x, float& y) {
    const float a = (o.dockAngle + angle) * DEG;
    const float dx = std::cos(a), dy = std::sin(a);
    float d = distance * o.scale;
    // A tap that falls off the screen or on a button is pulled towards the pivot in 8 % steps,
    // which keeps the angle but shortens the aim. From a pivot at (400, 240), angle 0 and 650
    // points at scale 1, six steps give 394.1 and a tap at x = 794.1. It gives up at 8 points or
    // after 40 tries.
    for (int tries = 0; tries < 40 && d > 8.f; ++tries, d *= 0.92f) {
        x = o.pivotX + dx * d;
        y = o.pivotY + dy * d;
        const bool onScreen = x >= 4.f && x <= 796.f && y >= 4.f && y <= 476.f;
        const bool onButtons = y > 395.f && (x < 175.f || x > 555.f);
        if (onScreen && !onButtons) {
            // Rounded to hundredths, so that nearly equal aims become the same tap and Evaluate
            // runs it once.
            x = Round2(x);
            y = Round2(y);
            return true;
        }
    }
    return false;
}

class Searcher {
public:
    Searcher(int world, int level, const SearchSettings& settings, WorkerPool& pool)
        : m_world(world), m_level(level), m_settings(settings), m_pool(pool), m_start(Now()) {}

    SearchOutcome Run() {
        SearchOutcome outcome;
        auto root = std::make_unique<Node>();
        root->script.world = m_world;
        root->script.level = m_level;
        // The root has no taps; its run only finds out when and from where the first shot can go.
        // If the level does not start, the frontier stays empty and the outcome is unsolved.
        root->result = RunJobs({Job{m_world, m_level, root->script}}).front();
        std::vector<const Node*> frontier;
        if (root->result.started) frontier.push_back(root.get());
        m_nodes.push_back(std::move(root));

        for (int depth = 1; depth <= m_settings.maxShots && !frontier.empty() && !TimeUp(); ++depth) {
            std::vector<Shot> coarse;
            for (const Node* node : frontier)
                for (size_t o = 0; o < node->result.next.size(); ++o) {
                    const ShotOption& option = node->result.next[o];
                    const float low = option.onWindMill ? WINDMILL_LOWEST : LOWEST_AIM;
                    const float high = option.onWindMill ? WINDMILL_HIGHEST : HIGHEST_AIM;
                    // The small allowance keeps the last angle in, should the sum come out
                    // slightly above it.
                    for (float angle = low; angle <= high + 1e-3f; angle += COARSE_ANGLE_STEP)
                        for (float distance : COARSE_DISTANCES) coarse.push_back({node, o, angle, distance});
                }
            std::vector<const Node*> tried = Evaluate(coarse, depth);
            for (int round = 0; round < m_settings.refineRounds && !Solved() && !TimeUp(); ++round) {
                // Both steps shrink by 2.5 each round: 2.5, 1 and 0.4 degrees, and 12, 4.8 and
                // 1.92 % of the distance. Around a miss at 200 points the first round tries 176,
                // 200 and 224.
                const float angleStep = 2.5f / std::pow(2.5f, float(round));
                const float distanceStep = 0.12f / std::pow(2.5f, float(round));
                std::vector<Shot> around;
                for (const Node* near : Best(tried, m_settings.refineKeep, angleStep))
                    for (int i = -1; i <= 1; ++i)
                        for (int j = -1; j <= 1; ++j) {
                            if (i == 0 && j == 0) continue;
                            Shot s = near->shot;
                            s.angle += i * angleStep;
                            s.distance *= 1.f + j * distanceStep;
                            around.push_back(s);
                        }
                const std::vector<const Node*> more = Evaluate(around, depth);
                tried.insert(tried.end(), more.begin(), more.end());
            }
            if (Solved()) break;
            // The wide spread keeps the beam varied: of two shots 5 degrees apart at the same
            // distance, option and parent, only the nearer miss goes on.
            frontier = Best(tried, m_settings.beamWidth, 8.f);
            for (const Node* n : tried)
                outcome.bestDistance = std::min(outcome.bestDistance, n->result.minDistance);
        }
        // The pool's counter runs on across searches, so only the difference belongs to this one.
        outcome.simulations = m_pool.Simulations() - m_firstSimulation;
        outcome.seconds = Now() - m_start;
        outcome.timedOut = TimeUp() && !Solved();
        if (m_solution) {
            outcome.solved = true;
            outcome.shots = m_solution->depth;
            outcome.script = m_solution->script;
            outcome.passFrame = m_solution->result.passFrame;
            outcome.bestDistance = 0.f;
        }
        return outcome;
    }

private:
    // Asked only between batches, so a batch under way is finished and the search can run past the
    // limit.
    bool TimeUp() const { return Now() - m_start > m_settings.timeLimit; }
    bool Solved() const { return m_solution != nullptr; }

    std::vector<SimResult> RunJobs(const std::vector<Job>& jobs) { return m_pool.Run(jobs); }

    // Simulates the shots (each once), keeps the nodes, and notes the best solution of this depth.
    std::vector<const Node*> Evaluate(const std::vector<Shot>& shots, int depth) {
        std::vector<Job> jobs;
        std::vector<std::unique_ptr<Node>> made;
        for (const Shot& shot : shots) {
            const ShotOption& option = shot.parent->result.next[shot.option];
            float x = 0.f, y = 0.f;
            if (!TapFor(option, shot.angle, shot.distance, x, y)) continue;
            // The parent stands for all earlier taps, so this identifies the whole script. It also
            // drops the doubles that arise when two options of a parent fall on the same frame.
            const auto key = std::make_tuple(shot.parent, option.frame, x, y);
            if (!m_seen.insert(key).second) continue;
            auto node = std::make_unique<Node>();
            node->script = shot.parent->script;
            // A tap takes two play frames, down in the option's frame and up in the next.
            node->script.events.push_back({option.frame, Replay::Phase::Began, 0, x, y});
            node->script.events.push_back({option.frame + 1, Replay::Phase::Ended, 0, x, y});
            node->shot = shot;
            node->depth = depth;
            jobs.push_back({m_world, m_level, node->script});
            made.push_back(std::move(node));
        }
        // Relies on the pool giving the results in the order of the jobs, since made and results
        // are matched by index.
        const std::vector<SimResult> results = RunJobs(jobs);
        std::vector<const Node*> out;
        for (size_t i = 0; i < made.size(); ++i) {
            made[i]->result = results[i];
            const Node* node = made[i].get();
            m_nodes.push_back(std::move(made[i]));
            // Such a run says nothing about the aim, so it is neither refined nor extended. The
            // node itself stays in m_nodes.
            if (!node->result.started || !node->result.allFired) continue;
            // The shot count must match the depth, so that the reported number of shots is the
            // number really fired; among equals the earliest pass wins.
            if (node->result.passed && node->result.shots == depth &&
                (!m_solution || node->result.passFrame < m_solution->result.passFrame))
                m_solution = node;
            out.push_back(node);
        }
        return out;
    }

    // The `count` closest misses, no two of the same line and moment within `spread` degrees and
    // 15 % of distance of each other.
    std::vector<const Node*> Best(std::vector<const Node*> nodes, int count, float spread) const {
        std::sort(nodes.begin(), nodes.end(),
                  [](const Node* a, const Node* b) { return a->result.minDistance < b->result.minDistance; });
        std::vector<const Node*> chosen;
        for (const Node* n : nodes) {
            if (int(chosen.size()) >= count) break;
            const bool close = std::any_of(chosen.begin(), chosen.end(), [&](const Node* c) {
                return c->shot.parent == n->shot.parent && c->shot.option == n->shot.option &&
                       std::fabs(c->shot.angle - n->shot.angle) < spread &&
                       std::fabs(c->shot.distance - n->shot.distance) < 0.15f * c->shot.distance;
            });
            if (!close) chosen.push_back(n);
        }
        return chosen;
    }

    int m_world, m_level;
    SearchSettings m_settings;
    WorkerPool& m_pool;
    double m_start;
    // Initialised from m_pool, which therefore has to be declared before it.
    unsigned long long m_firstSimulation = m_pool.Simulations();
    // Held by pointer, so the nodes keep their addresses when the vector grows.
    std::vector<std::unique_ptr<Node>> m_nodes;
    std::set<std::tuple<const Node*, unsigned, float, float>> m_seen;
    const Node* m_solution = nullptr;
};

}  // namespace

SearchOutcome Solve(int world, int level, const SearchSettings& settings, WorkerPool& pool) {
    return Searcher(world, level, settings, pool).Run();
}

}  // namespace solver
