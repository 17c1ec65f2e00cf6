#include "engine/platform/Settings.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr const char* kFileName = "settings.txt";
constexpr const char* kHeader = "# playroom settings: one key=true|false a line\n";
// Files holding whole numbers or dates say so; files of on/off values keep the header they
// always had.
constexpr const char* kHeaderWithNumbers =
    "# playroom settings: one key=true|false or key=whole number a line\n";
constexpr const char* kHeaderWithDates =
    "# playroom settings: one key=true|false, key=whole number or key=YYYY-MM-DD a line\n";
constexpr const char* kHeaderWithWords =
    "# playroom settings: one key=true|false, key=whole number, key=YYYY-MM-DD or key=word a line\n";
// Beside the file: every copy of the program takes this lock around reading and replacing it.
constexpr const char* kLockSuffix = ".lock";
// Each save writes "settings.txt.tmp-XXXXXX"; older versions wrote "settings.txt.tmp".
constexpr const char* kTempSuffix = ".tmp";
constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";
// Far more than a few switches need; a bigger file is not ours.
constexpr off_t kMaxFileBytes = 64 * 1024;
constexpr int kMaxAsideNames = 1000;

std::string defaultDirectory() {
    // Relative XDG paths are invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
        return std::string(xdg) + "/playroom";
    }
    if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
        return std::string(home) + "/.config/playroom";
    }
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] != '\0') {
        return std::string(pw->pw_dir) + "/.config/playroom";
    }
    return "";
}

/// `text` with every byte outside printable ASCII shown as '?', for one-line log messages.
std::string printable(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (c < 0x20 || c > 0x7e) c = '?';
    }
    return out;
}

std::string errorText() { return std::strerror(errno); }

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string lowercase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

/// An exclusive flock on `path` (made if missing) for as long as it lives.
class FileLock {
public:
    explicit FileLock(const std::string& path) {
        fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            problem_ = errorText();
            return;
        }
        while (flock(fd_, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            problem_ = errorText();
            close(fd_);
            fd_ = -1;
            return;
        }
    }
    ~FileLock() {
        if (fd_ >= 0) close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return fd_ >= 0; }
    const std::string& problem() const { return problem_; }

private:
    int fd_ = -1;
    std::string problem_;
};

using Values = std::map<std::string, Settings::Value>;

/// `text` as a whole number ("42", "-5", "+7"); nullopt when it is anything else or out of range.
std::optional<int> wholeNumber(const std::string& text) {
    const size_t start = !text.empty() && text[0] == '+' ? 1 : 0;
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data() + start, end, value);
    if (start == text.size() || ec != std::errc() || ptr != end) return std::nullopt;
    if (start == 1 && text[1] == '-') return std::nullopt;
    return value;
}

std::string valueText(const Settings::Value& value) {
    if (const int* number = std::get_if<int>(&value)) return std::to_string(*number);
    if (const Date* date = std::get_if<Date>(&value)) return date->text();
    if (const std::string* word = std::get_if<std::string>(&value)) return *word;
    return std::get<bool>(value) ? "true" : "false";
}

/// Parses the whole file; nullopt (with the reason) when any line is not ours.
std::optional<Values> parse(const std::string& text, std::string& problem) {
    // Our writer always puts the header first, so an empty file is a cut-off write.
    if (text.empty()) {
        problem = "empty file";
        return std::nullopt;
    }
    if (text.find('\0') != std::string::npos) {
        problem = "binary data";
        return std::nullopt;
    }
    Values values;
    // Editors may start the file with a byte order mark.
    size_t start = text.rfind(kByteOrderMark, 0) == 0 ? std::strlen(kByteOrderMark) : 0;
    for (int lineNumber = 1; start < text.size(); ++lineNumber) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Hand-edited files: "sound_on = FALSE" means what it says.
        line = trimmed(line);
        if (line.empty() || line[0] == '#') continue;

        const size_t eq = line.find('=');
        const std::string key = trimmed(line.substr(0, eq));
        if (eq == std::string::npos || !Settings::isValidKey(key)) {
            problem = "line " + std::to_string(lineNumber) + " is not key=value";
            return std::nullopt;
        }
        const std::string value = lowercase(trimmed(line.substr(eq + 1)));
        if (value == "true" || value == "false") {
            values[key] = value == "true";
        } else if (const std::optional<int> number = wholeNumber(value)) {
            values[key] = *number;
        } else if (const std::optional<Date> date = Date::fromText(value)) {
            values[key] = *date;
        } else if (Settings::isValidWord(value)) {
            values[key] = value;
        } else {
            problem = "line " + std::to_string(lineNumber) +
                      " has a value other than true, false, a whole number, a date or a word";
            return std::nullopt;
        }
    }
    return values;
}

/// Reads the settings file; nullopt when it does not exist, "" content plus `problem` when
/// it cannot be read.
std::optional<std::string> readFile(const std::string& path, std::string& problem) {
    // O_NONBLOCK: a FIFO planted in place of the file must not hang the start.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // ENOTDIR: a file where a parent directory should be, so there is no settings file.
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        problem = errorText();
        return std::string();
    }
    std::string text;
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        problem = errorText();
    } else if (S_ISDIR(st.st_mode)) {
        problem = "a directory";
    } else if (!S_ISREG(st.st_mode)) {
        problem = "not a regular file";
    } else if (st.st_size > kMaxFileBytes) {
        problem = "too large";
    } else {
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0) {
                text.append(buffer, static_cast<size_t>(n));
            } else if (n == 0) {
                break;
            } else if (errno != EINTR) {
                problem = errorText();
                break;
            }
        }
    }
    close(fd);
    if (!problem.empty()) text.clear();
    return text;
}

/// Renames `path` to the first free "path.corrupt-N"; returns the new name, or "" (with the
/// reason in `problem`).
std::string moveAside(const std::string& path, std::string& problem) {
    for (int n = 1; n <= kMaxAsideNames; ++n) {
        const std::string aside = path + ".corrupt-" + std::to_string(n);
        struct stat st {};
        if (lstat(aside.c_str(), &st) == 0) continue;
        if (errno != ENOENT) break;
        if (rename(path.c_str(), aside.c_str()) == 0) return aside;
        problem = errorText();
        return "";
    }
    problem = "no free name to keep it under";
    return "";
}

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

/// The settings in the file at `path`; nullopt with `problem` left "" when there is no file,
/// nullopt with the reason when it cannot be used.
std::optional<Values> readValues(const std::string& path, std::string& problem) {
    const std::optional<std::string> text = readFile(path, problem);
    if (!text || !problem.empty()) return std::nullopt;
    return parse(*text, problem);
}

/// Moves the unreadable file at `path` aside, with one log line saying why, what is used
/// `instead` and where the file went.
void setAside(const std::string& path, const std::string& problem, const char* instead) {
    // Kept under a new name so the next save cannot destroy what someone may want to look at.
    std::string asideProblem;
    const std::string aside = moveAside(path, asideProblem);
    if (!aside.empty()) {
        log("settings: %s unreadable (%s); %s, kept as %s", path.c_str(), problem.c_str(), instead,
            aside.c_str());
    } else {
        log("settings: %s unreadable (%s); %s, could not move it aside (%s)", path.c_str(), problem.c_str(),
            instead, asideProblem.c_str());
    }
}

/// Deletes the temporary files of saves cut short in `dir`; only while holding the lock, when
/// no other copy can be in the middle of one.
void removeLeftovers(const std::string& dir) {
    DIR* entries = opendir(dir.c_str());
    if (!entries) return;
    const std::string prefix = std::string(kFileName) + kTempSuffix;
    while (const dirent* entry = readdir(entries)) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0) {
            unlinkat(dirfd(entries), entry->d_name, 0);
        }
    }
    closedir(entries);
}

/// The mode open(path, O_CREAT, 0644) would give a new file under this process's umask.
mode_t newFileMode() {
    // The umask can only be read by setting it; nothing else in the program creates files.
    const mode_t mask = umask(0);
    umask(mask);
    return 0644 & ~mask;
}

}  // namespace

Settings& Settings::instance() {
    static Settings settings;
    return settings;
}

void Settings::setDirectory(const std::string& dir) {
    directory_ = dir;
    loaded_ = false;
    values_.clear();
}

std::string Settings::directory() const { return directory_.empty() ? defaultDirectory() : directory_; }

std::string Settings::filePath() const {
    const std::string dir = directory();
    return dir.empty() ? "" : dir + "/" + kFileName;
}

bool Settings::isValidKey(const std::string& key) {
    if (key.empty()) return false;
    for (char c : key) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '.' || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool Settings::getBool(const std::string& key, bool defaultValue) const {
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const bool* flag = std::get_if<bool>(&it->second)) return *flag;
    log("settings: %s holds something else where true or false belongs; using %s", key.c_str(),
        defaultValue ? "true" : "false");
    return defaultValue;
}

int Settings::getInt(const std::string& key, int defaultValue) const {
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const int* number = std::get_if<int>(&it->second)) return *number;
    log("settings: %s holds something else where a number belongs; using %d", key.c_str(), defaultValue);
    return defaultValue;
}

Date Settings::getDate(const std::string& key, Date defaultValue) const {
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const Date* date = std::get_if<Date>(&it->second)) return *date;
    log("settings: %s holds something else where a date belongs; using %s", key.c_str(),
        defaultValue.text().c_str());
    return defaultValue;
}

std::string Settings::getWord(const std::string& key, const std::string& defaultValue) const {
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const std::string* word = std::get_if<std::string>(&it->second)) return *word;
    log("settings: %s holds something else where a word belongs; using \"%s\"", key.c_str(),
        defaultValue.c_str());
    return defaultValue;
}

bool Settings::isValidWord(const std::string& word) {
    // Lowercase letters first: the file is read case-blind, and a number or a date never
    // passes for a word. true and false read back as on/off.
    if (word.empty() || word[0] < 'a' || word[0] > 'z' || word == "true" || word == "false") return false;
    return std::all_of(word.begin(), word.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || c == '_' || c == '-'; });
}

void Settings::setWord(const std::string& key, const std::string& value) {
    if (!isValidWord(value)) {
        log("settings: refused %s=\"%s\" (a word is a-z _ -, from a letter)", key.c_str(),
            printable(value).c_str());
        return;
    }
    if (store(key, value) && wordListener_) wordListener_(key, value);
}

void Settings::setWordListener(std::function<void(const std::string&, const std::string&)> listener) {
    wordListener_ = std::move(listener);
}

void Settings::setBool(const std::string& key, bool value) {
    if (store(key, value) && listener_) listener_(key, value);
}

void Settings::setInt(const std::string& key, int value) {
    if (store(key, value) && intListener_) intListener_(key, value);
}

void Settings::setDate(const std::string& key, Date value) { store(key, value); }

bool Settings::store(const std::string& key, Value value) {
    if (!isValidKey(key)) {
        log("settings: refused key \"%s\" (only A-Z a-z 0-9 _ . - allowed)", printable(key).c_str());
        return false;
    }
    ensureLoaded();
    values_[key] = value;
    save(key, value);
    return true;
}

void Settings::reload() {
    loaded_ = false;
    ensureLoaded();
}

void Settings::setListener(std::function<void(const std::string&, bool)> listener) {
    listener_ = std::move(listener);
}

void Settings::setIntListener(std::function<void(const std::string&, int)> listener) {
    intListener_ = std::move(listener);
}

void Settings::ensureLoaded() const {
    if (!loaded_) load();
}

void Settings::load() const {
    loaded_ = true;
    values_.clear();
    const std::string path = filePath();
    if (path.empty()) return;

    std::string problem;
    if (auto values = readValues(path, problem)) {
        values_ = std::move(*values);
        return;
    }
    if (problem.empty()) return;  // first start
    // Decide on a fresh read under the lock: another copy may have just saved a good file over
    // the broken one, and that one must not be moved aside.
    const FileLock lock(path + kLockSuffix);
    problem.clear();
    if (auto values = readValues(path, problem)) {
        values_ = std::move(*values);
    } else if (!problem.empty()) {
        setAside(path, problem, "using defaults");
    }
}

void Settings::save(const std::string& key, Value value) {
    const std::string dir = directory();
    if (dir.empty()) {
        log("settings: no home directory; settings kept for this run only");
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        log("settings: cannot create %s (%s); settings kept for this run only", dir.c_str(),
            ec.message().c_str());
        return;
    }

    const std::string path = filePath();
    const FileLock lock(path + kLockSuffix);
    if (!lock.held()) {
        log("settings: cannot lock %s%s (%s); saving without it", path.c_str(), kLockSuffix,
            lock.problem().c_str());
    }
    // Another copy of the program may have saved since this one read the file: keep its values.
    std::string problem;
    if (auto current = readValues(path, problem)) {
        for (const auto& [k, v] : *current) values_[k] = v;
        values_[key] = value;
    } else if (!problem.empty()) {
        setAside(path, problem, "saving this run's settings");
    }
    if (lock.held()) removeLeftovers(dir);

    const auto holding = [this](auto kind) {
        return std::any_of(values_.begin(), values_.end(), [](const auto& entry) {
            return std::holds_alternative<decltype(kind)>(entry.second);
        });
    };
    std::string text = holding(std::string{}) ? kHeaderWithWords
                       : holding(Date{})      ? kHeaderWithDates
                       : holding(0)           ? kHeaderWithNumbers
                                              : kHeader;
    for (const auto& [k, v] : values_) text += k + "=" + valueText(v) + "\n";

    // Write a complete copy of its own next to the file, make it durable, then swap it in with
    // one rename: a crash at any point leaves either the old or the new file, and a reader
    // never sees a file that is still being written.
    std::string tmp = path + kTempSuffix + "-XXXXXX";
    const int fd = mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        log("settings: cannot write %s (%s); settings kept for this run only", tmp.c_str(),
            errorText().c_str());
        return;
    }
    bool ok = fchmod(fd, newFileMode()) == 0 && writeAll(fd, text) && fsync(fd) == 0;
    problem = ok ? "" : errorText();
    if (close(fd) != 0 && ok) {
        ok = false;
        problem = errorText();
    }
    if (ok && rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        problem = errorText();
    }
    if (!ok) {
        unlink(tmp.c_str());
        log("settings: cannot save %s (%s); settings kept for this run only", path.c_str(), problem.c_str());
        return;
    }

    // The rename itself is only durable once the directory is synced.
    const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0 || fsync(dirFd) != 0) {
        log("settings: saved %s but could not sync its directory (%s)", path.c_str(), errorText().c_str());
    }
    if (dirFd >= 0) close(dirFd);
}

}  // namespace engine
