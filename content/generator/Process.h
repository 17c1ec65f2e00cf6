// Running the sound tools as child processes, without a shell.
#pragma once

#include <string>
#include <vector>

namespace content {

/// Runs `argv` (argv[0] looked up on PATH) and waits for it; returns its exit status, or -1
/// when it could not start. Its standard output and error end up in `output`.
int runProcess(const std::vector<std::string>& argv, std::string* output);

}  // namespace content
