// YMK text to Shift JIS and back, to UCS-2, and single YMK characters to
// JIS: the library step first, then the YMK tables (the same tables the
// library stand-in converts with, so both paths agree).
#include <cstring>

#include "forms/engine/formdefs/conversion/code_rules.h"
#include "forms/engine/formdefs/conversion/converter_call.h"
#include "forms/engine/formdefs/conversion/library_entries.h"
#include "forms/engine/formdefs/formdefs.h"
#include "platform/codesets/ymk_tables.h"

using namespace formdefs;
using platform::codesets::DoubleResult;

namespace {

int32_t ymk_to_sjis_own(const ConverterCall& call, TextWriter& out) {
  const uint8_t form = call.text_form();
  if (form < kSingleText || form > kMixedText) return kInvalidSource;
  const char* single_substitute = text_or_empty(call.single_substitute);
  const char* double_substitute = text_or_empty(call.double_substitute);
  int32_t flags = 0;
  bool double_state = form == kDoubleText;
  for (uint32_t i = 0; i < call.length;) {
    const uint8_t b = call.source[i];
    if (form == kMixedText && (b == 0x28 || b == 0x29)) {
      double_state = b == 0x28;
      ++i;
      continue;
    }
    int32_t step = 0;
    if (!double_state || (form == kMixedText && b == 0)) {
      if (!call.selector_valid()) return kInvalidSource;
      if (const auto mapped = platform::codesets::ymk_single_to_sjis(b, call.kana())) {
        if (!out.put(*mapped)) return kInvalidSource;
      } else {
        step = put_substitute(out, single_substitute,
                              !is_sjis_lead(static_cast<uint8_t>(single_substitute[0])), flags);
      }
      ++i;
    } else if (b == 0) {
      if (!out.put(0)) return kInvalidSource;
      ++i;
    } else if (is_ymk_control(call.source + i, call.length - i)) {
      flags |= kFlagControlDropped;
      i += 2;
    } else {
      if (i + 1 >= call.length) return kInvalidSource;
      uint16_t sjis = 0;
      const DoubleResult r =
          platform::codesets::ymk_double_to_sjis(static_cast<uint16_t>(b << 8 | call.source[i + 1]), sjis);
      if (r == DoubleResult::kInvalid) return kInvalidSource;
      if (r == DoubleResult::kConverted) {
        if (!out.put_pair(static_cast<uint8_t>(sjis >> 8), static_cast<uint8_t>(sjis))) return kInvalidSource;
      } else {
        step = put_substitute(out, double_substitute, is_sjis_substitute(double_substitute), flags);
      }
      i += 2;
    }
    if (step < 0) return step;
  }
  return flags;
}

// One Shift JIS single byte to YMK.
int32_t put_single_ymk(const ConverterCall& call, uint8_t b, TextWriter& out, int32_t& flags) {
  if (const auto mapped = platform::codesets::sjis_single_to_ymk(b, call.kana())) {
    return out.put(*mapped) ? 0 : kInvalidSource;
  }
  const char* substitute = text_or_empty(call.single_substitute);
  return put_substitute(out, substitute, true, flags);
}

// One Shift JIS pair to YMK.
int32_t put_double_ymk(uint8_t lead, uint8_t trail, TextWriter& out) {
  uint16_t ymk = 0;
  if (!platform::codesets::sjis_to_ymk_double(lead, trail, ymk)) return kInvalidSource;
  return out.put_pair(static_cast<uint8_t>(ymk >> 8), static_cast<uint8_t>(ymk)) ? 0 : kInvalidSource;
}

int32_t sjis_to_ymk_own(const ConverterCall& call, TextWriter& out) {
  const uint8_t form = call.text_form();
  if (form < kSingleText || form > kMixedText || !call.selector_valid()) return kInvalidSource;
  int32_t flags = 0;
  bool double_state = false;
  for (uint32_t i = 0; i < call.length;) {
    const uint8_t b = call.source[i];
    int32_t step = 0;
    const bool single = form == kSingleText || (form == kMixedText && !is_sjis_lead(b));
    if (form == kDoubleText && b == 0) {
      step = out.put(0) ? 0 : kInvalidSource;
      ++i;
    } else if (single) {
      if (form == kSingleText && is_sjis_lead(b)) return kInvalidSource;
      if (double_state && !out.put(0x29)) return kInvalidSource;
      double_state = false;
      step = put_single_ymk(call, b, out, flags);
      ++i;
    } else {
      if (i + 1 >= call.length) return kInvalidSource;
      if (form == kMixedText && !double_state && !out.put(0x28)) return kInvalidSource;
      double_state = form == kMixedText;
      step = put_double_ymk(b, call.source[i + 1], out);
      i += 2;
    }
    if (step < 0) return step;
  }
  if (double_state && !out.put(0x29)) return kInvalidSource;
  return flags;
}

// YMK double-byte code to JIS by the own rules: 0, 1 no equivalent, -1.
int32_t own_ymk_to_jis(uint16_t ymk, uint16_t& jis) {
  switch (platform::codesets::ymk_double_to_jis(ymk, jis)) {
    case DoubleResult::kConverted: return 0;
    case DoubleResult::kNoEquivalent: return 1;
    default: return kInvalidSource;
  }
}

// The library's answer for one YMK character: type 7, the three bytes
// 0x28, row, cell.
int32_t library_ymk_to_jis(const uint8_t* ymk, uint16_t& jis, uint8_t method, MiconvContext* context) {
  if (ymk[0] == 0 && ymk[1] == 0) {
    jis = 0;
    return 0;
  }
  void* handle = nullptr;
  const int32_t opened =
      miconv_open(&handle, nullptr, 7, 1, "?", "\x81\x48", nullptr, 4, nullptr, 9, method, context);
  if (opened != 0) return opened;
  const uint8_t input[3] = {0x28, ymk[0], ymk[1]};
  uint8_t output[8] = {};
  const char* in = reinterpret_cast<const char*>(input);
  char* out = reinterpret_cast<char*>(output);
  size_t in_left = sizeof input, out_left = sizeof output;
  if (iconv_entry(context)(handle, &in, &in_left, &out, &out_left) == static_cast<size_t>(-1)) {
    const int error = error_entry(context)(handle);
    return error == kErrorNoEquivalent ? 1 : error == kErrorNoMemory ? kOutOfMemory : kInvalidSource;
  }
  const size_t produced = sizeof output - out_left;
  const size_t at = output[0] == 0x1B ? 3 : 0;
  if (produced < at + 2) return kInvalidSource;
  jis = static_cast<uint16_t>(output[at] << 8 | output[at + 1]);
  return 0;
}

}  // namespace

FORMDEFS_API int32_t ebymktosjis(const uint8_t* source, uint32_t length, uint8_t* target, uint32_t capacity,
                                 uint32_t* produced, uint16_t selector, uint8_t mode, const char* single_substitute,
                                 const char* double_substitute, uint8_t method, MiconvContext* context) {
  FORMDEFS_CONVERTER_BODY(run_converter, 6, ymk_to_sjis_own);
}

FORMDEFS_API int32_t sjistoebymk(const uint8_t* source, uint32_t length, uint8_t* target, uint32_t capacity,
                                 uint32_t* produced, uint16_t selector, uint8_t mode, const char* single_substitute,
                                 const char* double_substitute, uint8_t method, MiconvContext* context) {
  FORMDEFS_CONVERTER_BODY(run_converter, 5, sjis_to_ymk_own);
}

FORMDEFS_API int32_t EbymkToUCS2(const uint8_t* source, uint32_t length, uint8_t* target, uint32_t capacity,
                                 uint32_t* produced, uint16_t selector, uint8_t mode, const char* single_substitute,
                                 const char* double_substitute, uint8_t method, int32_t little_endian,
                                 MiconvContext* context) {
  return miconv_conv(source, length, target, capacity, produced, selector, mode, single_substitute,
                     double_substitute, method == 0 ? 3 : method, little_endian == 1 ? 13 : 10, context);
}

FORMDEFS_API int32_t ymktojis(const uint8_t* ymk, uint16_t* jis, uint8_t method, MiconvContext* context) {
  if (ymk == nullptr || jis == nullptr) return kInvalidSource;
  if (method != 2) {
    const int32_t result = library_ymk_to_jis(ymk, *jis, method, context);
    if ((method != 0 && method != 3) || result >= 0) return result;
  }
  return own_ymk_to_jis(static_cast<uint16_t>(ymk[0] << 8 | ymk[1]), *jis);
}

FORMDEFS_API int32_t ymktojis2(const uint8_t* ymk, uint16_t* jis, const uint8_t* substitution, uint8_t method,
                               MiconvContext* context) {
  if (ymk == nullptr || jis == nullptr) return kInvalidSource;
  int32_t result = ymktojis(ymk, jis, method, context);
  if (result == 0) {
    const unsigned row = *jis >> 8;
    if (row >= 0x21 && row <= 0x7E) return 0;
    result = 1;
  }
  if (result != 1) return result;
  auto jis_byte = [](uint8_t b) { return b >= 0x21 && b <= 0x7E; };
  if (substitution == nullptr || !jis_byte(substitution[0]) || !jis_byte(substitution[1])) return kBadSubstitution;
  // The two bytes go over the code's bytes in their order.
  std::memcpy(jis, substitution, 2);
  return 1;
}
