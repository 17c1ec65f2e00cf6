/*
 * Formats printf-style messages into one string and hands it to the installed sink, or to stderr
 * when there is none. log and logDebug differ just in the level they pass to write. A sink
 * receives messages of either level; the printed level filters the stderr path alone.
 */
#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>

namespace engine {

namespace {

std::function<void(const std::string&)>& sink() {
    static std::function<void(const std::string&)> s;
    return s;
}

LogLevel& printed() {
    static LogLevel level = LogLevel::Warning;
    return level;
}

void write(LogLevel level, const char* format, va_list args) {
    // Measuring uses up a va_list, so it works on a copy and args stays fresh for the real
    // formatting.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(line.data(), line.size() + 1, format, args);

    if (sink()) {
        sink()(line);
    } else if (level >= printed()) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(LogLevel::Warning, format, args);
    va_end(args);
}

void logDebug(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(LogLevel::Debug, format, args);
    va_end(args);
}

void setPrintedLogLevel(LogLevel lowest) { printed() = lowest; }

LogLevel printedLogLevel() { return printed(); }

void setLogSink(std::function<void(const std::string&)> s) { sink() = std::move(s); }

std::string escapedForLog(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        // A newline becomes \x0a and the byte 0xe9 becomes \xe9; hex holds those four characters
        // and the terminator.
        if (c < 0x20 || c > 0x7e) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace engine
