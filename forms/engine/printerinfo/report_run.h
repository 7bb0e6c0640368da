// One run that writes a text file from a printer information table: the
// check report (every section) or a saved printer information file (the
// keyword section only). The run's state is one memory block; the output
// file, the line writer and the copying of data files are shared by both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "forms/engine/printerinfo/printer_caps.h"
#include "forms/engine/printerinfo/table_operations.h"

namespace printerinfo {

// Run results.
inline constexpr int32_t kRunOk = 0;
inline constexpr int32_t kRunNoMemory = 3;
inline constexpr int32_t kRunDiskFull = 4;
inline constexpr int32_t kRunNoFile = 6;
inline constexpr int32_t kRunNoPrinter = 7;
inline constexpr int32_t kRunWriteFailed = 8;

inline constexpr int kRunNameSize = 520;
inline constexpr int kRunLineSize = 8192;
// What a check report shows instead of a password.
inline constexpr char kPasswordMask[] = "********";
inline constexpr char kPasswordKeyword[] = "VUXPASSWORD!!!";

using ReadEntry = int32_t (*)(PrintInfTbl*, const char*, void*, int32_t*, int32_t*);
using WriteEntry = int32_t (*)(PrintInfTbl*, const char*, const char*, void*, int32_t*);

struct ReportRun {
  char eye_catcher[8];                 // "PRICTL"
  MemHandle own_handle;
  uint8_t name_known;
  uint8_t all_keys;
  uint8_t number_given;
  int32_t number;                      // -1 when none
  uint8_t save_mode;
  uint8_t skip_empty;
  int32_t first_error;
  ExZqTbl* context;
  PrintInfTbl* table;
  ReadEntry read;
  WriteEntry write;
  char default_printer[kRunNameSize];
  char printer[kRunNameSize];
  char server[kRunNameSize];
  uint8_t remote;                      // the last located file came through the URL settings
  PrinterCapsList caps;
  char info_file[kRunNameSize];
  int32_t non_file;
  char output_name[kRunNameSize];
  void* output;
  char located[kPathLimit + 1];
  char line[kRunLineSize];
};

// A new run on the table (null when memory is short), freed with pinf_free_run.
ReportRun* pinf_new_run(PrintInfTbl* table, bool save_mode, int32_t number, bool all_keys, bool skip_empty);
// Frees the run's printer capability list and the run's block.
void pinf_free_run(ReportRun* run);

// Creates the output file from the requested name (null or empty: a
// generated one) by the naming rules of the run's mode: kRunOk or kRunNoFile.
int32_t pinf_open_output(ReportRun* run, const char* requested);
// Closes the output and copies its name into `name_out` when not null.
void pinf_close_output(ReportRun* run, char* name_out);

// Records a failure unless one is recorded already.
void pinf_record_error(ReportRun* run, int32_t code);
// Writes bytes whole at the end of the output; a failure is recorded by
// its error class and the run goes on.
void pinf_write(ReportRun* run, const char* bytes, size_t length);
// Formats into the line buffer, then writes it.
void pinf_write_format(ReportRun* run, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Writes a section's header line "[section]".
void pinf_write_header(ReportRun* run, const char* section);
// Ends a section with two CR LF line ends.
void pinf_write_section_end(ReportRun* run);
// The keyword in a field of 21 characters and the value in double quotes.
void pinf_write_quoted(ReportRun* run, const char* keyword, const char* value);

// Finds a data file (the information file or an include) into `located`;
// false when the name is empty or nothing was found.
bool pinf_locate(ReportRun* run, const char* name);
// Copies the located file whole into the output after `before` (when not
// null), its password lines masked; false, writing nothing, when it could
// not be opened or sized.
bool pinf_copy_located(ReportRun* run, const char* before = nullptr);

// The text with everything after the keyword of each VUXPASSWORD!!! line
// replaced by the mask in quotes (the line's end kept). A line counts
// whatever its case and leading blanks, so that neither a quoted value, a
// value followed by a tab or comment nor a commented-out line shows.
std::string pinf_mask_passwords(std::string_view text);

// The sections of the check report and the keyword section of both runs.
void pinf_write_profile(ReportRun* run);
// The PRINTERINFO section: the file found and the name asked for; the run keeps the found name.
void pinf_write_printer_info(ReportRun* run);
// The DATAFILE section: the information file, then each include's marker line and content.
void pinf_write_data_files(ReportRun* run);
// The PRINTER section: the printers, the default one, and the chosen printer's capabilities.
void pinf_write_printers(ReportRun* run);
// The DESCRIPTION section: each keyword the run lists, with its value.
void pinf_write_keywords(ReportRun* run);

}  // namespace printerinfo
