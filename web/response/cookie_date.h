// WBSUB_COOKIE_DATE: the expiry field of a cookie (14 characters: year,
// month, day, hour, minute, second) as the date text of its expires
// attribute, "Sun, 31-Dec-2000 23:59:59 GMT". The date is written as it
// stands, not converted from local time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace websub {

// 0 with the text in `date`, or the code of the first check that fails:
// 8541 year 0, 8542 month, 8543 day, 8540 before 15 October 1582, 8544
// hour, 8545 minute, 8546 second. Each group is the value of its leading
// digits (none: 0).
int32_t WBSUB_COOKIE_DATE(std::string_view expires, std::string* date);

}  // namespace websub
