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
        return {".", "no content directory " + explicitDir, false};
    }
    std::string note;
    if (!environmentDir.empty()) {
        if (isDirectory(environmentDir)) return {environmentDir, "", true};
        note = "PLAYROOM_CONTENT=" + environmentDir + " is not a directory; ";
    }
    for (const std::string& candidate : candidates) {
        if (isDirectory(candidate)) return {candidate, note.empty() ? "" : note + "using " + candidate, true};
    }
    return {".", note + "no content pack found; using the working directory", true};
}

std::vector<std::string> defaultContentCandidates() {
    std::vector<std::string> out;
    std::error_code error;
    // An installed copy next to the program wins over the tree it was built in.
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (!error)
        out.push_back((exe.parent_path() / ".." / "share" / "playroom" / "content").lexically_normal());
#ifdef PLAYROOM_BUILD_CONTENT_DIR
    out.push_back(PLAYROOM_BUILD_CONTENT_DIR);
#endif
#ifdef PLAYROOM_INSTALL_CONTENT_DIR
    out.push_back(PLAYROOM_INSTALL_CONTENT_DIR);
#endif
    return out;
}

ContentRootChoice findContentRoot(const std::string& explicitDir) {
    const char* env = std::getenv("PLAYROOM_CONTENT");
    return chooseContentRoot(explicitDir, env ? env : "", defaultContentCandidates(),
                             [](const std::string& dir) {
                                 std::error_code error;
                                 return fs::is_directory(dir, error);
                             });
}
