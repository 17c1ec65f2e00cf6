// The words the screens write (animal, colour, fruit and instrument names, the doors, the
// parents' gate, panel and rest screen) in each language; a text built from parts ("Play time:
// 20 minutes") goes by its pattern, its parts word by word. Labels pass their text through
// here, so the screens write English and never know which language is on.
#pragma once

#include <string>
#include <string_view>

/// `english` in the language `code`; as it stands when it is English or has no translation.
std::string wordOnScreen(const std::string& english, std::string_view code);
