// Frame animations built from picture files, for the rooms that play a list once.
#pragma once

#include <string>
#include <vector>

#include "engine/actions/Animation.h"

/// Plays `files` once on a sprite, `secondsPerFrame` s each, keeping the last frame.
engine::Ptr<engine::Animate> animateOnce(std::vector<std::string> files, float secondsPerFrame);
/// The files of `pattern` (printf, one %d) for first, first ± 1, ..., last: counting up or down.
std::vector<std::string> numberedFiles(const char* pattern, int first, int last);
