// API timing lines of the output devices.
#include "forms/engine/log_entries/api_time.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/session_block.h"
#include "forms/platform/files/file_services.h"

namespace {

// The tags read as text from the lowest byte up: 0x5A is Z, 0x45 is E, and so on.
constexpr uint32_t kObservationTag = 0x444C455A;   // "ZELD"
constexpr uint32_t kObservationId = 0x44010DAF;
constexpr uint32_t kObservationText = 0x49525453;  // "STRI"

// Seconds and milliseconds; anything below 0 is unknown and prints -1.000.
std::string duration(int32_t ms) {
  char text[32];
  if (ms < 0) return "-1.000";
  // The fraction is padded to three digits, so 1005 ms prints as 1.005 and 5 ms as 0.005.
  std::snprintf(text, sizeof text, "%ld.%03ld", static_cast<long>(ms / 1000), static_cast<long>(ms % 1000));
  return text;
}

std::string stamp(const ZqLogTimeStamp& s) {
  char text[48];
  // The remainder keeps the last group at three digits; 45 ms prints as 045.
  std::snprintf(text, sizeof text, "%4d/%02d/%02d %02d:%02d:%02d:%03d", s.year, s.month, s.day, s.hour, s.minute,
                s.second, static_cast<int>(s.milliseconds % 1000));
  return text;
}

// Each category has its own switch in the device information; an unknown category, or a session
// without that information, counts as not wanted.
bool wanted(const char* category, const formengine::Zelct* session) {
  if (category == nullptr || session == nullptr || session->ditbl == nullptr) return false;
  if (std::strcmp(category, "LWT") == 0) return session->ditbl->timing_lwt != 0;
  if (std::strcmp(category, "PRT") == 0) return session->ditbl->timing_prt != 0;
  return false;
}

// Opens and closes the file for each line, so no descriptor is held between calls. A symbolic link
// at the path is refused, and a new file is readable and writable by its owner alone.
void append(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  // A write may take just part of the text, so the loop goes on from the bytes already done.
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

}  // namespace

// The name is stored in the log table as the last step, so a failure leaves timing_file as it was
// and the next timed call tries again. A missing argument or an overlong root returns 0 with
// *error still 0.
extern "C" int32_t ZqLogEnt_TimeFileName(const char* category, ZqErrCtx* ctx, uint32_t* error) {
  *error = 0;
  if (category == nullptr || ctx == nullptr || ctx->log == nullptr) return 0;
  LogTbl* log = ctx->log;
  char folder[kLogPathBuffer] = {};
  const char* root = log->log_root != nullptr ? log->log_root : "";
  // The root must be shorter than the buffer to leave room for the terminator that strcpy writes.
  if (std::strlen(root) >= sizeof folder) return 0;
  std::strcpy(folder, root);
  if (ZqLogDir_CreateDirectory(folder, "ZELDTIME", error) != 1) return 0;
  char name[kLogPathBuffer] = {};
  if (ExZqFilGetTempFile(folder, category, name, error) != 0 || name[0] == '\0') return 0;
  std::strcpy(log->timing_file, name);
  return 1;
}

// Picks the destination before building the line: with the kLogApiTiming flag set it goes to
// audit_entry and no file is made, otherwise to the timing file, created on first need. Both
// categories share that one file, since its name is stored once per log table.
extern "C" void ZqLogEnt_ApiTime(const char* category, int32_t clock_ms, int32_t local_ms, const char* text,
                                 const ZqLogTimeStamp* start, const ZqLogTimeStamp* end,
                                 formengine::Zelct* session) {
  if (!wanted(category, session)) return;
  ZqErrCtx* ctx = session->error_context;
  if (ctx == nullptr || ctx->module == nullptr || ctx->log == nullptr) return;
  LogTbl* log = ctx->log;
  const bool observed = (log->flags & formengine::kLogApiTiming) != 0;
  bool first = false;
  if (!observed && log->timing_file[0] == '\0') {
    uint32_t error = 0;
    if (ZqLogEnt_TimeFileName(category, ctx, &error) != 1) return;
    first = true;
  }
  // The column heading goes in front of the line that created the file. Lines for the observation
  // log get the API: prefix instead, so text Open with 12 and 1500 ms becomes API:Open,0.012,1.500
  // there and Open,0.012,1.500 in the file.
  std::string line = first ? "APIname,clocktime(s),localtime(s)\n" : "";
  line += std::string(observed ? "API:" : "") + (text != nullptr ? text : "") + "," + duration(clock_ms) + "," +
          duration(local_ms);
  // One stamp alone is dropped, so a line has either three columns or five.
  if (start != nullptr && end != nullptr) line += "," + stamp(*start) + "," + stamp(*end);
  line += "\n";
  if (!observed) {
    append(log->timing_file, line);
  } else if (log->audit_entry != nullptr) {
    // Without an audit_entry callback the line is dropped; it does not fall back to the file.
    log->audit_entry(0, kObservationTag, 1, kObservationId, 1, kObservationText, line.c_str());
  }
}
