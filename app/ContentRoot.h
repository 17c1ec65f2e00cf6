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

/// The places a pack built or installed with the program lives, the nearest first.
std::vector<std::string> defaultContentCandidates();

/// chooseContentRoot with $PLAYROOM_CONTENT, the default candidates and the real file system.
ContentRootChoice findContentRoot(const std::string& explicitDir);
