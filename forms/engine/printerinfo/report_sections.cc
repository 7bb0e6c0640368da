// The sections of the check report before the keywords: the engine's
// environment settings, the information file in force and the files it
// and its includes were read from.
#include <cstring>

#include "forms/engine/printerinfo/report_run.h"
#include "forms/platform/text_services.h"

namespace printerinfo {

void pinf_write_profile(ReportRun* run) {
  pinf_write_header(run, "PROFILE");
  // Each set variable as "name=value" and a line feed only, as listed.
  for (int32_t index = 0;; ++index) {
    const int32_t length = ExZqEnvGetZeldEnv(run->line, &index);
    if (length < 0) break;
    pinf_write(run, run->line, static_cast<size_t>(length));
  }
  pinf_write_section_end(run);
}

void pinf_write_printer_info(ReportRun* run) {
  pinf_locate(run, run->info_file);
  pinf_write_header(run, "PRINTERINFO");
  if (run->non_file != 0) {
    pinf_write(run, "GETFILENAME=\r\n", 14);
    pinf_write_format(run, "SETFILENAME=\"%s\"\r\n", "NONFILE INTERFACE");
  } else {
    pinf_write_format(run, "GETFILENAME=\"%s\"\r\n", run->located);
    pinf_write_format(run, "SETFILENAME=\"%s\"\r\n", run->info_file);
  }
  const size_t length = std::min(std::strlen(run->located), sizeof run->info_file - 1);
  std::memcpy(run->info_file, run->located, length);
  run->info_file[length] = '\0';
  pinf_write_section_end(run);
}

namespace {

void write_include(ReportRun* run, const char* name) {
  pinf_locate(run, name);
  pinf_write(run, "\r\n", 2);
  pinf_write_format(run, "\r\n* %-21s\"%s\"", "INCLUDE", name);
  // The file's own content follows its marker line; a missing one is said
  // on that line.
  if (!pinf_copy_located(run, "\r\n")) pinf_write(run, "    [not found]\r\n", 17);
}

}  // namespace

void pinf_write_data_files(ReportRun* run) {
  pinf_write_header(run, "DATAFILE");
  // The information file as the previous section located it.
  if (run->non_file == 0) pinf_copy_located(run);
  char (*names)[kListEntrySize] = nullptr;
  int32_t count = 0, out = 0;
  char single[kListEntrySize] = {};
  if (run->read(run->table, "INCLUDE", &names, &count, &out) == 0 && count > 0) {
    for (int32_t i = 0; i < count; ++i) write_include(run, names[i]);
  } else if (run->read(run->table, "INCLUDE", single, nullptr, &out) == 0 && single[0] != '\0') {
    write_include(run, single);
  }
  pinf_write_section_end(run);
}

}  // namespace printerinfo
