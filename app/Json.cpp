/*
 * Builds JSON text piece by piece. JsonObject keeps an object without its closing brace in body_;
 * each adder has key() write the comma and the name, then appends its value. Strings and names go
 * through jsonString, which escapes them, and decimal numbers through jsonNumber. raw() appends
 * its text unchecked, so the caller must pass valid JSON, and names are not checked for
 * duplicates.
 */
#include "app/Json.h"

#include <cmath>
#include <cstdio>

namespace {

/// Length of the valid UTF-8 sequence starting at `i`, or 0 when it is not one.
size_t utf8SequenceLength(std::string_view s, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    size_t length = 0;
    unsigned min = 0;
    unsigned code = 0;
    if (lead < 0x80) return 1;
    // 0xc0 and 0xc1 could only begin overlong forms, and 0xf5 and up only code points past
    // U+10FFFF, so these ranges leave them out.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2, min = 0x80, code = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3, min = 0x800, code = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4, min = 0x10000, code = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid; this also keeps the loop below from
    // reading past the end.
    if (i + length > s.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80) return 0;
        // Each following byte adds six bits: e2 82 ac gives 0x2, then 0x82, then 0x20ac.
        code = (code << 6) | (byte(i + k) & 0x3f);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not valid UTF-8.
    if (code < min || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff) return 0;
    return length;
}

}  // namespace

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size();) {
        // Unsigned, because bytes from 0x80 up would be negative where char is signed and would
        // pass for control characters below.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", c);
                    out += escape;
                } else if (const size_t n = utf8SequenceLength(text, i); n > 0) {
                    out.append(text.substr(i, n));
                    i += n;
                    // Skips the ++i after the switch, as i already stands past the whole sequence.
                    continue;
                } else {
                    // Only one byte is used up, so reading resumes at the next: a text ending in
                    // e2 82 gets two replacements.
                    out += "\\ufffd";
                }
        }
        ++i;
    }
    return out + "\"";
}

std::string jsonNumber(double value, int decimals) {
    if (!std::isfinite(value)) return "null";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string out = buffer;
    // Without a point the zeros count, so 100 with no decimals stays 100, while 2.500 becomes 2.5
    // and 3.000 becomes 3.
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0') out.pop_back();
        if (out.back() == '.') out.pop_back();
    }
    // Values that round to zero from below print as "-0".
    return out == "-0" ? std::string("0") : out;
}

JsonObject& JsonObject::text(std::string_view name, std::string_view value) {
    key(name);
    body_ += jsonString(value);
    return *this;
}

JsonObject& JsonObject::flag(std::string_view name, bool value) {
    key(name);
    body_ += value ? "true" : "false";
    return *this;
}

JsonObject& JsonObject::integer(std::string_view name, long long value) {
    key(name);
    body_ += std::to_string(value);
    return *this;
}

JsonObject& JsonObject::number(std::string_view name, double value, int decimals) {
    key(name);
    body_ += jsonNumber(value, decimals);
    return *this;
}

JsonObject& JsonObject::raw(std::string_view name, std::string_view json) {
    key(name);
    body_ += json;
    return *this;
}

void JsonObject::key(std::string_view name) {
    // body_ begins as a lone brace, so a size above 1 means a member is already there.
    if (body_.size() > 1) body_ += ',';
    body_ += jsonString(name);
    body_ += ':';
}
