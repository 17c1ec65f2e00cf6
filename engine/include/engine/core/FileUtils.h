// The content search list: relative paths resolve against each search directory in order,
// then against the content root itself. First match wins. A language root (such as "lang/de")
// is searched the same way before them; a file it lacks comes from the root's own (English)
// files, logged once. Pictures the search list lacks may be taken from a fallback set of
// pictures authored at another content scale.
#pragma once

#include <functional>
#include <string>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& instance();

    /// Directory every search path is relative to (default: the working directory).
    void setContentRoot(const std::string& root);
    const std::string& contentRoot() const { return root_; }
    /// Replaces the search directories (relative to the root); the root is always tried last.
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    /// The language's own files, searched first ("" for none). `withWords` names the files that
    /// carry words: one of those a language lacks is logged as a gap; others (pictures without
    /// words, music) only at debug level. Unset: every file taken from English is a gap.
    void setLanguageRoot(const std::string& dir,
                         std::optional<std::unordered_set<std::string>> withWords = std::nullopt);
    const std::string& languageRoot() const { return languageRoot_; }

    /// The picture directory (relative to the root) to take pictures from that no search
    /// directory holds, with the content scale its pictures are authored at; "" for none.
    void setFallbackPictures(const std::string& dir, float contentScale);
    /// Full path of `relative` in the fallback pictures, or "" when they do not hold it either.
    std::string fallbackPathFor(const std::string& relative) const;
    float fallbackContentScale() const { return fallbackScale_; }

    /// Full path of an existing file, or "" when no search directory holds it.
    std::string fullPathForFilename(const std::string& relative);
    /// Like fullPathForFilename, and a miss is reported to the missing-file handler.
    std::string resolveContent(const std::string& relative);
    /// Told of every content file that was asked for and not found.
    void setMissingFileHandler(std::function<void(const std::string& relative)> handler);
    /// Reports `relative` as missing (for loaders that found the file unreadable).
    void reportMissing(const std::string& relative);

private:
    /// The first of `base`/dir/relative over the search directories, then `base`/relative, or "".
    std::string search(const std::string& base, const std::string& relative) const;
    void noteEnglishTaken(const std::string& relative, const std::string& path);

    std::string root_ = ".";
    std::string languageRoot_;
    std::optional<std::unordered_set<std::string>> withWords_;
    std::unordered_set<std::string> gapsLogged_;  // language root + file
    std::vector<std::string> searchPaths_;
    std::string fallbackDir_;
    float fallbackScale_ = 1;
    std::unordered_map<std::string, std::string> cache_;
    std::function<void(const std::string&)> missingHandler_;
};

}  // namespace engine
