// CURRENT-DATE: the local date and time with the offset from UTC. The job
// date replaces the system's date when the PCB holds one: the core reads and
// checks @ZEV_JOBDATE at the first entry of a run unit and keeps it there as
// "yyyymmdd", so ACCEPT FROM DATE and CURRENT-DATE follow one rule.
#include <ctime>

#include "runtime/nucleus/intrinsics/current_date_and_random/current_date.h"
#include "runtime/nucleus/intrinsics/intrinsics.h"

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

std::optional<std::string> job_date(const PCB* pcb) {
  if (pcb->job_date == nullptr) return std::nullopt;
  return std::string(pcb->job_date, 8);
}

}  // namespace
}  // namespace intrinsics

using namespace intrinsics;

extern "C" void QTR8CRDT(PROGRAM_CONTROL_AREA* program, const CurrentDateArguments* a) {
  current_date_text(read_clock(), job_date(program->rcb->pcb), is_ebcdic_type(program), a->result);
}
