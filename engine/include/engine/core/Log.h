// The engine's log: printf-style lines to stderr, or to a sink set by tests. Debug lines trace
// what the app does step by step and are printed only when asked for; warnings report a fault
// the app survived (a missing picture, an unreadable file) and are always printed. A sink gets
// every line, whatever its level.
#pragma once

#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug, Warning };

/// Writes one warning line (no trailing newline needed); always printed.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Writes one debug line; printed only when the printed level is Debug.
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Sets the lowest level printed to stderr (Warning unless set); the sink is not filtered.
void setPrintedLogLevel(LogLevel lowest);
/// The lowest level printed to stderr.
LogLevel printedLogLevel();
/// Replaces where lines go; an empty function restores stderr.
void setLogSink(std::function<void(const std::string& line)> sink);
/// `text` with every byte outside printable ASCII written as \xNN, so outside input logged
/// stays one readable line.
std::string escapedForLog(const std::string& text);

}  // namespace engine
