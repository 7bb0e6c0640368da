// A user's external file handler as tests need one. Every call appends a
// line to the file that EXFHANDLER_LOG names:
//
//   FA01 name=DATA.DAT org=1 acc=08 lock=00 flags=20 open=80 max=80 min=10 area=1 keys=0
//
// and answers, as its status, the next two characters of EXFHANDLER_SCRIPT
// (the n-th call takes characters 2n and 2n+1; "00" when the script has run
// out). The number of lines already in the log is the call's number, so the
// script carries on across loads of the library and across processes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "files/drivers/handler/external_file_handler.h"

namespace {

unsigned be16(const uint8_t* bytes) { return (unsigned{bytes[0]} << 8) | bytes[1]; }

size_t calls_so_far(const char* log) {
  FILE* file = std::fopen(log, "r");
  if (file == nullptr) return 0;
  size_t lines = 0;
  for (int c; (c = std::fgetc(file)) != EOF;) lines += c == '\n' ? 1 : 0;
  std::fclose(file);
  return lines;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void exfhandler(const uint8_t* operation,
                                                                   HandlerFileRecord* record) {
  const char* log = std::getenv("EXFHANDLER_LOG");
  size_t call = log != nullptr ? calls_so_far(log) : 0;
  const char* script = std::getenv("EXFHANDLER_SCRIPT");
  std::string statuses = script != nullptr ? script : "";
  if (statuses.size() >= 2 * call + 2) {
    record->status[0] = statuses[2 * call];
    record->status[1] = statuses[2 * call + 1];
  } else {
    std::memcpy(record->status, "00", 2);
  }
  if (log == nullptr) return;
  FILE* file = std::fopen(log, "a");
  if (file == nullptr) return;
  std::string name;
  if (record->file_name != nullptr) name.assign(record->file_name, be16(record->file_name_length));
  std::fprintf(file, "%02X%02X name=%s org=%u acc=%02X lock=%02X flags=%02X open=%02X max=%u min=%u area=%d keys=%d\n",
               operation[0], operation[1], name.c_str(), record->organization, record->access_mode,
               record->lock_mode, record->other_flags, record->open_flags, be16(record->maximum_length),
               be16(record->minimum_length), record->record_area != nullptr ? 1 : 0,
               record->key_definitions != nullptr ? 1 : 0);
  std::fclose(file);
}
