// The code-conversion libraries of the Windows printer device: the iconv
// library with the conversion handles the record code type needs, the
// character information library, and the host-code (EBCDIC) library.
// Every library is one of the installation's own, found by the platform's
// library naming rule: a folder in the settings store marks which of the
// two iconv libraries is meant, but never says where it is loaded from.
#include <cstring>

#include "forms/engine/printer/codes/output_code.h"
#include "forms/engine/printer/device/printer_calls.h"
#include "forms/engine/printer/device/printer_steps.h"
#include "forms/platform/api_members.h"
#include "platform/os/libraries/dynamic_library.h"

namespace formengine {
namespace {

constexpr int32_t kEbcdicLibraryId = 22;
constexpr int32_t kIconvLibraryId = 23;
constexpr int32_t kInstalledIconvLibraryId = 24;
constexpr int32_t kCharInfoLibraryId = 25;
constexpr int32_t kApiLock = 0;
void* const kLocalMachine = reinterpret_cast<void*>(uintptr_t{0x80000002});
constexpr uint32_t kReadAccess = 0x20019;
constexpr char kCharInfoEntry[] = "JFDspGetCharInfo";

ModHandle load_module(WinDevtbl* dev, int32_t id, uint32_t* error) {
  const char* name = ExZqModGetName(dev->module, id);
  if (name == nullptr || *name == '\0') {
    *error = 126;
    return nullptr;
  }
  return platform::os::load_installed_library(name, reinterpret_cast<const void*>(&load_module), error);
}

// Whether the settings store names the converter product's folder.
bool installed_folder_named() {
  uint32_t error = 0;
  void* key = nullptr;
  if (ExApi_RegOpenKeyEx(kLocalMachine, "SOFTWARE\\Karnell\\VANTOR\\Vantor", 0, kReadAccess, &key, &error) != 0)
    return false;
  char folder[1040] = {};
  uint32_t type = 0, size = sizeof folder - 1;
  const bool named = ExApi_RegQueryValueEx(key, "insdir", nullptr, &type, reinterpret_cast<uint8_t*>(folder), &size,
                                           &error) == 0 &&
                     folder[0] != '\0';
  ExApi_RegCloseKey(key, &error);
  return named;
}

int32_t code_failed(ZqErrCtx* ctx, WinDevtbl* dev, uint32_t code, uint32_t error, const char* routine,
                    const char* callee, int32_t line) {
  set_error(ctx, code, callee, error);
  device_trace(ctx, routine, callee, line, error);
  release_code_libraries(dev);
  return -1;
}

struct ConversionPair {
  const char* target;
  const char* source;
};

}  // namespace

// The code names are 9-byte zero-filled strings.
void* open_conversion(WinDevtbl* dev, const char* target, const char* source) {
  char to[9] = {};
  char from[9] = {};
  std::strncpy(to, target, 8);
  std::strncpy(from, source, 8);
  ExZqModLockThread(kApiLock);
  void* handle = dev->iconv_open(to, from);
  ExZqModUnlockThread(kApiLock);
  return handle;
}

void close_conversion(WinDevtbl* dev, void*& handle) {
  if (handle != nullptr && handle != kNoConversion && dev->iconv_close != nullptr) {
    ExZqModLockThread(kApiLock);
    dev->iconv_close(handle);
    ExZqModUnlockThread(kApiLock);
  }
  handle = nullptr;
}

void release_code_libraries(WinDevtbl* dev) {
  if (dev->iconv_library != nullptr) {
    for (void*& handle : dev->iconv_handles) close_conversion(dev, handle);
    platform::os::free_library(dev->iconv_library);
  }
  dev->iconv_library = nullptr;
  dev->iconv_open = nullptr;
  dev->iconv = nullptr;
  dev->iconv_close = nullptr;
  if (dev->charinfo_library != nullptr) platform::os::free_library(dev->charinfo_library);
  dev->charinfo_library = nullptr;
  dev->charinfo_entry = nullptr;
  if (dev->ebcdic_library != nullptr) platform::os::free_library(dev->ebcdic_library);
  dev->ebcdic_library = nullptr;
  dev->chk_ebcd = dev->cnv_asc_ebc = nullptr;
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfop330_code(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  const uint8_t code_type = ditbl->session->code_type;
  if (code_type < 2 || code_type == 16) return 0;
  const PrinterSettings& settings = settings_of(ditbl);
  const char* routine = "zqfop330_code";
  uint32_t error = 0;
  int32_t id = kIconvLibraryId;
  if (installed_folder_named()) {
    id = kInstalledIconvLibraryId;
    dev->dev_flags |= kDevInstalledIconv;
  }
  dev->iconv_library = load_module(dev, id, &error);
  if (dev->iconv_library == nullptr)
    return code_failed(ctx, dev, result_code("GG", 0x0210), error, routine, "ExZqModLoad", __LINE__);
  dev->iconv_open = platform::os::find_entry<IconvOpenEntry>(dev->iconv_library, "iconv_open");
  if (dev->iconv_open == nullptr)
    return code_failed(ctx, dev, result_code("GG", 0x0210), 127, routine, "ExZqModGetAddress", __LINE__);

  // The handles by role: the EUC converter, host code to Shift JIS, and
  // Shift JIS to the kana and to the ASCII host kinds.
  ConversionPair pairs[kIconvHandles] = {};
  const bool plane = settings.info_option_plane != 0;
  switch (code_type) {
    case 2:
      // The converter's target and the hooks' choice go together: EUC made
      // into the maker's code prints through the plane characters.
      if (plane) ditbl->flags |= kOptionEucThroughPlanes;
      pairs[kEucConverter] = {plane ? "ymkkana" : "sjis", "ujis"};
      pairs[kEbcdicToSjisConverter] = {"sjis", "ymkkana"};
      pairs[kKanaKindConverter] = {"ymkkana", "sjis"};
      break;
    case 3:
    case 6:
      pairs[kEbcdicToSjisConverter] = {"sjis", "ymkkana"};
      pairs[kKanaKindConverter] = {"ymkkana", "sjis"};
      break;
    case 4:
    case 5:
      pairs[kEbcdicToSjisConverter] = {"sjis", "ymkascii"};
      pairs[kAsciiKindConverter] = {"ymkascii", "sjis"};
      break;
    case 7:
      pairs[kEucConverter] = {"sjis", "s90"};
      break;
    default:
      break;
  }
  for (int i = 0; i < kIconvHandles; ++i) {
    if (pairs[i].target == nullptr) continue;
    dev->iconv_handles[i] = open_conversion(dev, pairs[i].target, pairs[i].source);
    if (dev->iconv_handles[i] == kNoConversion)
      return code_failed(ctx, dev, result_code("GG", 0x0210), 0, routine, "iconv_open", __LINE__);
  }
  dev->iconv = platform::os::find_entry<IconvEntry>(dev->iconv_library, "iconv");
  dev->iconv_close = platform::os::find_entry<IconvCloseEntry>(dev->iconv_library, "iconv_close");
  if (dev->iconv == nullptr || dev->iconv_close == nullptr)
    return code_failed(ctx, dev, result_code("GG", 0x0210), 127, routine, "ExZqModGetAddress", __LINE__);

  if ((code_type >= 3 && code_type <= 6) || plane) {
    dev->charinfo_library = load_module(dev, kCharInfoLibraryId, &error);
    if (dev->charinfo_library == nullptr)
      return code_failed(ctx, dev, result_code("GF", 0x0210), error, routine, "ExZqModLoad", __LINE__);
    dev->charinfo_entry = platform::os::find_symbol(dev->charinfo_library, kCharInfoEntry);
    if (dev->charinfo_entry == nullptr)
      return code_failed(ctx, dev, result_code("GF", 0x3211), 127, routine, "ExZqModGetAddress", __LINE__);
    dev->kana_mode = settings.kana_setting == 2 ? 0 : settings.kana_setting == 1 ? 1 : 2;
  }
  if (code_type == 2 && settings.kana_shift != 0) {
    dev->kana_shift[0] = static_cast<uint8_t>(settings.kana_shift >> 8);
    dev->kana_shift[1] = static_cast<uint8_t>((settings.kana_shift & 0xFF) - 96);
  }
  return 0;
}

extern "C" int32_t zqfop332_kcode(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  const uint8_t code_type = ditbl->session->code_type;
  if (code_type <= 2 || code_type == 7 || code_type == 16) {
    ditbl->flags |= kOptionNoEbcdicLibrary;
    return 1;
  }
  uint32_t error = 0;
  dev->ebcdic_library = load_module(dev, kEbcdicLibraryId, &error);
  if (dev->ebcdic_library == nullptr)
    return code_failed(ctx, dev, result_code("GG", 0x0210), error, "zqfop332_kcode", "ExZqModLoad", __LINE__);
  const char* conversion = code_type == 4 ? "CnvAscEbs" : code_type == 5 ? "CnvAscEba"
                           : code_type == 3 || code_type == 6 ? "CnvAscEbk" : nullptr;
  dev->chk_ebcd = platform::os::find_symbol(dev->ebcdic_library, "ChkEbcd");
  dev->cnv_asc_ebc = conversion != nullptr ? platform::os::find_symbol(dev->ebcdic_library, conversion) : nullptr;
  if (dev->chk_ebcd == nullptr || dev->cnv_asc_ebc == nullptr)
    return code_failed(ctx, dev, result_code("GG", 0x0210), 127, "zqfop332_kcode", "ExZqModGetAddress", __LINE__);
  return 0;
}
