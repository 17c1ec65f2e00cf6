// The content manifest: one line per content file the screens ask for, with the recipe the
// generator makes it from. Shared by the generator and the content checks.
//
// A line is PATH SCREENS RECIPE..., fields split by blanks, values quoted when they hold
// blanks ("\n" in a quoted value is a line break); a '#' that starts a field starts a comment.
//   picture  scene01/sun.png        Scene01  150x150 sun face=smile caption="..."
//   sound    sounds/scene01/bgm.mp3 Scene01  tune use=loop notes="..." caption="..."
//   file     adscene/links.txt      AdScene  copy from=store_links.txt caption="..."
#pragma once

#include <istream>
#include <map>
#include <string>
#include <vector>

namespace content {

enum class Kind { Picture, Sound, File };

struct Entry {
    std::string path;                  // as the code names it
    std::vector<std::string> screens;  // screen classes that ask for it
    Kind kind = Kind::Picture;
    float width = 0;  // pictures: design points
    float height = 0;
    std::string recipe;  // picture shape, sound kind ("voice", "tune", "effect") or "copy"
    std::map<std::string, std::string> settings;  // key=value pairs after the recipe
    std::string language;                         // "" for English, else the language folder's code
    std::string text;                             // the line's fields as written, for change detection
    int line = 0;                                 // 1-based line in the manifest

    /// The setting `key`, or `fallback` when absent.
    std::string get(const std::string& key, const std::string& fallback = "") const;
    /// The setting `key` as a number, or `fallback` when absent or not a number.
    float number(const std::string& key, float fallback = 0) const;
    bool has(const std::string& key) const { return settings.count(key) > 0; }
    /// True when `screen` is one of the entry's screens.
    bool usedBy(const std::string& screen) const;
};

struct Manifest {
    std::vector<Entry> entries;
    std::vector<std::string> errors;  // "line N: problem", empty when the manifest is good

    /// The entry for `path`, or null.
    const Entry* find(const std::string& path) const;
};

/// Parses a whole manifest; problems go to `errors`, good lines still become entries.
Manifest parseManifest(std::istream& in);
Manifest parseManifest(const std::string& text);
/// Reads and parses the manifest file at `file`; an unreadable file is one error.
Manifest loadManifest(const std::string& file);

/// The languages besides English: each entry with words has a text.CODE= for every one of them.
inline constexpr const char* kTranslations[] = {"de", "es", "fr", "it", "pt"};

/// The languages an entry with words lacks a text.CODE= for ("de fr"), "" when none (or when
/// it has no words to translate).
std::string missingLanguages(const Entry& entry);
/// The entries each language has of its own: for every entry with words to translate, a copy
/// per language whose text= is that language's column.
std::vector<Entry> languageEntries(const Manifest& manifest);
/// The name an entry goes by in the pack's record: its path, under lang/CODE/ for a language.
std::string recordName(const Entry& entry);

/// The pack's list of the files that carry words, one path a line as the code names them: the
/// entries with a text= that is to be translated (translate=no: the same in every language).
std::string wordList(const Manifest& manifest);

/// Where an entry lands inside the pack for the given picture scale (1 or 2); sounds and
/// files ignore the scale. A language's entries land in lang/CODE/ the same way.
std::string packPath(const Entry& entry, int scale);

/// Pixel size of a picture side of `points` design points at `scale`.
int pixels(float points, int scale);

}  // namespace content
