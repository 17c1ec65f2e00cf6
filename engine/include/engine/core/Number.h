// Reading numbers from text the same way on every platform and in every locale.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

/// The decimal number that the whole of `text` spells ("-12", "0.5", ".25", "1e3"), read as in
/// the C locale; nullopt for an empty text, anything left over, a leading '+' or blank, hex,
/// infinities and NaN.
std::optional<double> parseNumber(std::string_view text);

}  // namespace engine
