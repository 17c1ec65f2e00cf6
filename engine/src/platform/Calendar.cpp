/*
 * Gives the program one replaceable source of today's date, and converts dates to and from
 * YYYY-MM-DD text. A FixedCalendar answers until setCalendar installs another.
 */
#include "engine/platform/Calendar.h"

#include <cstdio>
#include <ctime>

namespace engine {

namespace {

std::unique_ptr<Calendar>& installed() {
    static std::unique_ptr<Calendar> calendar = std::make_unique<FixedCalendar>();
    return calendar;
}

/// The digits text[at, at + count) as a number, or -1.
int digitsAt(const std::string& text, size_t at, size_t count) {
    // The caller must have checked that the range lies inside the text.
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

std::string Date::text() const {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
    return buffer;
}

std::optional<Date> Date::fromText(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    // A non-digit makes its field -1, which the range checks below reject.
    const Date date{digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2)};
    if (date.year < 1 || date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31)
        return std::nullopt;
    return date;
}

Date LocalCalendar::today() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return {};
    // tm counts years from 1900 and months from 0, so 124, 0, 5 is 2024-01-05.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// The reference lasts only until the next setCalendar, which destroys the old calendar.
Calendar& calendar() { return *installed(); }

void setCalendar(std::unique_ptr<Calendar> calendar) {
    // Null brings back a FixedCalendar, so calendar() always has an object to return.
    installed() = calendar ? std::move(calendar) : std::make_unique<FixedCalendar>();
}

}  // namespace engine
