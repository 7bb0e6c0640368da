// Host-code (EBCDIC) records on the Windows printer device: double-byte
// characters of the maker's set as plane characters through the character
// information library, Shift JIS toward the host code through the kana
// converter, and single bytes through the host-code library or, when it is
// not loaded, through the iconv converters of the record's kind.
#include "forms/engine/printer/codes/output_code.h"
#include "forms/engine/printer/codes/output_substitutes.h"
#include "forms/platform/printplatform.h"

namespace formengine {
namespace {

constexpr int32_t kApiLock = 0;
constexpr int32_t kToPc = 1;
constexpr int32_t kFromPc = 0;

// The character information entry: (code, character set, two display
// bytes, font kind), 0 when the character has a display form.
using CharInfoEntry = int32_t (*)(uint32_t code, int32_t char_set, uint8_t* display, int32_t* font_kind);
// The host-code library: one byte to the PC code by the record's kind
// (0 kana, 1 and 2 the Latin kinds), and one byte from it.
using HostToPcEntry = int32_t (*)(int32_t direction, uint8_t byte, int32_t kind);
using HostConvertEntry = int32_t (*)(int32_t direction, int32_t mode, uint8_t byte, uint8_t* out);

bool ascii_kind(uint8_t code) { return code == 4 || code == 5; }

int32_t host_kind(uint8_t code) { return code == 4 ? 1 : code == 5 ? 2 : 0; }

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" uint8_t zqfwr_PlaneOfKind(int32_t kind) {
  return kind >= 1 && kind <= 3 ? static_cast<uint8_t>(kind + 1) : 1;
}

extern "C" void zqfwr_EbcJpnToGlyph(Ditbl* ditbl, WinDevtbl* dev, CodeRequest* request) {
  uint8_t plane[4] = {0xFF, 1, 0, 0};
  auto entry = reinterpret_cast<CharInfoEntry>(dev->charinfo_entry);
  int32_t result = -1;
  if (entry != nullptr && request->source_length >= 2) {
    const uint32_t code = static_cast<uint32_t>(request->source[0]) << 8 | request->source[1];
    uint8_t display[2] = {};
    int32_t kind = 0;
    ExZqModLockThread(kApiLock);
    result = entry(code, dev->kana_mode, display, &kind);
    ExZqModUnlockThread(kApiLock);
    if (result == 0) {
      plane[1] = zqfwr_PlaneOfKind(kind);
      plane[2] = display[0];
      plane[3] = display[1];
    }
  }
  if (result != 0) jpn_substitute(ditbl, plane + 2);
  request->plane = 1;
  put_result(request, plane, 4);
}

extern "C" void zqfwr_SjisJpnToEbc(Ditbl* ditbl, WinDevtbl* dev, CodeRequest* request) {
  if (!iconv_character(dev, dev->iconv_handles[kKanaKindConverter], request->source, request->source_length, request))
    put_host_jpn_substitute(ditbl, request);
}

extern "C" void zqfwr_EbcAnkToSjis(Ditbl* ditbl, WinDevtbl* dev, CodeRequest* request) {
  auto entry = reinterpret_cast<HostToPcEntry>(dev->chk_ebcd);
  const int32_t byte = entry != nullptr && request->source_length > 0
                           ? entry(kToPc, request->source[0], host_kind(request->from))
                           : -1;
  if (byte < 0) {
    put_ank_substitute(ditbl, request);
    return;
  }
  const uint8_t out = static_cast<uint8_t>(byte);
  put_result(request, &out, 1);
}

extern "C" void zqfwr_SjisAnkToEbc(Ditbl* ditbl, WinDevtbl* dev, CodeRequest* request) {
  auto entry = reinterpret_cast<HostConvertEntry>(dev->cnv_asc_ebc);
  uint8_t out = 0;
  if (entry == nullptr || request->source_length <= 0 ||
      entry(kFromPc, host_kind(request->to), request->source[0], &out) != 0) {
    put_host_ank_substitute(ditbl, request);
    return;
  }
  put_result(request, &out, 1);
}

extern "C" void zqfwr_EbcAnkToSjisIconv(Ditbl* ditbl, WinDevtbl* dev, CodeRequest* request) {
  if (!iconv_character(dev, dev->iconv_handles[kEbcdicToSjisConverter], request->source, request->source_length,
                       request))
    put_ank_substitute(ditbl, request);
}

extern "C" void zqfwr_SjisAnkToEbcIconv(Ditbl* ditbl, WinDevtbl* dev, CodeRequest* request) {
  void* handle = dev->iconv_handles[ascii_kind(request->to) ? kAsciiKindConverter : kKanaKindConverter];
  if (!iconv_character(dev, handle, request->source, request->source_length, request))
    put_host_ank_substitute(ditbl, request);
}
