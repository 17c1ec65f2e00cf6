/*
 * Pins down which texts parse as one complete decimal number, and that the C locale's decimal
 * separator has no influence on the result.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <optional>

#include "engine/core/Number.h"

using engine::parseNumber;

TEST(NumberTest, ReadsWholeDecimalsOnly) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"0", 0.0},
        {"-12", -12.0},
        {"0.5", 0.5},
        {".25", 0.25},
        {"3.", 3.0},
        {"1e3", 1000.0},
        {"2.5E-2", 0.025},
        {"1e+2", 100.0},
        {"-0", -0.0},
        {"", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1.5x", std::nullopt},
        {"0x10", std::nullopt},
        {"1e", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"1-2", std::nullopt},
        {"1e999", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1,5", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const auto& c : cases) {
        // An empty optional differs from any number, so rejected text cannot pass as 0. Since -0.0
        // == 0.0, the "-0" row does not check the sign.
        EXPECT_EQ(parseNumber(c.text), c.value) << "'" << c.text << "'";
    }
}

TEST(NumberTest, IgnoresTheProcessLocale) {
    // A locale with a decimal comma must not change how "0.5" reads; skipped where none is installed.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string it returned.
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale";
    EXPECT_EQ(parseNumber("0.5"), 0.5);
    EXPECT_EQ(parseNumber("0,5"), std::nullopt);
    // The checks above are EXPECT, not ASSERT, so a failure still reaches this restore.
    std::setlocale(LC_NUMERIC, saved.c_str());
}
