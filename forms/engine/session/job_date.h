// The job date and time of a write, and the fixed job date a session can
// be given (`@ZEV_JOBDATE`).
#pragma once

#include <cstdint>
#include <string>

#include "forms/engine/session/session_block.h"

namespace formengine {

// The era year of a date: the year minus 1925 until 7 January 1989, the
// year minus 1988 from 8 January 1989 on.
uint8_t era_year(uint16_t year, uint8_t month, uint8_t day);

// A fixed job date of eight digits YYYYMMDD with a year from 1900 to 2099,
// a month from 1 to 12 and a day of that month; false for anything else.
bool fixed_job_date(const char* digits, JobDate* date, uint16_t* day_of_year);

// The job date setting's value as eight digits: "yy.mm.dd" is read as a
// year of the 1900s, "yyyy.mm.dd" as it is; empty for any other value.
std::string job_date_setting(const char* value);

}  // namespace formengine

// Fills date with the local date, its era year and the time to the millisecond; -1 when unreadable.
extern "C" int32_t Zqcdv_GetJobDate(formengine::JobDate* date);
