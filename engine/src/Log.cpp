#include "engine/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {

namespace {

// The crash-report thread may log too, so the sink is guarded. Recursive: a sink may log itself.
std::recursive_mutex& logMutex() {
    static std::recursive_mutex m;
    return m;
}

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

MessageBoxHandler& currentMessageBoxHandler() {
    static MessageBoxHandler handler;
    return handler;
}

std::atomic<int> g_errorLines{0};

std::string formatLine(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    char small[512];
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    std::string line;
    if (n < 0) {
        line = format;
    } else if (static_cast<size_t>(n) < sizeof small) {
        line.assign(small, static_cast<size_t>(n));
    } else {
        std::vector<char> big(static_cast<size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), format, args);
        line.assign(big.data(), static_cast<size_t>(n));
    }
    // One line per call: a trailing newline from the caller would only make an empty line.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

void emit(LogLevel level, const std::string& line) {
    if (level == LogLevel::Error) ++g_errorLines;
    std::lock_guard<std::recursive_mutex> lock(logMutex());
    const LogSink& sink = currentSink();
    if (sink) {
        sink(level, line);
    } else {
        std::fprintf(stderr, "%s%s\n", level == LogLevel::Error ? "error: " : "", line.c_str());
        std::fflush(stderr);
    }
}

}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = formatLine(format, args);
    va_end(args);
    emit(LogLevel::Info, line);
}

void logError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = formatLine(format, args);
    va_end(args);
    emit(LogLevel::Error, line);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::recursive_mutex> lock(logMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

int errorLineCount() {
    return g_errorLines.load();
}

void messageBox(const std::string& title, const std::string& text) {
    MessageBoxHandler handler;
    {
        std::lock_guard<std::recursive_mutex> lock(logMutex());
        handler = currentMessageBoxHandler();
    }
    if (handler) {
        handler(title, text);
    } else {
        // Nobody can click a box in a headless or test run: say it in the log and carry on.
        log("[messagebox] %s: %s", title.c_str(), text.c_str());
    }
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard<std::recursive_mutex> lock(logMutex());
    MessageBoxHandler previous = std::move(currentMessageBoxHandler());
    currentMessageBoxHandler() = std::move(handler);
    return previous;
}

}  // namespace engine
