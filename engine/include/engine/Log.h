#pragma once
// The log and the message box. Both go through replaceable handlers so that tests can read what
// was said and hosts can show it their own way (stderr by default; the desktop shows a dialog).

#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Info, Error };

// printf-style; one line per call, no trailing newline needed.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(LogLevel, const std::string& line)>;
// Replaces the sink (an empty function restores the default: stderr). Returns the previous one.
LogSink setLogSink(LogSink sink);
// Lines logged with logError since start (hosts report it in their summary).
int errorLineCount();

using MessageBoxHandler = std::function<void(const std::string& title, const std::string& text)>;
// Shows a message box; never blocks the frame loop in tests or headless runs.
void messageBox(const std::string& title, const std::string& text);
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

}  // namespace engine
