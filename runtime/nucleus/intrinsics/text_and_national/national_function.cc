// NATIONAL: single-byte characters to their double-byte, full-width forms,
// for Shift-JIS programs (double-byte codes) and Unicode programs (UTF-16
// units). A numeric source drops its separate sign, and a sign embedded in a
// digit leaves the digit. The runtime option @ZEV_FUNCTION_NATIONAL chooses
// the tables. Programs of other code sets keep their result unchanged.
#include <string>

#include "runtime/nucleus/intrinsics/text_and_national/national_data.h"
#include "runtime/nucleus/intrinsics/text_and_national/national_tables.h"
#include "runtime/nucleus/intrinsics/runtime_services.h"

namespace intrinsics {
namespace {

constexpr int32_t kAbnormalEndRequest = 9999;
constexpr int32_t kOptionLimit = 1024;

struct Modes {
  bool mode1 = true;   // else MODE2
  bool mode3 = false;  // else MODE4 (Unicode programs)
};

// "MODE2", any other 5 characters (MODE1); in Unicode programs also
// ",MODE3", ",MODE4" and "MODE1,MODE3" .. "MODE2,MODE4". Anything else, or
// no option, is MODE1 and MODE4.
Modes read_modes(RCB* rcb, bool unicode) {
  Modes modes;
  const std::optional<std::string> value = read_option(rcb, "@ZEV_FUNCTION_NATIONAL", kOptionLimit);
  if (!value || value->size() < 5) return modes;
  if (value->size() == 5) {
    modes.mode1 = *value != "MODE2";
    return modes;
  }
  if (!unicode) return modes;
  if (*value == ",MODE3" || *value == ",MODE4") {
    modes.mode3 = *value == ",MODE3";
    return modes;
  }
  for (const char* first : {"MODE1", "MODE2"}) {
    for (const char* second : {",MODE3", ",MODE4"}) {
      if (*value == std::string(first) + second) {
        modes.mode1 = first[4] == '1';
        modes.mode3 = second[5] == '3';
      }
    }
  }
  return modes;
}

// The source without a separate sign, and where an embedded sign's digit is.
struct NumericSource {
  const uint8_t* bytes;
  int32_t length;
  int32_t digit_at = -1;  // index of the digit that carries the sign, or -1
  uint8_t digit = 0;      // its value (the low half-byte)
};

NumericSource numeric_source(const NationalArguments* a) {
  NumericSource s{a->source, a->sourceLength};
  const uint8_t flags = a->signFlags;
  if ((flags & NATIONAL_SOURCE_SIGNED) == 0 || s.length <= 0) return s;
  const bool leading = (flags & NATIONAL_SIGN_LEADING) != 0;
  if (flags & NATIONAL_SIGN_SEPARATE) {
    if (leading) ++s.bytes;
    --s.length;
  } else {
    s.digit_at = leading ? 0 : s.length - 1;
    s.digit = s.bytes[s.digit_at] & 0x0F;
  }
  return s;
}

// Two bytes for each source byte (a double-byte character is copied),
// while the result holds two more; the rest padded with full-width spaces.
void shift_jis_national(const NationalArguments* a, const Modes& modes) {
  int32_t out = 0;
  if (a->sourceLength > 0 && a->resultLength >= 2) {
    const NumericSource s = numeric_source(a);
    for (int32_t i = 0; i < s.length && out + 2 <= a->resultLength; ++i) {
      const uint8_t b = i == s.digit_at ? static_cast<uint8_t>(s.digit | 0x30) : s.bytes[i];
      uint16_t code = shift_jis_full_width(b, modes.mode1);
      if (code == 0xFFFF) {
        if (i + 1 >= s.length) {
          code = 0x8140;  // a lead byte without its second byte
        } else {
          a->result[out++] = b;
          a->result[out++] = s.bytes[++i];
          continue;
        }
      }
      a->result[out++] = static_cast<uint8_t>(code >> 8);
      a->result[out++] = static_cast<uint8_t>(code);
    }
  }
  for (; out + 2 <= a->resultLength; out += 2) {
    a->result[out] = 0x81;
    a->result[out + 1] = 0x40;
  }
}

char16_t unicode_full_width(char16_t u, const Modes& modes) {
  if (modes.mode1 && u == u'\u0060') return u'\u2018';
  if (modes.mode1 && u == u'\uFF70') return u'\u2015';
  return full_width_unit(u, modes.mode3);
}

// The source from UTF-8, the embedded sign's digit in its place, every unit
// mapped to its full-width form, the rest padded with national spaces.
void unicode_national(PROGRAM_CONTROL_AREA* program, const NationalArguments* a, const Modes& modes) {
  RCB* rcb = program->rcb;
  if (a->resultLength < 2 * static_cast<int64_t>(a->sourceLength)) {
    abnormal_end(rcb, kAbnormalEndRequest);
    return;
  }
  const NumericSource s = numeric_source(a);
  std::u16string units;
  const int32_t skip_first = s.digit_at == 0 ? 1 : 0;
  const int32_t text_length = s.length - (s.digit_at >= 0 ? 1 : 0);
  if (text_length > 0) {
    units.resize(static_cast<size_t>(a->resultLength / 2));
    int32_t count = static_cast<int32_t>(units.size());
    PCB* pcb = rcb->pcb;
    const int32_t error = pcb->vector.QTR0MBWC(pcb, reinterpret_cast<const char*>(s.bytes + skip_first),
                                               text_length, units.data(), &count);
    if (error != 0) {
      conversion_failure(rcb, "0x%x", static_cast<uint32_t>(error));
      return;
    }
    units.resize(static_cast<size_t>(count));
  }
  const char16_t digit = static_cast<char16_t>(u'0' + s.digit);
  if (s.digit_at == 0) units.insert(units.begin(), digit);
  if (s.digit_at > 0) units.push_back(digit);
  for (char16_t& u : units) u = unicode_full_width(u, modes);
  const NationalForm form = national_form(program);
  pad_national(a->result, write_units(units, a->result, form.big_endian), a->resultLength, form);
}

}  // namespace
}  // namespace intrinsics

using namespace intrinsics;

extern "C" void QTR8NTNL(PROGRAM_CONTROL_AREA* program, const NationalArguments* a) {
  const uint8_t code_set = program->code_set & 0x1F;
  if (code_set == CODE_SET_ANSI)
    shift_jis_national(a, read_modes(program->rcb, false));
  else if (code_set == CODE_SET_UNICODE)
    unicode_national(program, a, read_modes(program->rcb, true));
}
