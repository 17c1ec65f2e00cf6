// Today's date where the user is, behind an interface so that tests and headless runs choose
// it: the default calendar stands still on a fixed day; the desktop program installs the
// system's local one.
#pragma once

#include <compare>
#include <memory>
#include <optional>
#include <string>

namespace engine {

/// A day of the calendar.
struct Date {
    int year = 2000;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31

    auto operator<=>(const Date&) const = default;
    /// "YYYY-MM-DD".
    std::string text() const;
    /// The date "YYYY-MM-DD" spells (year 1 to 9999, month 1 to 12, day 1 to 31), or nothing.
    static std::optional<Date> fromText(const std::string& text);
};

class Calendar {
public:
    virtual ~Calendar() = default;
    /// Today.
    virtual Date today() const = 0;
};

/// The system clock's date in the local time zone.
class LocalCalendar : public Calendar {
public:
    Date today() const override;
};

/// A calendar that shows the day it is told.
class FixedCalendar : public Calendar {
public:
    explicit FixedCalendar(Date today = {}) : today_(today) {}
    Date today() const override { return today_; }
    /// Turns the calendar to `today`.
    void setToday(Date today) { today_ = today; }

private:
    Date today_;
};

/// The process-wide calendar.
Calendar& calendar();
/// Replaces the process-wide calendar; null restores a FixedCalendar on 2000-01-01.
void setCalendar(std::unique_ptr<Calendar> calendar);

}  // namespace engine
