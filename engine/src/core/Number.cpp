#include "engine/core/Number.h"

#include <cmath>
#include <locale>
#include <sstream>
#include <string>

namespace engine {

std::optional<double> parseNumber(std::string_view text) {
    // Stream parsing is more lenient than a number's spelling: allow only what a decimal holds,
    // with a sign only at the start or after the exponent mark.
    if (text.empty()) return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool sign = c == '-' && (i == 0 || text[i - 1] == 'e' || text[i - 1] == 'E');
        const bool exponentSign = c == '+' && i > 0 && (text[i - 1] == 'e' || text[i - 1] == 'E');
        if (!(c >= '0' && c <= '9') && c != '.' && c != 'e' && c != 'E' && !sign && !exponentSign) {
            return std::nullopt;
        }
    }
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    double value = 0;
    if (!(in >> value) || in.peek() != std::char_traits<char>::eof() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace engine
