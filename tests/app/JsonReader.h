// A small JSON reader for checking the event log: values keep their keys in order.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct JsonMember;

struct JsonValue {
    enum class Type { Null, Bool, Number, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<JsonValue> array;
    std::vector<JsonMember> object;  // a vector may hold a type still incomplete here; a pair may not

    /// The member `key` of an object, or null when absent.
    const JsonValue* find(const std::string& key) const;
    /// The keys of an object, in order.
    std::vector<std::string> keys() const;
};

struct JsonMember {
    std::string key;
    JsonValue value;
};

/// The one JSON value that makes up the whole of `text`, or nullopt when it is not well formed.
std::optional<JsonValue> parseJson(std::string_view text);
