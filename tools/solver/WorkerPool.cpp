/*
 * Runs simulation jobs in child processes and collects their results over pipes, as single text
 * lines in both directions. The pool's side writes a job line, waits in poll, and stores the
 * parsed reply under the job's index; the child's side loops over stdin, simulates and prints one
 * reply per line. A worker has at most one job outstanding, so its stored job index is enough to
 * tell which result a reply belongs to. Each format function and its parser must list the same
 * fields in the same order, because the lines carry no field names.
 */
#include "WorkerPool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

namespace solver {

std::string FormatJob(const Job& job) {
    std::ostringstream out;
    out << "sim " << job.world << " " << job.level << " " << job.script.events.size();
    // Nine significant digits are enough for any 32-bit float to survive the trip through text
    // unchanged. A job for world 1, level 2 without events becomes "sim 1 2 0" and a newline.
    out.precision(9);
    for (const Replay::TouchEvent& e : job.script.events)
        out << " " << e.frame << " " << int(e.phase) << " " << e.id << " " << e.x << " " << e.y;
    return out.str() + "\n";
}

bool ParseJob(const std::string& line, Job& job) {
    std::istringstream in(line);
    std::string word;
    size_t count = 0;
    // The event count is checked against the limit before any event is read, so a bad count cannot
    // drive the loop below.
    if (!(in >> word >> job.world >> job.level >> count) || word != "sim" || count > Replay::MAX_EVENTS)
        return false;
    job.script = Replay::Script();
    job.script.world = job.world;
    job.script.level = job.level;
    for (size_t i = 0; i < count; ++i) {
        Replay::TouchEvent e;
        int phase = 0;
        // The phase travels as an integer, so its range is checked before the cast to the enum. On
        // failure the job may already be partly filled in.
        if (!(in >> e.frame >> phase >> e.id >> e.x >> e.y) || phase < 0 || phase > 3) return false;
        e.phase = Replay::Phase(phase);
        job.script.events.push_back(e);
    }
    return true;
}

std::string FormatResult(const SimResult& r) {
    std::ostringstream out;
    out.precision(9);
    out << "res " << r.started << " " << r.passed << " " << r.shots << " " << r.allFired << " " << r.frames
        << " " << r.playFrames << " " << r.passFrame << " " << r.minDistance << " " << r.stateHash << " " << r.next.size();
    for (const ShotOption& o : r.next)
        out << " " << o.frame << " " << o.cannon << " " << o.pivotX << " " << o.pivotY << " " << o.scale
            << " " << o.dockAngle << " " << o.onWindMill << " " << o.why;
    return out.str() + "\n";
}

bool ParseResult(const std::string& line, SimResult& r) {
    std::istringstream in(line);
    std::string word;
    size_t count = 0;
    if (!(in >> word >> r.started >> r.passed >> r.shots >> r.allFired >> r.frames >> r.playFrames >>
          r.passFrame >> r.minDistance >> r.stateHash >> count) ||
        word != "res" || count > 16)
        return false;
    // Options are appended below, so a result object that is used again has to be emptied first.
    r.next.clear();
    for (size_t i = 0; i < count; ++i) {
        ShotOption o;
        if (!(in >> o.frame >> o.cannon >> o.pivotX >> o.pivotY >> o.scale >> o.dockAngle >> o.onWindMill >>
              o.why))
            return false;
        r.next.push_back(o);
    }
    return true;
}

int RunWorker(const std::string& assetDir, const std::string& overlayDir) {
    char pattern[] = "/tmp/ta2-solver-XXXXXX";
    // mkdtemp replaces the X characters in place, which is why the pattern is a writable array.
    // Each worker gets its own directory, so parallel simulations do not share written files.
    if (!mkdtemp(pattern)) return 1;
    SimSettings settings;
    settings.assetDir = assetDir;
    settings.overlayDir = overlayDir;
    settings.writableDir = std::string(pattern) + "/";
    std::string line;
    // Ends when the pool closes its end of the pipe, see Stop.
    while (std::getline(std::cin, line)) {
        Job job;
        SimResult result;
        // A line that does not parse still gets a reply, the default result, since the pool waits
        // for one line per job.
        if (ParseJob(line, job)) result = Simulate(job.world, job.level, job.script, settings);
        const std::string text = FormatResult(result);
        std::fwrite(text.data(), 1, text.size(), stdout);
        // Stdout is a pipe here and therefore fully buffered; without the flush the reply could
        // stay in this process while the pool waits for it.
        std::fflush(stdout);
    }
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return 0;
}

WorkerPool::WorkerPool(const std::string& self, const std::string& assetDir, const std::string& overlayDir,
                       int count, bool quiet)
    : m_self(self), m_assetDir(assetDir), m_overlayDir(overlayDir), m_quiet(quiet) {
    // Writing to a worker that has died then fails with an error instead of killing the solver.
    // The setting also passes through fork and exec to the workers.
    signal(SIGPIPE, SIG_IGN);
    m_workers.resize(count > 0 ? count : 1);
    // The vector keeps its size from here on, so Run can hold pointers to its elements. A worker
    // that fails to start keeps pid -1.
    for (Worker& w : m_workers) Start(w);
}

WorkerPool::~WorkerPool() {
    for (Worker& w : m_workers) Stop(w);
}

bool WorkerPool::Start(Worker& w) {
    int toWorker[2], fromWorker[2];
    // Close-on-exec, so that no worker holds another's pipe open (each would wait for the other's end).
    if (pipe2(toWorker, O_CLOEXEC) != 0) return false;
    if (pipe2(fromWorker, O_CLOEXEC) != 0) {
        close(toWorker[0]);
        close(toWorker[1]);
        return false;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(toWorker[0], 0);  // the copies lose close-on-exec
        dup2(fromWorker[1], 1);
        if (m_quiet) {
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, 2);
        }
        for (int fd : {toWorker[0], toWorker[1], fromWorker[0], fromWorker[1]}) close(fd);
        if (m_overlayDir.empty())
            execl(m_self.c_str(), m_self.c_str(), "--worker", "--assets", m_assetDir.c_str(),
                  static_cast<char*>(nullptr));
        else
            execl(m_self.c_str(), m_self.c_str(), "--worker", "--assets", m_assetDir.c_str(), "--overlay",
                  m_overlayDir.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl failed. _exit ends the child without flushing the stdio buffers it
        // copied from the parent, which would print their content twice.
        _exit(127);
    }
    close(toWorker[0]);
    // The parent must drop its copy of the write end, or read would never report end of file after
    // the worker dies.
    close(fromWorker[1]);
    if (pid < 0) {
        close(toWorker[1]);
        close(fromWorker[0]);
        return false;
    }
    w.pid = pid;
    w.in = toWorker[1];
    w.out = fromWorker[0];
    w.buffer.clear();
    w.job = -1;
    return true;
}

void WorkerPool::Stop(Worker& w) {
    // Closing the job pipe ends the worker's input loop, so it has to come before waitpid, which
    // would otherwise wait forever for an idle worker.
    if (w.in >= 0) close(w.in);
    if (w.out >= 0) close(w.out);
    if (w.pid > 0) {
        int status = 0;
        waitpid(w.pid, &status, 0);
    }
    // Back to pid -1 and no descriptors, so that another Stop does nothing and Start can reuse the
    // slot.
    w = Worker();
}

std::vector<SimResult> WorkerPool::Run(const std::vector<Job>& jobs) {
    std::vector<SimResult> results(jobs.size());
    size_t next = 0, done = 0;
    // Hands the next unassigned job to a worker. The index moves on only after the whole line was
    // written. With two workers, jobs 0 and 1 go out first; if the second worker answers first,
    // results[1] is filled and it receives job 2.
    auto give = [&](Worker& w) {
        if (next >= jobs.size() || w.pid <= 0) return;
        const std::string text = FormatJob(jobs[next]);
        if (write(w.in, text.data(), text.size()) != ssize_t(text.size())) return;
        w.job = long(next++);
    };
    for (Worker& w : m_workers) give(w);
    while (done < jobs.size()) {
        // Rebuilt on every round from the busy workers only; owners[i] is the worker behind
        // fds[i].
        std::vector<pollfd> fds;
        std::vector<Worker*> owners;
        for (Worker& w : m_workers)
            if (w.job >= 0) {
                fds.push_back({w.out, POLLIN, 0});
                owners.push_back(&w);
            }
        if (fds.empty()) {
            // Every worker is gone: restart them, or give up on the rest.
            bool any = false;
            for (Worker& w : m_workers) {
                if (w.pid <= 0) Start(w);
                if (w.pid > 0) {
                    give(w);
                    any = any || w.job >= 0;
                }
            }
            // No worker could take a job, so the remaining results keep their default values.
            if (!any) break;
            continue;
        }
        // After an interrupted poll the revents are still zero, so the loop below skips every
        // entry and the next round polls again.
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
        for (size_t i = 0; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Worker& w = *owners[i];
            char buffer[4096];
            const ssize_t n = read(w.out, buffer, sizeof buffer);
            if (n <= 0) {
                // The worker died on this job: it counts as a run that never started.
                ++done;
                ++m_simulations;
                Stop(w);
                Start(w);
                give(w);
                continue;
            }
            // A read may end in the middle of a line; the rest waits in the buffer until its
            // newline arrives.
            w.buffer.append(buffer, size_t(n));
            size_t eol;
            while (w.job >= 0 && (eol = w.buffer.find('\n')) != std::string::npos) {
                // The result is stored before give replaces the worker's job index.
                ParseResult(w.buffer.substr(0, eol), results[size_t(w.job)]);
                w.buffer.erase(0, eol + 1);
                ++done;
                ++m_simulations;
                w.job = -1;
                give(w);
            }
        }
    }
    return results;
}

}  // namespace solver
