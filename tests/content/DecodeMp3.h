// Decoding the pack's MP3s for the checks that listen to them.
#pragma once

#include <string>
#include <vector>

namespace content {

/// The MP3 `file` as mono float samples, without the encoder's padding; empty when it cannot
/// be read or its rate is not `rate` Hz.
std::vector<float> decodeMp3(const std::string& file, long rate);

}  // namespace content
