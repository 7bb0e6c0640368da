// Opening and closing tables, and loading a file for another library. Each
// table owns a module context of its own; every file of the table (the
// main file and its includes) is read through it with the table's URL
// settings.
#include <cstring>

#include "forms/engine/printerinfo/file_loading.h"

namespace printerinfo {
namespace {

int32_t* out_slot(int32_t* out_code, int32_t& spare) { return out_code != nullptr ? out_code : &spare; }

// The open's file into the table; false with the out-code when it cannot
// be read or memory ran short while parsing.
bool load_into(PrintInfTbl* table, void* reserved, const char* file_name, const char* folders, const char* suffix,
               int32_t search_flag, int32_t* out_code) {
  char found[kPathLimit + 1];
  PinfFileBuffer* file =
      pinf_load_file(reserved, file_name, folders, suffix, search_flag, found, out_code, table->context);
  if (file == nullptr) return false;
  std::memcpy(table->found_path, found, std::strlen(found) + 1);
  pinf_keep_file_name(table, file_name);
  table->parsing_url_file = pinf_found_by_url(table->context, found) ? 1 : 0;
  pinf_parse_text(table, file->text(), file->length, out_code);
  table->parsing_url_file = 0;
  pinf_free_file(file);
  if ((table->flags & kFlagOutOfMemory) != 0) {
    *out_code = kOutNoMemory;
    return false;
  }
  return true;
}

}  // namespace
}  // namespace printerinfo

using namespace printerinfo;

PRINTERINFO_API PrintInfTbl* ZelpEnvOpen(void* reserved, VuxPara* settings, const char* file_name,
                                         const char* folders, const char* suffix, int32_t search_flag,
                                         int32_t* out_code, const char* cgi_path) {
  int32_t spare = 0;
  out_code = out_slot(out_code, spare);
  *out_code = kOutOk;
  uint32_t error = 0;
  ExZqTbl* context = ExZqModOpen(&error);
  if (context == nullptr) {
    *out_code = kOutNoMemory;
    return nullptr;
  }
  PrintInfTbl* table = pinf_new_table(context);
  if (table == nullptr) {
    ExZqModClose(context);
    *out_code = kOutNoMemory;
    return nullptr;
  }
  pinf_apply_vux_params(table, settings, cgi_path, out_code);
  if (file_name == nullptr || *file_name == '\0') return table;
  if (!load_into(table, reserved, file_name, folders, suffix, search_flag, out_code)) {
    const int32_t failed = *out_code;
    pinf_release_table(table);
    *out_code = failed;
    return nullptr;
  }
  return table;
}

PRINTERINFO_API PrintInfTbl* ZelpEnvOpenEx(void* reserved, VuxPara* settings, const char* file_name,
                                           const char* folders, const char* suffix, int32_t search_flag,
                                           int32_t* out_code, const char* cgi_path) {
  int32_t spare = 0;
  out_code = out_slot(out_code, spare);
  PrintInfTbl* table = ZelpEnvOpen(reserved, settings, file_name, folders, suffix, search_flag, out_code, cgi_path);
  if (table != nullptr || *out_code == kOutNoMemory) return table;
  *out_code = kOutOk;
  return ZelpEnvOpen(nullptr, nullptr, nullptr, nullptr, nullptr, 0, out_code, nullptr);
}

PRINTERINFO_API int32_t ZelpEnvClose(PrintInfTbl* table, void*, int32_t* out_code) {
  int32_t spare = 0;
  out_code = out_slot(out_code, spare);
  *out_code = kOutOk;
  if (pinf_check_table(table, out_code) != 0) return -1;
  pinf_release_table(table);
  return 0;
}

PRINTERINFO_API int32_t ZelpEnvFileLoad(ExZqTbl* context, const char* file_name, int32_t search_flag,
                                        MemHandle* handle, char** text, int32_t* out_code) {
  int32_t spare = 0;
  out_code = out_slot(out_code, spare);
  char found[kPathLimit + 1];
  int32_t code = kOutOk;
  PinfFileBuffer* file = pinf_load_file(nullptr, file_name, nullptr, nullptr, search_flag, found, &code, context);
  // The length is the 32-bit result: a longer text could not be told from a failure.
  if (file != nullptr && file->length > static_cast<uint32_t>(INT32_MAX)) {
    pinf_free_file(file);
    file = nullptr;
    code = kOutFileError;
  }
  if (file == nullptr) {
    *out_code = code;
    return -1;
  }
  *handle = file->handle;
  *text = file->text();
  return static_cast<int32_t>(file->length);
}
