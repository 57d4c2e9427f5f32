#pragma once
// Simulations in worker processes, one level run at a time each (the game's state is global): the
// solver starts itself with --worker as many times as asked and talks to each over a pipe, one line
// per job and one per result.

#include <string>
#include <vector>

#include "Replay.h"
#include "Simulation.h"

namespace solver {

struct Job {
    int world = 0, level = 0;
    Replay::Script script;
};

// The line protocol, both ways.
std::string FormatJob(const Job& job);
bool ParseJob(const std::string& line, Job& job);
std::string FormatResult(const SimResult& result);
bool ParseResult(const std::string& line, SimResult& result);

// Reads jobs from stdin and writes results to stdout until stdin ends.
int RunWorker(const std::string& assetDir, const std::string& overlayDir);

class WorkerPool {
public:
    // Starts `count` workers running `self --worker --assets DIR [--overlay DIR]`.
    WorkerPool(const std::string& self, const std::string& assetDir, const std::string& overlayDir, int count,
               bool quiet);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int Size() const { return int(m_workers.size()); }
    // Runs every job, results in the jobs' order. A worker that dies gives its job a result that
    // did not start, and is replaced.
    std::vector<SimResult> Run(const std::vector<Job>& jobs);
    unsigned long long Simulations() const { return m_simulations; }

private:
    struct Worker {
        int pid = -1;
        int in = -1;   // we write jobs here
        int out = -1;  // and read results here
        std::string buffer;
        long job = -1;  // index of the job it runs, or -1
    };
    bool Start(Worker& worker);
    void Stop(Worker& worker);

    std::string m_self, m_assetDir, m_overlayDir;
    bool m_quiet;
    std::vector<Worker> m_workers;
    unsigned long long m_simulations = 0;
};

}  // namespace solver
