/*
 * Picks the directory the content is read from, and builds the paths tried for it and for the
 * window icon. The choice itself asks the disk only through the isDirectory callback, so its rules
 * can run without real folders. findContentRoot supplies the real environment, program path and
 * file system check.
 */
#include "app/ContentRoot.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

ContentRootChoice chooseContentRoot(const std::string& explicitDir, const std::string& environmentDir,
                                    const std::vector<std::string>& candidates,
                                    const std::function<bool(const std::string&)>& isDirectory) {
    if (!explicitDir.empty()) {
        if (isDirectory(explicitDir)) return {explicitDir, "", true};
        // A missing explicit directory ends the search with ok false, while a bad environment
        // directory below only adds a note and the search goes on.
        return {".", "no content directory " + explicitDir, false};
    }
    std::string note;
    if (!environmentDir.empty()) {
        if (isDirectory(environmentDir)) return {environmentDir, "", true};
        note = "PLAYROOM_CONTENT=" + environmentDir + " is not a directory; ";
    }
    for (const std::string& candidate : candidates) {
        // After a bad variable the message reads "PLAYROOM_CONTENT=/x is not a directory; using
        // /opt/content"; otherwise it stays empty.
        if (isDirectory(candidate)) return {candidate, note.empty() ? "" : note + "using " + candidate, true};
    }
    return {".", note + "no content pack found; using the working directory", true};
}

std::vector<std::string> contentCandidatesFor(const std::string& programPath) {
    const fs::path prefix = fs::path(programPath).parent_path() / "..";
    // A program at /opt/app/bin/playroom gives /opt/app/share/playroom/content, then
    // /opt/app/content; the ".." is resolved in the text alone, without touching the disk.
    return {(prefix / "share" / "playroom" / "content").lexically_normal().string(),
            (prefix / "content").lexically_normal().string()};
}

std::string programPath() {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? "" : exe.string();
}

std::vector<std::string> defaultContentCandidates() {
    const std::string self = programPath();
    // An empty path would turn into candidates relative to the working directory.
    if (self.empty()) return {};
    return contentCandidatesFor(self);
}

std::vector<std::string> iconCandidatesFor(const std::string& programPath, const std::string& appId) {
    const fs::path prefix = fs::path(programPath).parent_path() / "..";
    const fs::path file = fs::path("128x128") / "apps" / (appId + ".png");
    return {(prefix / "share" / "icons" / "hicolor" / file).lexically_normal().string(),
            (prefix / "desktop" / "icons" / file).lexically_normal().string()};
}

ContentRootChoice findContentRoot(const std::string& explicitDir) {
    const char* env = std::getenv("PLAYROOM_CONTENT");
    return chooseContentRoot(explicitDir, env ? env : "", defaultContentCandidates(),
                             [](const std::string& dir) {
                                 // With an error_code a failed lookup counts as false instead of
                                 // throwing.
                                 std::error_code error;
                                 return fs::is_directory(dir, error);
                             });
}
