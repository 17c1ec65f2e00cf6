// The playroom program as a function, so the tests can run it in-process.
#pragma once

#include <ostream>
#include <string>
#include <vector>

/// Runs the program with the arguments after its name; returns the exit status.
int runProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
