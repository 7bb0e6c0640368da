// CURRENT-DATE: the local date and time with the offset from UTC. The job
// date (the option @ZEV_JOBDATE, eight digits yyyymmdd) replaces the
// system's date when it is set.
#include <ctime>

#include "runtime/nucleus/intrinsics/current_date_and_random/current_date.h"
#include "runtime/nucleus/intrinsics/intrinsics.h"
#include "runtime/nucleus/intrinsics/runtime_services.h"

namespace intrinsics {
namespace {

ClockReading read_clock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return ClockReading{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                      local.tm_sec, static_cast<int>(now.tv_nsec / 1000000),
                      static_cast<int32_t>(-local.tm_gmtoff / 60)};
}

std::optional<std::string> job_date(RCB* rcb) {
  std::optional<std::string> value = read_option(rcb, "@ZEV_JOBDATE", 8);
  if (!value || value->size() != 8) return std::nullopt;
  for (char c : *value)
    if (c < '0' || c > '9') return std::nullopt;
  return value;
}

}  // namespace
}  // namespace intrinsics

using namespace intrinsics;

extern "C" void QTR8CRDT(PROGRAM_CONTROL_AREA* program, const CurrentDateArguments* a) {
  current_date_text(read_clock(), job_date(program->rcb), is_ebcdic_type(program), a->result);
}
