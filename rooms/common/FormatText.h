// Content paths and texts built from the printf-style patterns the rooms name them by
// ("sounds/scene03/voice_%c.mp3", "scene03/pop%d_%d.png").
#pragma once

#include <cstdio>
#include <string>

/// `pattern` filled in with `values`, as printf would; at most 255 characters.
template <class... Values>
std::string formatText(const char* pattern, Values... values) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}
