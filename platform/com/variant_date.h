// Dates of variants: a double counting days from 1899-12-30 00:00, whose
// fraction is the time of day. Before that day the integer part counts
// back and the fraction still counts forward from the day's start, so
// -1.25 is 1899-12-29 06:00. Dates lie from 0100-01-01 to 9999-12-31.
// Texts are of the C form whatever the locale: "YYYY-MM-DD hh:mm:ss",
// the date alone at midnight and the time alone on 1899-12-30.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::com {

// Whether `value` is a date of the range.
bool date_in_range(double value);

// The text of a date of the range, to the nearest second.
std::string text_of_date(double value);

// The date a text gives: "YYYY-MM-DD", "YYYY/MM/DD", either followed by a
// blank or "T" and a time, or a time alone ("h:m" or "h:m:s", 24
// hours); blanks around it. Nothing for any other text or a day that
// does not exist.
std::optional<double> date_of_text(std::u16string_view text);

}  // namespace platform::com
