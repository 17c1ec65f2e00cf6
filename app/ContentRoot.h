// Where the content pack (pictures, sounds) is found.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct ContentRootChoice {
    std::string root;     // the directory to use
    std::string message;  // one line for the log, "" when nothing needs saying
    bool ok = true;       // false when a directory named on the command line does not exist
};

/// The first of `explicitDir` (must exist), `environmentDir`, existing `candidates`, the working directory.
ContentRootChoice chooseContentRoot(const std::string& explicitDir, const std::string& environmentDir,
                                    const std::vector<std::string>& candidates,
                                    const std::function<bool(const std::string&)>& isDirectory);

/// Where a pack lives beside the program at `programPath`: installed (../share/playroom/content
/// from its folder), then in its build tree (../content); nothing fixed at build time, so a
/// copy of the program elsewhere never falls back to the tree it was built in.
std::vector<std::string> contentCandidatesFor(const std::string& programPath);
/// contentCandidatesFor the running program; none when its path is unknown.
std::vector<std::string> defaultContentCandidates();
/// Where the window's icon (a PNG named `appId`) lies beside the program at `programPath`:
/// the installed icon theme's copy, then the one drawn in its build tree.
std::vector<std::string> iconCandidatesFor(const std::string& programPath, const std::string& appId);
/// The path of the running program, "" when unknown.
std::string programPath();

/// chooseContentRoot with $PLAYROOM_CONTENT, the default candidates and the real file system.
ContentRootChoice findContentRoot(const std::string& explicitDir);
