// The names of page metafiles: the file of kind "F", the page-numbered
// files of kind "R" (in a folder, or after a path that is no folder), the
// base-name file of kind "M", and the temporary metafiles of the merge
// route. A page number cut to its digits never replaces a file the job
// wrote already.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <cstring>
#include <set>
#include <vector>

#include "forms/engine/printer/pages/page_metafiles.h"
#include "forms/engine/result/log_glue.h"
#include "forms/platform/api_members.h"
#include "forms/platform/files/file_services.h"
#include "forms/platform/text_services.h"

namespace formengine {

struct PageMetafileLog {
  std::set<std::string> numbered;
  std::vector<std::string> temporaries;
};

namespace {

constexpr const char kSource[] = "Zqwwrmtf";
constexpr uint32_t kGenericWrite = 0x40000000;
constexpr uint32_t kCreateAlways = 2;
constexpr uint32_t kNormalFile = 0x80;

bool has_drive(const char* name) {
  return ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')) && name[1] == ':';
}

bool ends_in_separator(const std::string& path) { return !path.empty() && (path.back() == '\\' || path.back() == '/'); }

bool is_folder(const std::string& path) {
  struct stat status{};
  return stat(native_path(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The page number (the counter + 1) zero-filled and cut to its last digits.
std::string page_text(const Ditbl* ditbl, uint8_t digits) {
  std::string text = std::to_string(uint64_t{ditbl->page_counter} + 1);
  if (text.size() < digits) text.insert(0, digits - text.size(), '0');
  return text.substr(text.size() - digits);
}

int32_t name_failed(ZqErrCtx* ctx, int32_t line, const char* callee = nullptr, uint32_t error = 0) {
  set_error(ctx, result_code("GM", 0x02B4), callee, error);
  metafile_trace(ctx, "zqfwr067_emfname", callee, line, error);
  return 0;
}

// The folder, a separator unless it ends with one, the name and ".EMF".
bool folder_rule(const std::string& folder, const std::string& name, std::string* out) {
  if (!absolute_name(folder.c_str())) return false;
  *out = folder + (ends_in_separator(folder) ? "" : "\\") + name + ".EMF";
  return out->size() <= kMetafileName;
}

}  // namespace

std::string native_path(const std::string& name) {
  std::string path = has_drive(name.c_str()) ? name.substr(2) : name;
  for (char& c : path)
    if (c == '\\') c = '/';
  if (has_drive(name.c_str()) && (path.empty() || path[0] != '/')) path.insert(path.begin(), '/');
  return path;
}

bool absolute_name(const char* name) { return has_drive(name) || name[0] == '/'; }

void metafile_trace(ZqErrCtx* ctx, const char* routine, const char* callee, int32_t line, uint32_t value) {
  ZqLogEnt_CallTrace(ctx->log, kSource, line, routine, ctx, callee, value);
}

bool page_name_written(const WinDevtbl* dev, const std::string& name) {
  return dev->metafile_log != nullptr && dev->metafile_log->numbered.count(name) != 0;
}

void remember_page_name(WinDevtbl* dev, const std::string& name) {
  if (dev->metafile_log == nullptr) dev->metafile_log = new PageMetafileLog;
  dev->metafile_log->numbered.insert(name);
}

void remember_temporary(WinDevtbl* dev, const std::string& name) {
  if (dev->metafile_log == nullptr) dev->metafile_log = new PageMetafileLog;
  dev->metafile_log->temporaries.push_back(name);
}

void release_page_metafiles(WinDevtbl* dev) {
  uint32_t error = 0;
  if (dev->merge_dc != nullptr) ExApi_DeleteDC(dev->merge_dc, &error);
  dev->merge_dc = nullptr;
  if (dev->metafile_log == nullptr) return;
  for (const std::string& name : dev->metafile_log->temporaries) std::remove(name.c_str());
  delete dev->metafile_log;
  dev->metafile_log = nullptr;
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfwr067_emfname(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, char* name) {
  const PrinterSettings& settings = settings_of(ditbl);
  const std::string path = settings.metafile_path;
  const std::string base = settings.base_name;
  const uint8_t kind = settings.metafile_kind > kMetaPhysicalStep ? settings.metafile_kind - kMetaPhysicalStep
                                                                  : settings.metafile_kind;
  std::string leaf;
  std::string result;
  // A refused path names no file, not even the current folder's.
  if (settings.metafile_refused != 0) return name_failed(ctx, __LINE__);
  if (kind == kMetaFile) {
    if (!absolute_name(path.c_str()) || path.size() > kMetafileName) return name_failed(ctx, __LINE__);
    result = path;
  } else if (kind == kMetaNumbered || kind == kMetaBase) {
    leaf = kind == kMetaNumbered ? base + page_text(ditbl, settings.page_digits) : base;
    if (kind == kMetaNumbered && !path.empty() && !is_folder(path)) {
      // The preview program reads its page files by their lower-case name.
      result = path + page_text(ditbl, settings.page_digits) + (settings.preview_pages != 0 ? ".emf" : ".EMF");
      if (!absolute_name(path.c_str()) || result.size() > kMetafileName) return name_failed(ctx, __LINE__);
    } else if (base.empty()) {
      return name_failed(ctx, __LINE__);
    } else if (!path.empty()) {
      if (!folder_rule(path, leaf, &result)) return name_failed(ctx, __LINE__);
    } else {
      char folder[kMetafileName + 1] = {};
      uint32_t error = 0;
      if (ExApi_GetCurrentDirectory(sizeof folder, folder, &error) == 0)
        return name_failed(ctx, __LINE__, "ExApi_GetCurrentDirectory", error);
      if (!folder_rule(folder, leaf, &result)) return name_failed(ctx, __LINE__);
    }
  } else {
    return name_failed(ctx, __LINE__);
  }
  result = native_path(result);
  // A page number cut to its digits comes round again after 10^digits
  // pages: the earlier page's file is kept and the page fails.
  if (kind == kMetaNumbered && page_name_written(dev, result)) return name_failed(ctx, __LINE__);
  std::memcpy(name, result.c_str(), result.size() + 1);
  return 1;
}

extern "C" int32_t zqfwr069_gettmpf(ZqErrCtx* ctx, Ditbl* ditbl) {
  PrinterSettings& settings = settings_of(ditbl);
  char folder[kZqPathBuffer] = {};
  uint32_t error = 0;
  const char* failed = nullptr;
  settings.temp_name[0] = '\0';
  if (ExZqFilGetTempPath(folder, &error) != 0) {
    failed = "ExZqFilGetTempPath";
  } else if (ExZqFilGetTempFile(folder, "EMF", settings.temp_name, &error) != 0 || settings.temp_name[0] == '\0') {
    failed = "ExZqFilGetTempFile";
  } else {
    void* file = ExZqFilUrlCreateFile(ditbl->module, settings.temp_name, kGenericWrite, 0, kCreateAlways, kNormalFile,
                                      0, &error);
    if (file == nullptr || file == reinterpret_cast<void*>(-1)) failed = "ExZqFilUrlCreateFile";
    else ExZqFilUrlCloseHandle(ditbl->module, file, &error);
  }
  if (failed != nullptr) {
    if (settings.temp_name[0] != '\0') std::remove(settings.temp_name);
    settings.temp_name[0] = '\0';
    set_error(ctx, result_code("21", 0x02B6), failed, error);
    metafile_trace(ctx, "zqfwr069_gettmpf", failed, __LINE__, error);
    return 0;
  }
  return 1;
}
