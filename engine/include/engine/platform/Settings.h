// Persistent settings by key, on/off, whole numbers, dates or short words, kept in "settings.txt"
// (one `key=true|false`, `key=42`, `key=2025-03-14` or `key=de` a line) in the settings directory. Every change
// is saved at once and atomically: a crash leaves the old or the new file, never a broken one.
// Copies of the program running at once take turns through a lock file beside it, and each save
// keeps what the others saved. Hand-edited files may have spaces around '=', true/false in any
// case and a byte order mark; a file that cannot be read is moved aside (kept to be looked at
// later) and its settings fall back to their defaults.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <variant>

#include "engine/platform/Calendar.h"

namespace engine {

class Settings {
public:
    /// The process-wide settings.
    static Settings& instance();

    /// Where settings.txt lives; "" means $XDG_CONFIG_HOME/playroom, else ~/.config/playroom.
    /// Forgets what was read; the next access reads the file there.
    void setDirectory(const std::string& dir);
    /// The directory in use (made on the first save, with any missing parents).
    std::string directory() const;

    /// The stored value, or `defaultValue` for a key never written.
    bool getBool(const std::string& key, bool defaultValue) const;
    /// Stores and saves the value, together with what other copies saved meanwhile; keys use
    /// only [A-Za-z0-9_.-]. A failed save keeps the value for this run.
    void setBool(const std::string& key, bool value);
    /// The stored whole number, or `defaultValue` for a key never written (or, with a log
    /// line, one that holds true/false).
    int getInt(const std::string& key, int defaultValue) const;
    /// Stores and saves a whole number, as setBool does.
    void setInt(const std::string& key, int value);
    /// The stored date, or `defaultValue` for a key never written (or, with a log line, one
    /// that holds something else).
    Date getDate(const std::string& key, Date defaultValue) const;
    /// Stores and saves a date, as setBool does.
    void setDate(const std::string& key, Date value);
    /// The stored word, or `defaultValue` for a key never written (or, with a log line, one that
    /// holds something else).
    std::string getWord(const std::string& key, const std::string& defaultValue) const;
    /// Stores and saves a word of a-z, _ and - starting with a letter (as setBool does); anything
    /// else is refused.
    void setWord(const std::string& key, const std::string& value);
    /// Reads the file again (as a restart would).
    void reload();

    /// Told of every accepted setBool.
    void setListener(std::function<void(const std::string& key, bool value)> listener);
    /// Told of every accepted setInt.
    void setIntListener(std::function<void(const std::string& key, int value)> listener);

    /// Told of every accepted setWord.
    void setWordListener(std::function<void(const std::string& key, const std::string& value)> listener);

    /// True when `key` may be stored.
    static bool isValidKey(const std::string& key);

    /// True when `word` may be stored as a word.
    static bool isValidWord(const std::string& word);

    /// A stored value: on/off, a whole number, a date or a word.
    using Value = std::variant<bool, int, Date, std::string>;

private:
    Settings() = default;
    void ensureLoaded() const;
    void load() const;
    bool store(const std::string& key, Value value);
    void save(const std::string& key, Value value);
    std::string filePath() const;

    std::string directory_;  // "" = the default place
    // Read on first use, so that choosing a directory first never touches the default one.
    mutable bool loaded_ = false;
    mutable std::map<std::string, Value> values_;
    std::function<void(const std::string&, bool)> listener_;
    std::function<void(const std::string&, int)> intListener_;
    std::function<void(const std::string&, const std::string&)> wordListener_;
};

}  // namespace engine
