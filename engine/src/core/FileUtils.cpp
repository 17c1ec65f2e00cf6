/*
 * Turns content names into paths of regular files that exist. A relative name is tried under the
 * language folder first, then under the root, and the answer is cached until a setter changes
 * where to look. A miss is an empty string, and only resolveContent passes it on to the
 * missing-file handler. Fallback pictures have their own lookup, which uses neither the search
 * paths nor the cache.
 */
#include "engine/core/FileUtils.h"

#include <sys/stat.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
// stat follows symbolic links, so a link to a file counts, while a directory does not.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An empty name leaves a trailing slash: join("content", "") gives "content/", which
// noteEnglishTaken uses as a prefix.
std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir == ".") return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}
}  // namespace

FileUtils& FileUtils::instance() {
    // Never deleted, so code running during exit can still use it.
    static FileUtils* utils = new FileUtils;
    return *utils;
}

void FileUtils::setContentRoot(const std::string& root) {
    root_ = root.empty() ? "." : root;
    cache_.clear();
    gapsLogged_.clear();  // another pack has gaps of its own
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_ = paths;
    cache_.clear();
}

void FileUtils::setLanguageRoot(const std::string& dir,
                                std::optional<std::unordered_set<std::string>> withWords) {
    languageRoot_ = dir;
    withWords_ = std::move(withWords);
    // gapsLogged_ stays: its entries include the language, so returning to one does not log its
    // gaps again.
    cache_.clear();
}

void FileUtils::setFallbackPictures(const std::string& dir, float contentScale) {
    fallbackDir_ = dir;
    // Zero, negative and NaN scales all fail this comparison and become 1.
    fallbackScale_ = contentScale > 0 ? contentScale : 1;
}

std::string FileUtils::fallbackPathFor(const std::string& relative) const {
    if (fallbackDir_.empty() || relative.empty() || relative.front() == '/') return "";
    if (!languageRoot_.empty()) {
        std::string own = join(join(join(root_, languageRoot_), fallbackDir_), relative);
        if (isRegularFile(own)) return own;
    }
    std::string candidate = join(join(root_, fallbackDir_), relative);
    return isRegularFile(candidate) ? candidate : "";
}

// Search folders win in list order, then the base itself: "x.mp3" with folder "sounds" tries
// base/sounds/x.mp3 before base/x.mp3.
std::string FileUtils::search(const std::string& base, const std::string& relative) const {
    for (const std::string& dir : searchPaths_) {
        std::string candidate = join(join(base, dir), relative);
        if (isRegularFile(candidate)) return candidate;
    }
    std::string candidate = join(base, relative);
    return isRegularFile(candidate) ? candidate : "";
}

void FileUtils::noteEnglishTaken(const std::string& relative, const std::string& path) {
    if (!gapsLogged_.insert(languageRoot_ + "\n" + relative).second) return;
    // The word list names sounds from the root ("sounds/x.mp3") and pictures inside their set;
    // a sound is asked for through its search folder ("x.mp3").
    const std::string rootPrefix = join(root_, "");
    // With root "content", "content/sounds/x.mp3" becomes "sounds/x.mp3"; with root "." the prefix
    // is empty and the path stays whole.
    const std::string underRoot = path.starts_with(rootPrefix) ? path.substr(rootPrefix.size()) : path;
    // Without a word list every gap counts as worth a normal log line.
    if (!withWords_ || withWords_->count(relative) || withWords_->count(underRoot)) {
        log("content: %s has no %s; using %s", languageRoot_.c_str(), relative.c_str(), path.c_str());
    } else {
        logDebug("content: %s takes %s from the English files", languageRoot_.c_str(), relative.c_str());
    }
}

std::string FileUtils::fullPathForFilename(const std::string& relative) {
    if (relative.empty()) return "";
    // A cached miss is returned too, so a file added later stays unseen until a setter clears the
    // cache.
    if (auto it = cache_.find(relative); it != cache_.end()) return it->second;

    std::string found;
    if (relative.front() == '/') {
        if (isRegularFile(relative)) found = relative;
    } else {
        if (!languageRoot_.empty()) found = search(join(root_, languageRoot_), relative);
        if (found.empty()) {
            found = search(root_, relative);
            if (!found.empty() && !languageRoot_.empty()) noteEnglishTaken(relative, found);
        }
    }
    cache_[relative] = found;
    return found;
}

// Reports on every call, even when the miss comes from the cache.
std::string FileUtils::resolveContent(const std::string& relative) {
    std::string path = fullPathForFilename(relative);
    if (path.empty()) reportMissing(relative);
    return path;
}

void FileUtils::setMissingFileHandler(std::function<void(const std::string&)> handler) {
    missingHandler_ = std::move(handler);
}

void FileUtils::reportMissing(const std::string& relative) {
    if (missingHandler_) missingHandler_(relative);
}

}  // namespace engine
