// The content search list: relative paths resolve against each search directory in order,
// then against the content root itself. First match wins. Pictures the search list lacks may be
// taken from a fallback set of pictures authored at another content scale.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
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
    std::string root_ = ".";
    std::vector<std::string> searchPaths_;
    std::string fallbackDir_;
    float fallbackScale_ = 1;
    std::unordered_map<std::string, std::string> cache_;
    std::function<void(const std::string&)> missingHandler_;
};

}  // namespace engine
