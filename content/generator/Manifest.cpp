/*
 * Turns manifest text into checked entries, and works out from an entry where its output lies and
 * what it is recorded as. Each line is split into fields and then parsed into one Entry; a problem
 * is noted with its line number and reading goes on, so one pass reports every bad line. The
 * remaining functions read the finished entries: they look for missing translations, make one copy
 * per language and build names. Nothing here keeps state between calls.
 */
#include "content/generator/Manifest.h"

#include <cmath>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "engine/core/Number.h"

namespace content {

namespace {

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The range is checked after narrowing, because a value that fits a double can still overflow a
// float.
std::optional<float> toNumber(const std::string& text) {
    const std::optional<double> value = engine::parseNumber(text);
    if (!value || !std::isfinite(static_cast<float>(*value))) return std::nullopt;
    return static_cast<float>(*value);
}

/// Splits a line into fields; quotes group blanks, "\n" and "\"" are escapes inside quotes,
/// and a '#' that starts a field starts a comment. Returns false on an unterminated quote.
bool splitFields(const std::string& line, std::vector<std::string>* fields) {
    std::string field;
    bool inField = false, quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '\\' && i + 1 < line.size()) {
                const char next = line[++i];
                // Only n is special after a backslash; any other character stands for itself.
                // Outside quotes a backslash is plain text.
                field += next == 'n' ? '\n' : next;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            // Quotes may open in the middle of a field, so caption="two words" stays one field.
            // Setting inField here also lets a bare "" count as an empty field.
            quoted = inField = true;
        } else if (c == '#' && !inField) {
            // Only reached between fields, so the # in a setting like ink=#ff0000 is kept.
            break;
        } else if (c == ' ' || c == '\t') {
            if (inField) fields->push_back(field);
            field.clear();
            inField = false;
        } else {
            field += c;
            inField = true;
        }
    }
    if (quoted) return false;
    if (inField) fields->push_back(field);
    return true;
}

std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        // Empty items are dropped: "A,,B" gives two names, and "," gives none, which parseEntry
        // reports as no screen named.
        if (!item.empty()) out.push_back(item);
    }
    return out;
}

/// Reads "WxH"; false when it is not two positive numbers.
bool parseSize(const std::string& text, float* w, float* h) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto a = toNumber(text.substr(0, x));
    auto b = toNumber(text.substr(x + 1));
    if (!a || !b || *a <= 0 || *b <= 0) return false;
    *w = *a;
    *h = *b;
    return true;
}

/// Fills `entry` from the fields of one line; returns the problem, "" when none.
std::string parseEntry(const std::vector<std::string>& f, Entry* entry) {
    if (f.size() < 3) return "needs PATH SCREENS RECIPE";
    entry->path = f[0];
    entry->screens = splitList(f[1]);
    if (entry->screens.empty()) return "no screen named";
    // Index of the first key=value field. A picture has its size before the shape, so its settings
    // start at 4; the other kinds start at 3.
    size_t next = 2;
    if (endsWith(entry->path, ".png")) {
        entry->kind = Kind::Picture;
        if (!parseSize(f[2], &entry->width, &entry->height)) return "bad size '" + f[2] + "' (want WxH)";
        if (f.size() < 4) return "a picture needs a shape after its size";
        entry->recipe = f[3];
        next = 4;
    } else if (endsWith(entry->path, ".mp3")) {
        entry->kind = Kind::Sound;
        if (entry->path.rfind("sounds/", 0) != 0) return "a sound lives under sounds/";
        entry->recipe = f[2];
        next = 3;
    } else {
        entry->kind = Kind::File;
        entry->recipe = f[2];
        next = 3;
    }
    for (size_t i = next; i < f.size(); ++i) {
        // The first = splits the field, so a value may itself contain =. An empty key is refused,
        // an empty value is not.
        const size_t eq = f[i].find('=');
        if (eq == std::string::npos || eq == 0) return "setting '" + f[i] + "' is not key=value";
        const std::string key = f[i].substr(0, eq);
        if (entry->settings.count(key)) return "setting '" + key + "' given twice";
        entry->settings[key] = f[i].substr(eq + 1);
    }
    if (entry->get("caption").empty()) return "no caption";
    return "";
}

}  // namespace

std::string Entry::get(const std::string& key, const std::string& fallback) const {
    auto it = settings.find(key);
    return it == settings.end() ? fallback : it->second;
}

float Entry::number(const std::string& key, float fallback) const {
    auto it = settings.find(key);
    if (it == settings.end()) return fallback;
    return toNumber(it->second).value_or(fallback);
}

bool Entry::usedBy(const std::string& screen) const {
    for (const std::string& s : screens) {
        if (s == screen) return true;
    }
    return false;
}

const Entry* Manifest::find(const std::string& path) const {
    for (const Entry& e : entries) {
        if (e.path == path) return &e;
    }
    return nullptr;
}

Manifest parseManifest(std::istream& in) {
    Manifest manifest;
    std::set<std::string> seen;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before blank and comment lines are skipped, so reported numbers match the file.
        ++number;
        std::vector<std::string> fields;
        if (!splitFields(line, &fields)) {
            manifest.errors.push_back("line " + std::to_string(number) + ": unterminated quote");
            continue;
        }
        if (fields.empty()) continue;
        Entry entry;
        entry.line = number;
        // The separator keeps field borders in the text, so "a b" and a b differ. The generator
        // hashes this text: a changed field remakes the output, while changed spacing or comments
        // do not.
        for (const std::string& field : fields) entry.text += field + '\x1f';
        if (std::string problem = parseEntry(fields, &entry); !problem.empty()) {
            manifest.errors.push_back("line " + std::to_string(number) + ": " + problem);
            continue;
        }
        // Reached only by lines that parsed, so the first good line keeps a path and later ones
        // become errors.
        if (!seen.insert(entry.path).second) {
            manifest.errors.push_back("line " + std::to_string(number) + ": " + entry.path + " listed twice");
            continue;
        }
        manifest.entries.push_back(std::move(entry));
    }
    return manifest;
}

Manifest parseManifest(const std::string& text) {
    std::istringstream in(text);
    return parseManifest(in);
}

Manifest loadManifest(const std::string& file) {
    std::ifstream in(file);
    if (!in) {
        Manifest manifest;
        manifest.errors.push_back("cannot read " + file);
        return manifest;
    }
    return parseManifest(in);
}

std::string missingLanguages(const Entry& e) {
    std::string missing;
    if (!e.has("text") || e.get("translate") == "no") return missing;
    for (const char* code : kTranslations) {
        // An empty text.CODE= counts as missing, just like an absent one.
        if (e.get(std::string("text.") + code).empty())
            missing += (missing.empty() ? "" : " ") + std::string(code);
    }
    return missing;
}

std::vector<Entry> languageEntries(const Manifest& manifest) {
    std::vector<Entry> out;
    for (const Entry& e : manifest.entries) {
        if (!e.has("text") || e.get("translate") == "no") continue;
        for (const char* code : kTranslations) {
            Entry own = e;
            own.language = code;
            own.settings["text"] = e.get(std::string("text.") + code);
            for (const char* other : kTranslations) own.settings.erase(std::string("text.") + other);
            // Gives each language its own hash. As e.text holds every column, changing one
            // translation remakes the entry in all languages.
            own.text = e.text + " language=" + code;
            out.push_back(std::move(own));
        }
    }
    return out;
}

// The generator takes this lang/CODE/ form apart again to delete the outputs of entries that are
// gone, so both must change together.
std::string recordName(const Entry& entry) {
    return entry.language.empty() ? entry.path : "lang/" + entry.language + "/" + entry.path;
}

std::string wordList(const Manifest& manifest) {
    std::string list = "# the files with words: each language's folder beside this one has its own\n";
    for (const Entry& e : manifest.entries) {
        if (e.has("text") && e.get("translate") != "no") list += e.path + "\n";
    }
    return list;
}

// The language folder comes before the scale folder: German scene01/sun.png at scale 2 becomes
// lang/de/images-ipadhd/scene01/sun.png. Any scale other than 2 gives images-ipad.
std::string packPath(const Entry& entry, int scale) {
    const std::string root = entry.language.empty() ? "" : "lang/" + entry.language + "/";
    if (entry.kind != Kind::Picture) return root + entry.path;
    return root + (scale == 2 ? "images-ipadhd/" : "images-ipad/") + entry.path;
}

int pixels(float points, int scale) {
    return static_cast<int>(std::lround(points * static_cast<float>(scale)));
}

}  // namespace content
