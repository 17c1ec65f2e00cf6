// The engine's log: printf-style lines to stderr, or to a sink set by tests.
#pragma once

#include <functional>
#include <string>

namespace engine {

/// Writes one formatted line (no trailing newline needed).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Replaces where lines go; an empty function restores stderr.
void setLogSink(std::function<void(const std::string& line)> sink);

}  // namespace engine
