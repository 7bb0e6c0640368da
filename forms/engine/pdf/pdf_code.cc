// The code preparations of the open: the iconv library (module id 23,
// found by the platform's library naming rule alone) and its handles by the
// session's code kind, the handles registered with the platform for UCS-2
// output, and the host-code library (module id 22).
#include <cstring>

#include "forms/engine/pdf/pdf_code.h"
#include "forms/engine/result/log_glue.h"
#include "forms/platform/text_services.h"

namespace formengine {
namespace {

constexpr int32_t kIconvLibraryId = 23;
constexpr int32_t kHostLibraryId = 22;
constexpr uint8_t kOutputUcs2 = 16;

using IconvOpen = void* (*)(const char* to, const char* from);
using IconvClose = int (*)(void* handle);

// The handles of a code kind: to "sjis", from "sjis", to "UCS2" (slots
// 0, 1, 2 of the kind's group), the registration pair and its detail.
struct KindCodes {
  const char* name;
  int group;
  uint32_t pair;
  uint16_t detail;
};

bool codes_of(uint8_t kind, KindCodes* codes) {
  switch (kind) {
    case 2: *codes = {"u90", 0, 0x10005, 0x0E12}; return true;
    case 3: case 6: *codes = {"ymkkana", 1, 0x20005, 0x0E14}; return true;
    case 4: case 5: *codes = {"ymkascii", 2, 0x40005, 0x0E15}; return true;
    case 7: *codes = {"s90", 3, 0xB0005, 0x0E12}; return true;
    default: return false;
  }
}

int32_t open_handle(ZqErrCtx* ctx, PdfDevtbl* device, int slot, const char* to, const char* from) {
  auto open = reinterpret_cast<IconvOpen>(device->code_entries[0]);
  ExZqModLockThread(0);
  void* handle = open(to, from);
  ExZqModUnlockThread(0);
  if (handle == reinterpret_cast<void*>(-1) || handle == nullptr) {
    stream_failure(ctx, result_code("GG", 0x4E10), __FILE__, __LINE__, "zqpdf_IconvOpenSub", "iconv_open");
    return -1;
  }
  device->conversions[slot] = handle;
  return 0;
}

// Opens the two handles of a code kind's group and, for UCS-2 output, the
// third, registered with the platform for the conversions to UCS-2.
int32_t open_kind(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device, uint8_t kind) {
  KindCodes codes{};
  if (!codes_of(kind, &codes)) return 0;
  const int base = codes.group * 3;
  if (open_handle(ctx, device, base, "sjis", codes.name) != 0 ||
      open_handle(ctx, device, base + 1, codes.name, "sjis") != 0)
    return -1;
  if (!pdf_unicode_output(ditbl)) return 0;
  if (open_handle(ctx, device, base + 2, "UCS2", codes.name) != 0) return -1;
  if (ExZqCodRegAdrIconv(ditbl->module, device->conversions[base + 2], codes.pair, device->code_entries[1]) != 1) {
    stream_failure(ctx, result_code("GG", codes.detail), __FILE__, __LINE__, "zqpdf_IconvOpen", "ExZqCodRegAdrIconv");
    return -1;
  }
  return 0;
}

constexpr int kKanaGroup = 1;
constexpr int kAsciiGroup = 2;

// A handle registered with the platform is withdrawn before it is closed,
// so that no conversion reaches it afterwards.
void close_handle(PdfDevtbl* device, void*& handle) {
  if (handle != nullptr && device->stream.module != nullptr)
    for (printplatform::ZqIconvSlot& slot : device->stream.module->iconv_slots)
      if (slot.handle == handle) slot = {};
  auto close = reinterpret_cast<IconvClose>(device->code_entries[2]);
  if (handle != nullptr && close != nullptr) {
    ExZqModLockThread(0);
    close(handle);
    ExZqModUnlockThread(0);
  }
  handle = nullptr;
}

// The three handles of a group (`zqpdf_IconvClose`).
void close_group(PdfDevtbl* device, int group) {
  for (int slot = 0; slot < 3; ++slot) close_handle(device, device->conversions[group * 3 + slot]);
}

}  // namespace

int32_t zqpdf_OpenCode(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device) {
  const uint8_t kind = ditbl->session->code_type;
  if (kind == 1 || kind == kOutputUcs2) return 0;
  device->code_library = pdf_load_module(ctx, ditbl, kIconvLibraryId, result_code("GG", 0x0E10), "zqpdf_OpenCode");
  if (device->code_library == nullptr) return -1;
  uint32_t error = 0;
  static const char* const kEntries[3] = {"iconv_open", "iconv", "iconv_close"};
  for (int i = 0; i < 3; ++i) {
    device->code_entries[i] = ExZqModGetAddress(device->code_library, kEntries[i], &error);
    if (device->code_entries[i] == nullptr) {
      stream_failure(ctx, result_code("GG", 0x0E11), __FILE__, __LINE__, "zqpdf_OpenCode", kEntries[i], error);
      return -1;
    }
  }
  return zqpdf_IconvOpen(ctx, ditbl, device);
}

int32_t zqpdf_IconvOpen(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device) {
  return open_kind(ctx, ditbl, device, ditbl->session->code_type);
}

bool pdf_unicode_output(const Ditbl* ditbl) {
  return ditbl->session != nullptr && ditbl->session->codes.record_out.to == kOutputUcs2;
}

int32_t zqpdf_chgiconv(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device, uint8_t kind) {
  if (kind != 4 && kind != 5) return 0;
  if (device->conversions[kAsciiGroup * 3] != nullptr) return 0;
  close_group(device, kKanaGroup);
  return open_kind(ctx, ditbl, device, kind);
}

void zqpdf_CloseCode(PdfDevtbl* device) {
  for (void*& handle : device->conversions) close_handle(device, handle);
  if (device->code_library != nullptr) ExZqModUnload(device->code_library);
  device->code_library = nullptr;
  std::memset(device->code_entries, 0, sizeof device->code_entries);
}

int32_t zqpdf_LoadAsp(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device) {
  const uint8_t kind = ditbl->session->code_type;
  if ((ditbl->stream.options & kStreamNoEbcdic) != 0) return 0;
  if (kind < 3 || kind > 6) {
    ditbl->stream.options |= kStreamNoEbcdic;
    return 0;
  }
  device->host_library = pdf_load_module(ctx, ditbl, kHostLibraryId, result_code("GG", 0x0E17), "zqpdf_LoadAsp");
  if (device->host_library == nullptr) return -1;
  uint32_t error = 0;
  const char* convert = kind == 4 ? "CnvAscEbs" : kind == 5 ? "CnvAscEba" : "CnvAscEbk";
  device->host_entries[0] = ExZqModGetAddress(device->host_library, "ChkEbcd", &error);
  device->host_entries[1] = ExZqModGetAddress(device->host_library, convert, &error);
  if (device->host_entries[0] == nullptr || device->host_entries[1] == nullptr) {
    stream_failure(ctx, result_code("GG", 0x0E18), __FILE__, __LINE__, "zqpdf_LoadAsp",
                   device->host_entries[0] == nullptr ? "ChkEbcd" : convert, error);
    zqpdf_FreeAsp(device);
    return -1;
  }
  return 0;
}

void zqpdf_FreeAsp(PdfDevtbl* device) {
  if (device->host_library != nullptr) ExZqModUnload(device->host_library);
  device->host_library = nullptr;
  std::memset(device->host_entries, 0, sizeof device->host_entries);
}

}  // namespace formengine
