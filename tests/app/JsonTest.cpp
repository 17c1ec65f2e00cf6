/*
 * Checks the JSON writer from app/Json.h in two ways: its output must match an exact expected
 * text, and for strings and numbers the test reader must also accept it. Tables of named cases
 * feed the string and number tests, while the object test compares whole lines.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "JsonReader.h"
#include "app/Json.h"

namespace {

struct StringCase {
    const char* name;
    // A std::string with its own length, because one case holds a NUL byte that would end a C
    // string.
    std::string input;
    std::string expected;
};

// Test names and failure messages show the case by name.
void PrintTo(const StringCase& c, std::ostream* os) { *os << c.name; }

class JsonStringCases : public ::testing::TestWithParam<StringCase> {};

TEST_P(JsonStringCases, EscapesSoTheResultParsesBack) {
    const StringCase& c = GetParam();
    const std::string written = jsonString(c.input);
    EXPECT_EQ(written, c.expected);
    std::optional<JsonValue> back = parseJson(written);
    // Stops here on a failed parse, since the next line dereferences the result.
    ASSERT_TRUE(back) << written;
    EXPECT_EQ(back->type, JsonValue::Type::String);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonStringCases,
    ::testing::Values(StringCase{"plain", "sounds/intro/bgm.mp3", "\"sounds/intro/bgm.mp3\""},
                      StringCase{"quote", "say \"hi\"", "\"say \\\"hi\\\"\""},
                      StringCase{"backslash", "a\\b", "\"a\\\\b\""},
                      StringCase{"newlineAndTab", "a\nb\tc\r", "\"a\\nb\\tc\\r\""},
                      StringCase{"controlChars", std::string("\x01\x1f", 2), "\"\\u0001\\u001f\""},
                      StringCase{"nulByte", std::string("a\0b", 3), "\"a\\u0000b\""},
                      StringCase{"utf8Kept", "caf\xc3\xa9 \xf0\x9f\x90\xbb",
                                 "\"caf\xc3\xa9 \xf0\x9f\x90\xbb\""},
                      StringCase{"strayContinuationByte", "a\x80z", "\"a\\ufffdz\""},
                      StringCase{"truncatedSequence", "a\xe2\x82", "\"a\\ufffd\\ufffd\""},
                      StringCase{"overlongSlash", "\xc0\xaf", "\"\\ufffd\\ufffd\""},
                      StringCase{"surrogateHalf", "\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""}),
    [](const auto& info) { return std::string(info.param.name); });

struct NumberCase {
    const char* name;
    double value;
    const char* expected;
};

// Test names and failure messages show the case by name.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class JsonNumberCases : public ::testing::TestWithParam<NumberCase> {};

TEST_P(JsonNumberCases, AtMostThreeDecimalsAndAlwaysValidJson) {
    EXPECT_EQ(jsonNumber(GetParam().value), GetParam().expected);
    // The word null is valid JSON too, so the cases without a finite value pass here as well.
    EXPECT_TRUE(parseJson(jsonNumber(GetParam().value)));
}

// Rounding comes before the sign is settled: -0.0001 rounds to zero at three decimals and must
// print as "0", not "-0".
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonNumberCases,
    ::testing::Values(NumberCase{"zero", 0, "0"}, NumberCase{"whole", 1024, "1024"},
                      NumberCase{"fraction", 0.8, "0.8"}, NumberCase{"rounded", 2.0 / 3, "0.667"},
                      NumberCase{"negative", -12.5, "-12.5"}, NumberCase{"tinyNegative", -0.0001, "0"},
                      NumberCase{"negativeZero", -0.0, "0"}, NumberCase{"notANumber", std::nan(""), "null"},
                      NumberCase{"infinite", std::numeric_limits<double>::infinity(), "null"}),
    [](const auto& info) { return std::string(info.param.name); });

// The keys are added as b before a, so a writer that sorted them would fail.
TEST(JsonObject, KeepsKeysInTheOrderAdded) {
    JsonObject o;
    o.text("b", "x").integer("a", -3).flag("c", true).number("d", 0.25).raw("e", "[1,2]");
    EXPECT_EQ(o.str(), R"({"b":"x","a":-3,"c":true,"d":0.25,"e":[1,2]})");
    EXPECT_EQ(JsonObject().str(), "{}");
}

}  // namespace
