/*
 * Hands the arguments after the program name to runProgram, whose result becomes the exit code.
 */
#include <iostream>

#include "app/Program.h"

int main(int argc, char** argv) { return runProgram({argv + 1, argv + argc}, std::cout, std::cerr); }
