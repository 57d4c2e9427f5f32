#pragma once
// The in-process crash handler: on SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT or SIGTRAP it writes a
// minidump of the crashing thread into a directory chosen at start, then gives the signal back to
// the handler that was there before, so the process still ends as it would have.
//
// The minidump is a text file: the signal and its code, the fault address, the registers, a
// backtrace, a raw window of the stack around the stack pointer and the process's memory map
// (enough to symbolise the backtrace offline); for a signal sent by a process, the sender instead
// of the fault address. It is written under a temporary name
// ("crash-<start>-<pid>.partial") and renamed to "crash-<start>-<pid>.dmp" when complete, so a
// reader never sees a half-written ".dmp". The handler runs on an alternate signal stack (a stack
// overflow still gets its report) and uses only async-signal-safe calls: the path, the stack and
// every buffer are prepared when the handler is installed.

#include <string>

namespace engine {

// What the after-dump callback learns: the minidump's full path and the signal.
struct CrashDumpDescriptor {
    const char* path = nullptr;
    int signal = 0;
};

// Runs inside the signal handler after the minidump was written (succeeded) or could not be
// (not succeeded): async-signal-safe calls only. Returns whether the crash counts as handled, that
// is whether its report was kept; the signal goes back to the previous handler either way.
using CrashDumpCallback = bool (*)(const CrashDumpDescriptor& descriptor, void* context, bool succeeded);

class CrashHandler {
public:
    // Installs the handlers (once per process; a later call only moves the target directory and
    // replaces the callback) and gives the alternate signal stack to the calling thread. `dir` ends
    // with '/'. Returns the handler, or nullptr when the directory text is too long.
    static CrashHandler* install(const std::string& dir, CrashDumpCallback callback, void* context);
    // The installed handler, or nullptr.
    static CrashHandler* instance();

    // Gives the calling thread its own alternate signal stack (threads that may overflow their
    // stack and should still leave a report). Allocates; call it at the thread's start.
    static void prepareThread();

    // The name prefix of this process's minidumps and the suffix of complete and unfinished ones.
    static constexpr const char* kDumpPrefix = "crash-";
    static constexpr const char* kDumpExtension = ".dmp";
    static constexpr const char* kPartialExtension = ".partial";

    const std::string& directory() const { return m_directory; }

private:
    CrashHandler() = default;
    std::string m_directory;
};

}  // namespace engine
