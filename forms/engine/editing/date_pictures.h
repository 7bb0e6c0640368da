// Date, time and digit pictures. Texts are Shift JIS: the era names and
// initials and the one-kanji weekdays are double-byte characters; in the
// EBCDIC kana session code (kind 3) month and weekday names are capitals.
// The caller converts the result to the output code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "forms/engine/editing/calendar.h"

namespace formengine {

// "January" ... "December" and "Jan" ... "Dec" by month 1 to 12.
// The English name of a month; empty outside 1 to 12.
std::string_view month_name(int month);
// The first three letters of the month's name.
std::string_view month_abbreviation(int month);

// Edits a date by its picture: false when the picture asks for the era
// year ("ZZ") of a date before the first era.
bool edit_date_picture(std::string_view picture, const CalendarDate& date, uint8_t session_kind, std::string* out);

// "HH", "MM" and "SS" become hour, minute and second of two digits.
std::string edit_time_picture(std::string_view picture, int hour, int minute, int second);

// Every run of "#" (at most 8 in a row) becomes the number right-aligned
// in that many positions.
std::string edit_digit_picture(std::string_view picture, uint32_t number);

}  // namespace formengine
