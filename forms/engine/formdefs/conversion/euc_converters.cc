// YMK and Shift JIS text to EUC and back: the library step first, then the
// own rules (the YMK tables, the exception pairs in EUC form and the row
// rules of the YMK rows JIS lacks). Mixed text is EUC with single shifts
// only.
#include "forms/engine/formdefs/conversion/code_rules.h"
#include "forms/engine/formdefs/conversion/converter_call.h"
#include "forms/engine/formdefs/formdefs.h"
#include "platform/codesets/ymk_euc.h"
#include "platform/codesets/ymk_tables.h"

using namespace formdefs;
using platform::codesets::EucCharacter;
using platform::codesets::euc_to_ymk;
using platform::codesets::read_euc_character;
using platform::codesets::sjis_to_jis;
using platform::codesets::ymk_to_euc;

namespace {

bool form_valid(const ConverterCall& call) {
  const uint8_t form = call.text_form();
  return form == kSingleText || form == kDoubleText || (form == kMixedText && call.single_shifts());
}

bool put_euc(const EucCharacter& c, bool single_shifts, TextWriter& out) {
  if (c.supplementary && single_shifts && !out.put(0x8F)) return false;
  const uint8_t cell = static_cast<uint8_t>(c.supplementary && !single_shifts ? c.code & 0x7F : c.code);
  return out.put_pair(static_cast<uint8_t>(c.code >> 8), cell);
}

// The double-byte substitution text of an EUC target.
bool euc_substitute_usable(const char* text, bool single_shifts) {
  const auto* t = reinterpret_cast<const uint8_t*>(text);
  if (single_shifts) {
    if (t[0] == 0x8F) ++t;
    return is_euc_byte(t[0]) && is_euc_byte(t[1]);
  }
  return ((t[0] >= 0x21 && t[0] <= 0x7E) || is_euc_byte(t[0])) && is_euc_byte(t[1]);
}

// A half-width katakana byte of an EUC target, with its single shift.
bool put_euc_single(uint8_t b, bool single_shifts, TextWriter& out) {
  if (single_shifts && b >= 0xA1 && b <= 0xDF && !out.put(0x8E)) return false;
  return out.put(b);
}

int32_t ymk_to_euc_own(const ConverterCall& call, TextWriter& out) {
  if (!form_valid(call)) return kInvalidSource;
  const uint8_t form = call.text_form();
  const bool shifts = call.single_shifts();
  const char* single_substitute = text_or_empty(call.single_substitute);
  const char* double_substitute = text_or_empty(call.double_substitute);
  int32_t flags = 0;
  bool double_state = form == kDoubleText;
  for (uint32_t i = 0; i < call.length;) {
    const uint8_t b = call.source[i];
    int32_t step = 0;
    if (form == kMixedText && (b == 0x28 || b == 0x29)) {
      double_state = b == 0x28;
      ++i;
    } else if (!double_state) {
      if (!call.selector_valid()) return kInvalidSource;
      if (const auto mapped = platform::codesets::ymk_single_to_sjis(b, call.kana())) {
        step = put_euc_single(*mapped, shifts, out) ? 0 : kInvalidSource;
      } else {
        const bool usable = form != kSingleText || !is_sjis_lead(static_cast<uint8_t>(single_substitute[0]));
        step = put_substitute(out, single_substitute, usable, flags);
      }
      ++i;
    } else if (b == 0) {
      step = out.put(0) ? 0 : kInvalidSource;
      ++i;
    } else if (is_ymk_control(call.source + i, call.length - i)) {
      flags |= kFlagControlDropped;
      i += 2;
    } else {
      if (i + 1 >= call.length) return kInvalidSource;
      const uint8_t cell = call.source[i + 1];
      const bool space = b == 0x40 && cell == 0x40;
      if (!space && (b < 0x41 || b == 0xFF || !is_euc_byte(cell))) return kInvalidSource;
      EucCharacter c{};
      if (ymk_to_euc(static_cast<uint16_t>(b << 8 | cell), c)) {
        step = put_euc(c, shifts, out) ? 0 : kInvalidSource;
      } else {
        step = put_substitute(out, double_substitute, euc_substitute_usable(double_substitute, shifts), flags);
      }
      i += 2;
    }
    if (step < 0) return step;
  }
  return flags;
}

// One single byte of an EUC source (after its 0x8E) to YMK.
int32_t put_ymk_single(const ConverterCall& call, uint8_t b, TextWriter& out, int32_t& flags) {
  if ((b >= 0x80 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) return kInvalidSource;
  if (const auto mapped = platform::codesets::sjis_single_to_ymk(b, call.kana())) {
    return out.put(*mapped) ? 0 : kInvalidSource;
  }
  return put_substitute(out, text_or_empty(call.single_substitute), true, flags);
}

int32_t euc_to_ymk_own(const ConverterCall& call, TextWriter& out) {
  if (!form_valid(call) || !call.selector_valid()) return kInvalidSource;
  const uint8_t form = call.text_form();
  const bool shifts = call.single_shifts();
  int32_t flags = 0;
  bool double_state = false;
  for (uint32_t i = 0; i < call.length;) {
    const uint8_t b = call.source[i];
    int32_t step = 0;
    const bool single = form == kSingleText || (form == kMixedText && b < 0xA1 && b != 0x8F);
    if (form == kDoubleText && b == 0) {
      step = out.put(0) ? 0 : kInvalidSource;
      ++i;
    } else if (single) {
      if (form == kMixedText && double_state && !out.put(0x29)) return kInvalidSource;
      double_state = false;
      if (b == 0x8E && ++i >= call.length) return kInvalidSource;
      step = put_ymk_single(call, call.source[i], out, flags);
      ++i;
    } else {
      if (form == kMixedText && !double_state && !out.put(0x28)) return kInvalidSource;
      double_state = form == kMixedText;
      EucCharacter c{};
      if (!read_euc_character(call.source + i, call.length - i, shifts, c)) return kInvalidSource;
      const uint16_t ymk = euc_to_ymk(c);
      step = out.put_pair(static_cast<uint8_t>(ymk >> 8), static_cast<uint8_t>(ymk)) ? 0 : kInvalidSource;
      i += c.size;
    }
    if (step < 0) return step;
  }
  if (double_state && !out.put(0x29)) return kInvalidSource;
  return flags;
}

// One Shift JIS pair to EUC: the user-defined area becomes supplementary
// rows 0xDD to 0xF6.
int32_t put_sjis_pair_as_euc(uint8_t lead, uint8_t trail, bool shifts, TextWriter& out) {
  uint16_t jis = 0;
  if (!sjis_to_jis(lead, trail, jis)) return kInvalidSource;
  const unsigned row = jis >> 8;
  EucCharacter c{};
  if (row <= 0x19) {
    c = {true, static_cast<uint16_t>((row + 0x7F + 0x5E) << 8 | (jis & 0xFF) | 0x80), 2};
  } else {
    c = {false, static_cast<uint16_t>(jis | 0x8080), 2};
  }
  return put_euc(c, shifts, out) ? 0 : kInvalidSource;
}

int32_t sjis_to_euc_own(const ConverterCall& call, TextWriter& out) {
  if (!form_valid(call)) return kInvalidSource;
  const uint8_t form = call.text_form();
  const bool shifts = call.single_shifts();
  for (uint32_t i = 0; i < call.length;) {
    const uint8_t b = call.source[i];
    int32_t step = 0;
    if (form == kSingleText) {
      if (is_sjis_lead(b)) return kInvalidSource;
      step = put_euc_single(b, shifts, out) ? 0 : kInvalidSource;
      ++i;
    } else if ((form == kDoubleText && b == 0) || (form == kMixedText && (b < 0x80 || (b >= 0xA1 && b <= 0xDF)))) {
      step = put_euc_single(b, form == kMixedText, out) ? 0 : kInvalidSource;
      ++i;
    } else {
      if (i + 1 >= call.length) return kInvalidSource;
      step = put_sjis_pair_as_euc(b, call.source[i + 1], shifts, out);
      i += 2;
    }
    if (step < 0) return step;
  }
  return 0;
}

// One EUC double-byte character to Shift JIS; the supplementary rows
// outside the user-defined area take the substitution.
int32_t put_euc_as_sjis(const ConverterCall& call, const EucCharacter& c, TextWriter& out, int32_t& flags) {
  const unsigned row = c.code >> 8, cell = c.code & 0xFF;
  uint16_t jis = 0;
  if (!c.supplementary) {
    jis = static_cast<uint16_t>(c.code & 0x7F7F);
  } else if (row >= 0xDD && row <= 0xF6) {
    jis = static_cast<uint16_t>((row - 0x5E) << 8 | (cell - 0x80));
  } else {
    const char* substitute = text_or_empty(call.double_substitute);
    return put_substitute(out, substitute, is_sjis_substitute(substitute), flags);
  }
  const uint16_t sjis = platform::codesets::jis_to_sjis(jis);
  return out.put_pair(static_cast<uint8_t>(sjis >> 8), static_cast<uint8_t>(sjis)) ? 0 : kInvalidSource;
}

int32_t euc_to_sjis_own(const ConverterCall& call, TextWriter& out) {
  if (!form_valid(call)) return kInvalidSource;
  const uint8_t form = call.text_form();
  const bool shifts = call.single_shifts();
  int32_t flags = 0;
  for (uint32_t i = 0; i < call.length;) {
    const uint8_t b = call.source[i];
    int32_t step = 0;
    if (form == kSingleText || (form == kMixedText && (b < 0x7F || b == 0x8E))) {
      if (b == 0x8E && (form == kMixedText || shifts) && ++i >= call.length) return kInvalidSource;
      const uint8_t single = call.source[i];
      if (is_sjis_lead(single)) return kInvalidSource;
      step = out.put(single) ? 0 : kInvalidSource;
      ++i;
    } else if (form == kDoubleText && b == 0) {
      step = out.put(0) ? 0 : kInvalidSource;
      ++i;
    } else if (i + 1 < call.length && is_euc_byte(b) && is_euc_byte(call.source[i + 1])) {
      // The common case, a JIS X 0208 character.
      const uint16_t sjis = platform::codesets::jis_to_sjis(static_cast<uint16_t>((b << 8 | call.source[i + 1]) & 0x7F7F));
      step = out.put_pair(static_cast<uint8_t>(sjis >> 8), static_cast<uint8_t>(sjis)) ? 0 : kInvalidSource;
      i += 2;
    } else {
      EucCharacter c{};
      if (!read_euc_character(call.source + i, call.length - i, shifts, c)) return kInvalidSource;
      step = put_euc_as_sjis(call, c, out, flags);
      i += c.size;
    }
    if (step < 0) return step;
  }
  return flags;
}

// Mixed text is refused in compact EUC before any conversion is tried.
int32_t run_euc_converter(const ConverterCall& call, int32_t type, OwnTables own) {
  if (!form_valid(call) && call.text_form() == kMixedText) {
    if (call.produced != nullptr) *call.produced = 0;
    return kInvalidSource;
  }
  return run_converter(call, type, own);
}

}  // namespace

FORMDEFS_API int32_t ebymktoeuc(const uint8_t* source, uint32_t length, uint8_t* target, uint32_t capacity,
                                uint32_t* produced, uint16_t selector, uint8_t mode, const char* single_substitute,
                                const char* double_substitute, uint8_t method, MiconvContext* context) {
  FORMDEFS_CONVERTER_BODY(run_euc_converter, 4, ymk_to_euc_own);
}

FORMDEFS_API int32_t euctoebymk(const uint8_t* source, uint32_t length, uint8_t* target, uint32_t capacity,
                                uint32_t* produced, uint16_t selector, uint8_t mode, const char* single_substitute,
                                const char* double_substitute, uint8_t method, MiconvContext* context) {
  FORMDEFS_CONVERTER_BODY(run_euc_converter, 2, euc_to_ymk_own);
}

FORMDEFS_API int32_t sjistoeuc(const uint8_t* source, uint32_t length, uint8_t* target, uint32_t capacity,
                               uint32_t* produced, uint16_t selector, uint8_t mode, const char* single_substitute,
                               const char* double_substitute, uint8_t method, MiconvContext* context) {
  FORMDEFS_CONVERTER_BODY(run_euc_converter, 3, sjis_to_euc_own);
}

FORMDEFS_API int32_t euctosjis(const uint8_t* source, uint32_t length, uint8_t* target, uint32_t capacity,
                               uint32_t* produced, uint16_t selector, uint8_t mode, const char* single_substitute,
                               const char* double_substitute, uint8_t method, MiconvContext* context) {
  FORMDEFS_CONVERTER_BODY(run_euc_converter, 1, euc_to_sjis_own);
}
