// The shared steps of the output conversion: one iconv call under API
// lock 0, the result copied, the session's substitutes, and the choice of
// converter by the device's code hooks.
#include "forms/engine/printer/codes/output_code.h"

#include <algorithm>
#include <cstring>

#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/printer/codes/output_substitutes.h"
#include "forms/engine/printer/device/printer_steps.h"
#include "forms/platform/printplatform.h"

namespace formengine {
namespace {

constexpr int32_t kApiLock = 0;

using Converter = void (*)(Ditbl*, WinDevtbl*, CodeRequest*);

// Null has two meanings for the caller: as the first converter it means the character is copied,
// as the second it means the first result stands. A value outside the enumeration leaves the
// switch and also gives null.
Converter converter_of(CodeConverter code) {
  switch (code) {
    case CodeConverter::kNone: return nullptr;
    case CodeConverter::kEucJpnToSjis: return zqfwr_EucJpnToSjis;
    case CodeConverter::kEucJpnConv: return zqfwr_EucJpnConv;
    case CodeConverter::kEuc2JpnToSjis: return zqfwr_Euc2JpnToSjis;
    case CodeConverter::kEbcJpnToGlyph: return zqfwr_EbcJpnToGlyph;
    case CodeConverter::kSjisJpnToEbc: return zqfwr_SjisJpnToEbc;
    case CodeConverter::kEucAnkToSjis: return zqfwr_EucAnkToSjis;
    case CodeConverter::kSjisAnkToEuc: return zqfwr_SjisAnkToEuc;
    case CodeConverter::kEbcAnkToSjis: return zqfwr_EbcAnkToSjis;
    case CodeConverter::kSjisAnkToEbc: return zqfwr_SjisAnkToEbc;
    case CodeConverter::kEbcAnkToSjisIconv: return zqfwr_EbcAnkToSjisIconv;
    case CodeConverter::kSjisAnkToEbcIconv: return zqfwr_SjisAnkToEbcIconv;
  }
  return nullptr;
}

void run(Ditbl* ditbl, WinDevtbl* dev, CodeRequest* request, const Conversion& choice) {
  // Cleared before any converter runs, because iconv_character writes no length when it fails and
  // the copy path never touches the plane.
  request->plane = 0;
  request->result_length = 0;
  Converter first = converter_of(choice.first);
  if (first == nullptr) {
    put_result(request, request->source, request->source_length);
    return;
  }
  first(ditbl, dev, request);
  Converter second = converter_of(choice.second);
  if (second == nullptr) return;
  // The first converter's result is the second one's source; a leading
  // "(" shift of the host code is not part of the character.
  uint8_t between[16] = {};
  // The target's capacity may be larger than the 16 bytes here, so the length is cut before the
  // copy.
  int32_t length = std::min<int32_t>(request->result_length, sizeof between);
  std::memcpy(between, request->target, static_cast<size_t>(length));
  const uint8_t* start = between;
  // Example: 28 42 6D with length 3 becomes 42 6D with length 2. Without skip_lead a leading 28
  // stays part of the source.
  if (choice.skip_lead && length > 0 && between[0] == 0x28) {
    ++start;
    --length;
  }
  // The copy keeps the target and capacity, so the second converter overwrites the first result;
  // that is why its source has to lie in a separate buffer. Length and plane are written to the
  // copy and must be carried back afterwards.
  CodeRequest next = *request;
  next.source = start;
  // At most one double-byte character goes on; bytes behind the second are dropped.
  next.source_length = std::min<int32_t>(length, 2);
  second(ditbl, dev, &next);
  request->result_length = next.result_length;
  request->plane = next.plane;
}

}  // namespace

void put_result(CodeRequest* request, const uint8_t* bytes, int32_t length) {
  // A negative length counts as 0, and a length of 4 against a capacity of 2 stores 2.
  const int32_t count = std::max(0, std::min(length, request->capacity));
  // memmove allows the bytes to overlap the target, as when a request converts in place.
  if (count > 0) std::memmove(request->target, bytes, static_cast<size_t>(count));
  request->result_length = count;
}

bool iconv_character(WinDevtbl* dev, void* handle, const uint8_t* source, int32_t length, CodeRequest* request) {
  if (dev->iconv == nullptr || handle == nullptr || handle == kNoConversion || length <= 0 || request->capacity <= 0)
    return false;
  char* in = reinterpret_cast<char*>(const_cast<uint8_t*>(source));
  size_t in_left = static_cast<size_t>(length);
  char* out = reinterpret_cast<char*>(request->target);
  size_t out_left = static_cast<size_t>(request->capacity);
  ExZqModLockThread(kApiLock);
  const size_t result = dev->iconv(handle, &in, &in_left, &out, &out_left);
  ExZqModUnlockThread(kApiLock);
  // iconv returns (size_t)-1 on an error and otherwise the number of irreversible conversions, so
  // a character converted only approximately is refused too. The target may then hold partial
  // output, but result_length is unchanged.
  if (result != 0) return false;
  // iconv counts out_left down: capacity 4 with 2 left means 2 bytes were written.
  request->result_length = request->capacity - static_cast<int32_t>(out_left);
  return true;
}

void convert_jpn(Ditbl* ditbl, WinDevtbl* dev, CodeRequest* request) {
  run(ditbl, dev, request, jpn_conversion(ditbl, request->from, request->to));
}

void convert_ank(Ditbl* ditbl, WinDevtbl* dev, CodeRequest* request) {
  run(ditbl, dev, request, ank_conversion(ditbl, request->from, request->to));
}

}  // namespace formengine
