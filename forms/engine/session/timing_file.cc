// API timing lines. The file is made by the work-file service (a new file,
// created exclusively, mode 0600, no symbolic link followed) and each line
// reopens it for appending without following a link, so that a link put in
// its place in the shared work folder is never written through.
#include "forms/engine/session/timing_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <strings.h>

#include "forms/engine/session/job_date.h"
#include "forms/platform/files/file_services.h"
#include "forms/platform/text_services.h"

namespace formengine {
namespace {

uint32_t clock_milliseconds() {
  int32_t seconds = 0;
  int32_t microseconds = 0;
  ExZqEnvGetLocalTime(&seconds, &microseconds);
  if (seconds < 0) return 0;
  return static_cast<uint32_t>(seconds) * 1000u + static_cast<uint32_t>(microseconds) / 1000u;
}

}  // namespace

void make_timing_file(char* name) {
  name[0] = '\0';
  char value[kZqPathBuffer] = {};
  if (ExZqEnvGetEnv("ZELDTIME", value) != 0 || strcasecmp(value, "YES") != 0) return;
  char folder[kZqPathBuffer] = {};
  uint32_t error = 0;
  if (ExZqFilGetTempPath(folder, &error) != 0) return;
  if (ExZqFilGetTempFile(folder, "ZQT", name, &error) != 0) name[0] = '\0';
}

std::string timing_line(const char* entry, const JobDate& start, const JobDate& end, uint32_t elapsed_ms) {
  char line[512];
  std::snprintf(line, sizeof line, "%s,%4d/%02d/%02d %02d:%02d:%02d:%03d,%4d/%02d/%02d %02d:%02d:%02d:%03d,%lu.%03hu\n",
                entry, start.year, start.month, start.day, start.hour, start.minute, start.second,
                start.milliseconds, end.year, end.month, end.day, end.hour, end.minute, end.second,
                end.milliseconds, static_cast<unsigned long>(elapsed_ms / 1000),
                static_cast<unsigned short>(elapsed_ms % 1000));
  return line;
}

}  // namespace formengine

using namespace formengine;

extern "C" uint32_t Zqccm_TimeStart(JobDate* date) {
  if (Zqcdv_GetJobDate(date) != 0) *date = JobDate{};
  return clock_milliseconds();
}

extern "C" void Zqccm_TimeLine(ExZqTbl*, const char* entry, const char* file_name, uint32_t start_clock,
                               const JobDate* start, int32_t) {
  if (file_name == nullptr || file_name[0] == '\0') return;
  JobDate end{};
  const uint32_t end_clock = Zqccm_TimeStart(&end);
  const std::string line = timing_line(entry, *start, end, end_clock - start_clock);
  const int file = ::open(file_name, O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
  if (file < 0) return;
  const ssize_t written = ::write(file, line.data(), line.size());
  (void)written;
  ::close(file);
}
