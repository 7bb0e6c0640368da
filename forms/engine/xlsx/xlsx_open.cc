// The open and close of the XLSX device: the device table, the library of
// the STREAM kind, the trial book that proves the output can be written,
// the real book, and its end. A book is always written to a new file
// beside the output file: the trial's is removed again, the real one
// replaces the output file only once it is written, so a failed or
// discarded job leaves an earlier file of that name as it was.
#include <unistd.h>

#include <cstring>

#include "forms/engine/byte_order.h"
#include "forms/engine/log_entries/log_folder.h"
#include "forms/engine/pdf/pdf_output.h"
#include "forms/engine/result/log_glue.h"
#include "forms/engine/xlsx/xlsx_device.h"

namespace formengine {

const char* const kXlsxEntryNames[kXlsxEntryCount] = {
    "META2XLSX_initFL", "META2XLSX_part",    "META2XLSX_cell",  "META2XLSX_bsht",
    "META2XLSX_esht",   "META2XLSX_mojix",   "META2XLSX_gogo",  "META2XLSX_version",
    "META2XLSX_lnesx",  "META2XLSX_rectx",   "META2XLSX_link"};

namespace {

constexpr uint32_t kStartDetail = 0x4E11;
constexpr uint32_t kWriteDetail = 0x4E20;
constexpr int kTakesCellsWord = 32;
constexpr int kDiscardWord = 36;

// A name of the printer information copied into the device table: it
// must be given, fit with its terminator, and for the output be absolute.
bool copy_name(ZqErrCtx* ctx, const char* value, char* into, uint32_t detail, const char* key, bool absolute) {
  const size_t length = strnlen(value, kStreamPath);
  if (length == 0 || length >= kStreamPath || (absolute && value[0] != '/')) {
    stream_failure(ctx, result_code("10", detail), __FILE__, __LINE__, "zqxlsx_open", key);
    return false;
  }
  std::memcpy(into, value, length);
  into[length] = '\0';
  return true;
}

XlsxDevtbl* zqxlsx_GetSpace(ZqErrCtx* ctx, Ditbl* ditbl) {
  XlsxDevtbl* device = nullptr;
  printplatform::ZqSpgetList list[] = {{&device, sizeof(XlsxDevtbl)}, {nullptr, printplatform::kSpgetListEnd}};
  uint32_t error = 0;
  MemHandle handle = ExZqMemSpget(list, &error);
  if (handle == nullptr) {
    stream_failure(ctx, result_code("21", 0x0E10), __FILE__, __LINE__, "zqxlsx_GetSpace", "ExZqMemSpget", error);
    return nullptr;
  }
  std::memset(device, 0, sizeof *device);
  std::memcpy(device->stream.eye_catcher, kDevtblEyeCatcher, sizeof kDevtblEyeCatcher);
  device->stream.allocation = handle;
  device->stream.session = ditbl->session;
  device->stream.module = ditbl->module;
  device->kind_p = ditbl->stream.xlsx_p;
  if (!copy_name(ctx, ditbl->stream.env, device->env, 0x3E10, "STREAMENV", false) ||
      !copy_name(ctx, ditbl->stream.file, device->file, 0x3E11, "STREAMFILE", true)) {
    ExZqMemSpdel(handle);
    return nullptr;
  }
  return device;
}

// The code kind of the book's start from the session's output code.
int32_t code_kind(const Ditbl* ditbl) {
  if (ditbl->code_switch != 1) return 0;
  switch (ditbl->session->code_type) {
    case 1: return 1;
    case 2: return 3;
    case 16: return 4;
    default: return 0;
  }
}

void set_word(uint8_t* context, int offset, int32_t value) { std::memcpy(context + offset, &value, 4); }

// The start of a book into the zeroed context.
int32_t zqxlsx_StartXlsx(ZqErrCtx* ctx, Ditbl* ditbl, XlsxDevtbl* device) {
  std::memset(device->context, 0, sizeof device->context);
  const int32_t result = xlsx_entry<XlsxInitFL>(device, kXlsxInitFL)(device->context, code_kind(ditbl), device->env);
  if (result != 0) return xlsx_failure(ctx, XlsxOp::kStartXlsx, result, kXlsxInitFL, __FILE__, __LINE__);
  device->takes_cells = read_le_int32(device->context + kTakesCellsWord) == 1 ? 1 : 0;
  device->completed_sheets = 0;
  return 0;
}

// The trial book: a sheet begun and ended and the book written to a new
// file beside the output, which is removed again.
int32_t zqxlsx_ChkOutXlsx(ZqErrCtx* ctx, Ditbl* ditbl, XlsxDevtbl* device) {
  char trial[kPdfPathBuffer] = {};
  if (pdf_temporary_beside(ctx, device->file, kStartDetail, "zqxlsx_ChkOutXlsx", trial) != 0) return -1;
  if (zqxlsx_StartXlsx(ctx, ditbl, device) != 0) {
    unlink(trial);
    return -1;
  }
  uint8_t sheet[kXlsxSheetStartSize] = {};
  const int32_t resolution = 1440;
  std::memcpy(sheet + 4, &resolution, 4);
  XlsxEntry failed = kXlsxBsht;
  int32_t result = xlsx_entry<XlsxBsht>(device, kXlsxBsht)(device->context, sheet);
  const int32_t ended = xlsx_entry<XlsxEsht>(device, kXlsxEsht)(device->context);
  if (result == 0 && ended != 0) {
    failed = kXlsxEsht;
    result = ended;
  }
  const int32_t written = xlsx_entry<XlsxGogo>(device, kXlsxGogo)(device->context, trial);
  if (result == 0 && written != 0) {
    failed = kXlsxGogo;
    result = written;
  }
  unlink(trial);
  if (result != 0) return xlsx_failure(ctx, XlsxOp::kStartXlsx, result, failed, __FILE__, __LINE__);
  return 0;
}

// The end of the book: discarded when the job was cancelled, the device
// asks for it or no sheet was completed; else written beside the output
// file and renamed into place.
int32_t zqxlsx_EndXlsx(ZqErrCtx* ctx, Ditbl* ditbl, XlsxDevtbl* device) {
  const bool discard = (ditbl->flags & kDitblCancel) != 0 || ditbl->session->cancelled != 0 || device->discard != 0 ||
                       device->completed_sheets == 0;
  set_word(device->context, kDiscardWord, discard ? 1 : 0);
  DocumentReplacement replacement(device->file);
  if (!discard && replacement.begin(ctx, kWriteDetail, "zqxlsx_EndXlsx") != 0) {
    // The book is handed back to the library in any case.
    set_word(device->context, kDiscardWord, 1);
    xlsx_entry<XlsxGogo>(device, kXlsxGogo)(device->context, device->file);
    return -1;
  }
  const int32_t result =
      xlsx_entry<XlsxGogo>(device, kXlsxGogo)(device->context, discard ? device->file : replacement.fresh_name());
  if (result != 0) {
    xlsx_failure(ctx, XlsxOp::kEndXlsx, result, kXlsxGogo, __FILE__, __LINE__);
  } else if (!discard && replacement.commit(ctx, kWriteDetail, "zqxlsx_EndXlsx") != 0) {
    return -1;
  }
  ZqLogTrc_DownloadFile(ctx, kResourceDocument, device->file);
  return result != 0 ? -1 : 0;
}

void release(XlsxDevtbl* device) {
  zqxlsx_FreeXlsx(device);
  ExZqMemSpdel(device->stream.allocation);
}

}  // namespace

int32_t zqxlsx_LoadXlsx(ZqErrCtx* ctx, Ditbl* ditbl, XlsxDevtbl* device) {
  uint32_t error = 0;
  const char* name = ExZqModGetName(ditbl->module, device->kind_p != 0 ? kXlsxBookIdP : kXlsxBookId);
  device->library = name != nullptr && *name != '\0' ? ExZqModLoad(name, &error) : nullptr;
  if (device->library == nullptr) {
    stream_failure(ctx, result_code("9H", 0x0E14), __FILE__, __LINE__, "zqxlsx_LoadXlsx", "ExZqModLoad", error);
    return -1;
  }
  for (int entry = 0; entry < kXlsxEntryCount; ++entry) {
    device->entries[entry] = ExZqModGetAddress(device->library, kXlsxEntryNames[entry], &error);
    if (device->entries[entry] == nullptr) {
      stream_failure(ctx, result_code("9H", 0x0E15), __FILE__, __LINE__, "zqxlsx_LoadXlsx", kXlsxEntryNames[entry],
                     error);
      return -1;
    }
  }
  return 0;
}

void zqxlsx_FreeXlsx(XlsxDevtbl* device) {
  if (device->library != nullptr) ExZqModUnload(device->library);
  device->library = nullptr;
  std::memset(device->entries, 0, sizeof device->entries);
}

}  // namespace formengine

using namespace formengine;

extern "C" XlsxDevtbl* zqxlsx_open(ZqErrCtx* ctx, Ditbl* ditbl) {
  XlsxDevtbl* device = zqxlsx_GetSpace(ctx, ditbl);
  if (device == nullptr) return nullptr;
  if (zqxlsx_LoadXlsx(ctx, ditbl, device) != 0 || zqxlsx_ChkOutXlsx(ctx, ditbl, device) != 0 ||
      zqxlsx_StartXlsx(ctx, ditbl, device) != 0) {
    release(device);
    return nullptr;
  }
  return device;
}

extern "C" int32_t zqxlsx_close(ZqErrCtx* ctx, Ditbl* ditbl, XlsxDevtbl* device) {
  if (device == nullptr) return 0;
  const int32_t result = zqxlsx_EndXlsx(ctx, ditbl, device);
  release(device);
  return result;
}

extern "C" void zqxlsx_AbortClose(ZqErrCtx*, Ditbl*, XlsxDevtbl* device) {
  if (device == nullptr) return;
  set_word(device->context, kDiscardWord, 1);
  xlsx_entry<XlsxGogo>(device, kXlsxGogo)(device->context, device->file);
  release(device);
}
