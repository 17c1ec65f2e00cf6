// A writer for the one-line JSON objects of the event log.
#pragma once

#include <string>
#include <string_view>

/// `text` as a JSON string literal, quotes included; invalid UTF-8 becomes U+FFFD.
std::string jsonString(std::string_view text);
/// `value` with at most `decimals` decimals, trailing zeros dropped; null when not finite.
std::string jsonNumber(double value, int decimals = 3);

/// Builds one JSON object, keys in the order they are added.
class JsonObject {
public:
    /// A string member.
    JsonObject& text(std::string_view key, std::string_view value);
    /// A true or false member.
    JsonObject& flag(std::string_view key, bool value);
    /// A whole-number member.
    JsonObject& integer(std::string_view key, long long value);
    /// A number with at most `decimals` decimals.
    JsonObject& number(std::string_view key, double value, int decimals = 3);
    /// A value already written as JSON (arrays, nested objects, fixed-width numbers).
    JsonObject& raw(std::string_view key, std::string_view json);
    /// The object, braces included.
    std::string str() const { return body_ + "}"; }

private:
    void key(std::string_view name);
    std::string body_ = "{";
};
