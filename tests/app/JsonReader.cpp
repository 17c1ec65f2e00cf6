/*
 * Parses JSON text into a JsonValue tree by recursive descent. parseJson starts a Reader at the
 * first character; `value` looks at one character to choose a parser, and arrays and objects call
 * `value` again for their items. The position is shared by all of them and moves only forward, so
 * the first false ends the whole parse and no other reading is tried.
 */
#include "JsonReader.h"

#include <cctype>
#include <charconv>

namespace {

// The methods return false when the text does not fit, and may then leave the output half filled;
// parseJson drops it in that case. The text is viewed, not copied, so it must outlive the reader,
// while the strings stored in the result are copies.
class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {}

    bool value(JsonValue* out) {
        space();
        if (i_ >= s_.size()) return false;
        const char c = s_[i_];
        if (c == '{') return object(out);
        if (c == '[') return array(out);
        if (c == '"') {
            out->type = JsonValue::Type::String;
            return string(&out->string);
        }
        if (word("true")) return out->type = JsonValue::Type::Bool, out->boolean = true, true;
        if (word("false")) return out->type = JsonValue::Type::Bool, out->boolean = false, true;
        if (word("null")) return out->type = JsonValue::Type::Null, true;
        // Whatever is left must be a number, and `number` refuses anything that does not start
        // with a digit or a minus.
        return number(out);
    }
    bool atEnd() {
        space();
        return i_ == s_.size();
    }

private:
    void space() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
    }
    // Skips spaces even when the character is not there, but takes the character only on a match,
    // so it can also be used to test for an optional one.
    bool eat(char c) {
        space();
        if (i_ < s_.size() && s_[i_] == c) return ++i_, true;
        return false;
    }
    // Does not check what follows: in "truex" the word matches, and the "x" is then refused by the
    // caller, which expects a comma, a bracket or the end.
    bool word(std::string_view w) {
        if (s_.substr(i_, w.size()) != w) return false;
        i_ += w.size();
        return true;
    }
    // Collects every character a number could contain, then requires from_chars to use them all.
    // So "1-2" is collected whole, but conversion stops after the 1 and it fails. A number too
    // large for the type fails as well.
    bool number(JsonValue* out) {
        const size_t start = i_;
        if (i_ < s_.size() && s_[i_] == '-') ++i_;
        if (i_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[i_]))) return false;
        // JSON allows no leading zeros.
        if (s_[i_] == '0' && i_ + 1 < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_ + 1])))
            return false;
        while (i_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[i_])) || s_[i_] == '.' ||
                                  s_[i_] == 'e' || s_[i_] == 'E' || s_[i_] == '+' || s_[i_] == '-')) {
            ++i_;
        }
        const auto [ptr, ec] = std::from_chars(s_.data() + start, s_.data() + i_, out->number);
        out->type = JsonValue::Type::Number;
        return ec == std::errc() && ptr == s_.data() + i_;
    }
    // Takes codes of up to four hex digits, so three bytes are enough. 0xe9 becomes c3 a9, and
    // 0x20ac becomes e2 82 ac.
    static void appendUtf8(unsigned code, std::string* out) {
        if (code < 0x80) {
            *out += static_cast<char>(code);
        } else if (code < 0x800) {
            *out += static_cast<char>(0xc0 | (code >> 6));
            *out += static_cast<char>(0x80 | (code & 0x3f));
        } else {
            *out += static_cast<char>(0xe0 | (code >> 12));
            *out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
            *out += static_cast<char>(0x80 | (code & 0x3f));
        }
    }
    bool string(std::string* out) {
        if (!eat('"')) return false;
        while (i_ < s_.size()) {
            // Unsigned matters for the control character check below: as a signed char, a UTF-8
            // byte of 0x80 or more would be negative and be refused as if it were below 0x20.
            const unsigned char c = static_cast<unsigned char>(s_[i_++]);
            if (c == '"') return true;
            if (c < 0x20) return false;
            if (c != '\\') {
                *out += static_cast<char>(c);
                continue;
            }
            if (i_ >= s_.size()) return false;
            const char e = s_[i_++];
            switch (e) {
                case '"':
                    *out += '"';
                    break;
                case '\\':
                    *out += '\\';
                    break;
                case '/':
                    *out += '/';
                    break;
                case 'b':
                    *out += '\b';
                    break;
                case 'f':
                    *out += '\f';
                    break;
                case 'n':
                    *out += '\n';
                    break;
                case 'r':
                    *out += '\r';
                    break;
                case 't':
                    *out += '\t';
                    break;
                case 'u': {
                    unsigned code = 0;
                    // Checked before pointers four places ahead are formed.
                    if (i_ + 4 > s_.size()) return false;
                    const auto [ptr, ec] = std::from_chars(s_.data() + i_, s_.data() + i_ + 4, code, 16);
                    // Fewer than four hex digits stop the conversion early, as in "12g4", and the
                    // end pointer shows it.
                    if (ec != std::errc() || ptr != s_.data() + i_ + 4) return false;
                    i_ += 4;
                    appendUtf8(code, out);
                    break;
                }
                default:
                    return false;
            }
        }
        // The text ran out before the closing quote.
        return false;
    }
    // `value` has already seen the bracket, so the first `eat` cannot fail. After a comma another
    // item is required, so "[1,]" is refused: `value` finds the bracket, and that is not a number.
    bool array(JsonValue* out) {
        out->type = JsonValue::Type::Array;
        eat('[');
        if (eat(']')) return true;
        do {
            JsonValue item;
            if (!value(&item)) return false;
            out->array.push_back(std::move(item));
        } while (eat(','));
        return eat(']');
    }
    bool object(JsonValue* out) {
        out->type = JsonValue::Type::Object;
        eat('{');
        if (eat('}')) return true;
        do {
            std::string key;
            space();
            if (!string(&key) || !eat(':')) return false;
            JsonValue item;
            if (!value(&item)) return false;
            // Members stay in text order and a repeated key is kept twice; `find` then returns the
            // first.
            out->object.push_back({std::move(key), std::move(item)});
        } while (eat(','));
        return eat('}');
    }

    std::string_view s_;
    size_t i_ = 0;
};

}  // namespace

// The pointer is into this value and holds until its members change. A value that is not an object
// has no members here, so the answer is null.
const JsonValue* JsonValue::find(const std::string& key) const {
    for (const auto& [k, v] : object) {
        if (k == key) return &v;
    }
    return nullptr;
}

std::vector<std::string> JsonValue::keys() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : object) out.push_back(k);
    return out;
}

// Spaces around the value are fine, but anything else after it is not: "1 2" gives nothing, and
// neither does an empty text.
std::optional<JsonValue> parseJson(std::string_view text) {
    Reader reader(text);
    JsonValue value;
    if (!reader.value(&value) || !reader.atEnd()) return std::nullopt;
    return value;
}
