// The job date (QTR1GJDT): @ZEV_JOBDATE fixes the date of ACCEPT FROM DATE
// and of the intrinsic functions' current date for the whole process. It is
// read at the first entry of a run unit; a malformed value ends the run.

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/core/core_internal.h"
#include "runtime/core/dates/calendar.h"

namespace runcore {
namespace {

constexpr uint32_t kInvalidJobDate = 253;

std::optional<uint32_t> digits_value(std::string_view text) {
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  return value;
}

// "YYYY.MM.DD" (or "YY.MM.DD", a year of the 1900s) as "YYYYMMDD"; nothing
// when the value is not a date from 1900.01.01 to 2099.12.31.
std::optional<std::string> job_date_digits(std::string value) {
  if (value.size() == 8) value = "19" + value;
  if (value.size() != 10 || value[4] != '.' || value[7] != '.') return std::nullopt;
  auto year = digits_value(std::string_view(value).substr(0, 4));
  auto month = digits_value(std::string_view(value).substr(5, 2));
  auto day = digits_value(std::string_view(value).substr(8, 2));
  if (!year || !month || !day || *year < 1900 || *year > 2099 || *month < 1 || *month > 12 || *day < 1 ||
      *day > month_length(*year, *month)) {
    return std::nullopt;
  }
  return value.substr(0, 4) + value.substr(5, 2) + value.substr(8, 2);
}

void read_job_date(PCB* pcb) {
  auto value = read_option(pcb, "@ZEV_JOBDATE", 16);
  if (!value || value->empty()) return;
  auto digits = job_date_digits(*value);
  if (!digits) {
    pcb->vector.QTR1MESS(pcb, kInvalidJobDate, 1, 0);
    abnormal_end(pcb, 0, static_cast<int32_t>(kInvalidJobDate));
  }
  if (pcb->job_date == nullptr) {
    void* record = nullptr;
    pcb->vector.QTR1MEMO(pcb, MEM_ALLOCATE_ZEROED, &record, 9);
    pcb->job_date = static_cast<char*>(record);
  }
  std::memcpy(pcb->job_date, digits->c_str(), 9);
}

}  // namespace

intptr_t job_date_slot(intptr_t pcb, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  read_job_date(reinterpret_cast<PCB*>(pcb));
  return 0;
}

}  // namespace runcore

void QTR1GJDT(PCB* pcb) { runcore::job_date_slot(reinterpret_cast<intptr_t>(pcb), 0, 0, 0, 0, 0, 0, 0); }
