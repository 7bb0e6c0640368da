// The digits of ACCEPT FROM DATE, DAY, DAY-OF-WEEK and TIME.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os/time/local_time.h"

namespace runcore {

// The digits of the form the request's flag byte chooses (DATE_REQUEST_*,
// checked in the order DATE, DAY, TIME, DAY-OF-WEEK) for the local time
// `now`; DATE takes the job date's digits ("YYYYMMDD") when one is given.
// Empty when no form is chosen.
std::string date_digits(uint8_t form, const platform::os::LocalTime& now, const char* job_date);

}  // namespace runcore
