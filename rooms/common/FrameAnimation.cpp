/*
 * Builds play-once frame animations and the numbered file lists to feed them.
 */
#include "rooms/common/FrameAnimation.h"

#include "rooms/common/FormatText.h"

using namespace engine;

Ptr<Animate> animateOnce(std::vector<std::string> files, float secondsPerFrame) {
    return Animate::create(Animation::create(std::move(files), secondsPerFrame));
}

std::vector<std::string> numberedFiles(const char* pattern, int first, int last) {
    const int step = last >= first ? 1 : -1;
    std::vector<std::string> files;
    // Tests after the push, so 3 to 1 gives 3, 2, 1 and equal ends give one file.
    for (int n = first;; n += step) {
        files.push_back(formatText(pattern, n));
        if (n == last) break;
    }
    return files;
}
