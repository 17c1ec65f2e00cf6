#include "engine/core/FileUtils.h"

#include <sys/stat.h>

namespace engine {

namespace {
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir == ".") return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}
}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils* utils = new FileUtils;
    return *utils;
}

void FileUtils::setContentRoot(const std::string& root) {
    root_ = root.empty() ? "." : root;
    cache_.clear();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_ = paths;
    cache_.clear();
}

void FileUtils::setFallbackPictures(const std::string& dir, float contentScale) {
    fallbackDir_ = dir;
    fallbackScale_ = contentScale > 0 ? contentScale : 1;
}

std::string FileUtils::fallbackPathFor(const std::string& relative) const {
    if (fallbackDir_.empty() || relative.empty() || relative.front() == '/') return "";
    std::string candidate = join(join(root_, fallbackDir_), relative);
    return isRegularFile(candidate) ? candidate : "";
}

std::string FileUtils::fullPathForFilename(const std::string& relative) {
    if (relative.empty()) return "";
    if (auto it = cache_.find(relative); it != cache_.end()) return it->second;

    std::string found;
    if (relative.front() == '/') {
        if (isRegularFile(relative)) found = relative;
    } else {
        for (const std::string& dir : searchPaths_) {
            std::string candidate = join(join(root_, dir), relative);
            if (isRegularFile(candidate)) {
                found = candidate;
                break;
            }
        }
        if (found.empty() && isRegularFile(join(root_, relative))) found = join(root_, relative);
    }
    cache_[relative] = found;
    return found;
}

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
