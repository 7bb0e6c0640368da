// The entries that write a table out: the check report that ZELDPTCHK asks
// for, and a saved printer information file.
#include <cstring>

#include "forms/engine/printerinfo/report_run.h"
#include "forms/platform/text_services.h"

namespace printerinfo {
namespace {

void copy_name(char* target, const char* name) {
  if (name == nullptr) name = "";
  const size_t length = strnlen(name, kRunNameSize - 1);
  std::memcpy(target, name, length);
  target[length] = '\0';
}

int32_t check_run(PrintInfTbl* table, char* report_name, int32_t number, bool all_keys, const char* info_file,
                  int32_t non_file, const char* printer) {
  ReportRun* run = pinf_new_run(table, false, number, all_keys, true);
  if (run == nullptr) return kRunNoMemory;
  copy_name(run->info_file, info_file);
  run->non_file = non_file;
  if (const int32_t failure = pinf_open_output(run, report_name); failure != kRunOk) {
    pinf_free_run(run);
    return failure;
  }
  uint32_t error = 0;
  if (ExZqPrtGetDefault(run->default_printer, sizeof run->default_printer, &error) != 1) {
    run->default_printer[0] = '\0';
  }
  pinf_write_profile(run);
  pinf_write_printer_info(run);
  pinf_write_data_files(run);
  if (printer != nullptr && *printer != '\0') {
    copy_name(run->printer, printer);
    int32_t out = 0;
    run->write(table, "PRTDRV", run->printer, nullptr, &out);
  }
  pinf_write_keywords(run);
  pinf_write_printers(run);
  pinf_close_output(run, report_name);
  const int32_t result = run->first_error;
  pinf_free_run(run);
  return result;
}

int32_t save_run(PrintInfTbl* table, char* file_name, int32_t number, bool all_keys, bool skip_empty) {
  ReportRun* run = pinf_new_run(table, true, number, all_keys, skip_empty);
  if (run == nullptr) return kRunNoMemory;
  if (const int32_t failure = pinf_open_output(run, file_name); failure != kRunOk) {
    pinf_free_run(run);
    return failure;
  }
  pinf_write_keywords(run);
  pinf_close_output(run, file_name);
  const int32_t result = run->first_error;
  pinf_free_run(run);
  return result;
}

// Which report ZELDPTCHK asks for: 0 none, 1 the report, 2 with all keys.
int32_t requested_report(ExZqTbl* context) {
  char value[1040] = {};  // what the environment query fills at most
  if (ExZqEnvGetEnv("ZELDPTCHK", value) != 0) return 0;
  if (ExZqStrCompi(context, value, "Y") == 0) return 1;
  if (ExZqStrCompi(context, value, "ALL!!!") == 0) return 2;
  return 0;
}

int32_t entry_result(int32_t run_result, int32_t* out_code, bool disk_full_apart) {
  switch (run_result) {
    case kRunOk: *out_code = kOutOk; return 0;
    case kRunNoMemory: *out_code = kOutNoMemory; return -1;
    case kRunDiskFull: *out_code = disk_full_apart ? kOutDiskFull : kOutReportFailed; return -1;
    default: *out_code = kOutReportFailed; return -1;
  }
}

}  // namespace
}  // namespace printerinfo

using namespace printerinfo;

PRINTERINFO_API int32_t ZelpEnvCheckFile(PrintInfTbl* table, void*, char* report_name, int32_t number,
                                         const char* info_file, int32_t non_file, const char* printer,
                                         int32_t* out_code) {
  int32_t spare = 0;
  if (out_code == nullptr) out_code = &spare;
  *out_code = kOutOk;
  if (pinf_check_table(table, out_code) != 0) return -1;
  const int32_t report = requested_report(table->context);
  if (report == 0) return 0;
  return entry_result(check_run(table, report_name, number, report == 2, info_file, non_file, printer), out_code,
                      true);
}

PRINTERINFO_API int32_t ZelpEnvSaveFile(PrintInfTbl* table, void*, char* file_name, int32_t number,
                                        int32_t all_keys, int32_t skip_empty, int32_t* out_code) {
  int32_t spare = 0;
  if (out_code == nullptr) out_code = &spare;
  *out_code = kOutOk;
  if (pinf_check_table(table, out_code) != 0) return -1;
  return entry_result(save_run(table, file_name, number, all_keys != 0, skip_empty != 0), out_code, false);
}
