// The desktop program: a resizable SDL window with the design space stretched over it, the
// mouse and touch screen as touches, real sound and the user's browser.
#pragma once

#include <string>

#include "app/Options.h"

/// Runs the window until it is closed or the app ends; returns the exit status.
int runDesktop(const Options& options, const std::string& contentRoot);
