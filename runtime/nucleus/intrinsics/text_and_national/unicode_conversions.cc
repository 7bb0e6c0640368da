// The conversions between alphanumeric UTF-8 data and national UTF-16 data:
// plain (a failure ends the run unit after message 86) and with a
// substitute for what does not convert (Unicode programs only).
#include <cstring>
#include <string>
#include <string_view>

#include "runtime/nucleus/intrinsics/text_and_national/national_data.h"
#include "runtime/nucleus/intrinsics/runtime_services.h"

namespace intrinsics {
namespace {

constexpr int32_t kAbnormalEndRequest = 9999;

// A copy of the source in the run unit's memory, released with the object.
class SourceCopy {
 public:
  SourceCopy(RCB* rcb, const uint8_t* source, int32_t length)
      : rcb_(rcb), bytes_(static_cast<uint8_t*>(allocate_zeroed(rcb, static_cast<uint32_t>(length)))) {
    std::memcpy(bytes_, source, static_cast<size_t>(length));
  }
  ~SourceCopy() { release(rcb_, bytes_); }
  SourceCopy(const SourceCopy&) = delete;
  SourceCopy& operator=(const SourceCopy&) = delete;
  const uint8_t* bytes() const { return bytes_; }

 private:
  RCB* rcb_;
  uint8_t* bytes_;
};

// The national source as native units.
std::u16string read_units(const uint8_t* bytes, int32_t units, bool big_endian) {
  std::u16string text(static_cast<size_t>(units), u'\0');
  for (int32_t i = 0; i < units; ++i) text[i] = read_unit(bytes + 2 * i, big_endian);
  return text;
}

std::string_view as_text(const uint8_t* bytes, int32_t length) {
  return {reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)};
}

// The length of the UTF-8 sequence that starts at text[i] when its
// continuation bytes follow, else 0 (an invalid byte).
int32_t sequence_length(std::string_view text, size_t i) {
  const uint8_t lead = static_cast<uint8_t>(text[i]);
  const int32_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                                                                     : (lead & 0xF8) == 0xF0 ? 4 : 0;
  if (length == 0 || i + static_cast<size_t>(length) > text.size()) return 0;
  for (int32_t k = 1; k < length; ++k)
    if ((static_cast<uint8_t>(text[i + k]) & 0xC0) != 0x80) return 0;
  return length;
}

// UTF-8 to units sequence by sequence, the substitute (one or two units, in
// the program's byte order) in place of each sequence that does not convert.
// Returns 0, or the system error that ends the run unit.
uint32_t convert_with_substitute(std::string_view text, size_t capacity, const uint8_t* substitute,
                                 int32_t substitute_length, bool big_endian, std::u16string* units) {
  std::u16string replacement;
  if (substitute_length == 2 || substitute_length == 4)
    replacement = read_units(substitute, substitute_length / 2, big_endian);
  for (size_t i = 0; i < text.size();) {
    const int32_t length = sequence_length(text, i);
    uint32_t error = kErrorNoUnicodeTranslation;
    std::u16string piece;
    if (length > 0) error = utf8_to_units(text.substr(i, static_cast<size_t>(length)), capacity - units->size(), &piece);
    if (error == kErrorNoUnicodeTranslation) {
      if (units->size() + replacement.size() > capacity) return kErrorNoUnicodeTranslation;
      piece = replacement;
    } else if (error != 0) {
      return error;
    }
    *units += piece;
    i += length > 0 ? static_cast<size_t>(length) : 1;
  }
  return 0;
}

// Units to UTF-8 piece by piece (a unit, or a unit whose high byte is 0xD8
// to 0xDF with the unit after it), the substitute text in place of each
// piece that does not convert. Returns 0, or the system error that ends the
// run unit; a substitute that does not fit the rest of the result is one.
uint32_t utf8_with_substitute(std::u16string_view units, const SubstitutingConversionArguments* a,
                              int32_t* written) {
  *written = 0;
  for (size_t i = 0; i < units.size();) {
    const size_t length = (units[i] >> 8) >= 0xD8 && (units[i] >> 8) <= 0xDF && i + 1 < units.size() ? 2 : 1;
    int32_t bytes;
    const uint32_t error = units_to_utf8(units.substr(i, length), a->result + *written, a->resultLength - *written,
                                         &bytes);
    if (error == kErrorNoUnicodeTranslation) {
      if (a->substituteLength > a->resultLength - *written) return kErrorNoUnicodeTranslation;
      if (a->substituteLength > 0) std::memcpy(a->result + *written, a->substitute, a->substituteLength);
      bytes = a->substituteLength;
    } else if (error != 0 || bytes == 0) {
      return error != 0 ? error : kErrorInvalidParameter;
    }
    *written += bytes;
    i += length;
  }
  return 0;
}

bool unicode_program(PROGRAM_CONTROL_AREA* program) {
  if ((program->code_set & 0x1F) == CODE_SET_UNICODE) return true;
  abnormal_end(program->rcb, kAbnormalEndRequest);
  return false;
}

}  // namespace
}  // namespace intrinsics

using namespace intrinsics;

extern "C" void QTR8UCS2(PROGRAM_CONTROL_AREA* program, const UnicodeConversionArguments* a) {
  const NationalForm form = national_form(program);
  int32_t written = 0;
  if (a->sourceLength > 0) {
    std::u16string units(static_cast<size_t>(a->resultLength > 0 ? a->resultLength / 2 : 0), u'\0');
    int32_t count = static_cast<int32_t>(units.size());
    PCB* pcb = program->pcb;
    const int32_t error = pcb->vector.QTR0MBWC(pcb, reinterpret_cast<const char*>(a->source), a->sourceLength,
                                               units.data(), &count);
    if (error != 0) {
      *a->lengthWritten = 0;
      conversion_failure(program->rcb, "0x%x", static_cast<uint32_t>(error));
      return;
    }
    written = write_units(std::u16string_view(units).substr(0, static_cast<size_t>(count)), a->result,
                          form.big_endian);
  }
  *a->lengthWritten = written;
  pad_national(a->result, written, a->resultLength, form);
}

extern "C" void QTR8UTF8(PROGRAM_CONTROL_AREA* program, const UnicodeConversionArguments* a) {
  int32_t written = 0;
  if (a->sourceLength > 0) {
    const SourceCopy copy(program->rcb, a->source, a->sourceLength);
    const uint32_t error = units_to_utf8(read_units(copy.bytes(), a->sourceLength / 2, national_form(program).big_endian),
                                         a->result, a->resultLength, &written);
    if (error != 0) {
      *a->lengthWritten = 0;
      conversion_failure(program->rcb, "0x%x", error);
      return;
    }
  }
  *a->lengthWritten = written;
  pad_bytes(a->result, written, a->resultLength, 0x20);
}

// Trailing spaces of the source are not converted; nothing pads the result.
extern "C" void QTR8CNTN(PROGRAM_CONTROL_AREA* program, const SubstitutingConversionArguments* a) {
  *a->lengthWritten = 0;
  if (!unicode_program(program) || a->sourceLength <= 0) return;
  RCB* rcb = program->rcb;
  const SourceCopy copy(rcb, a->source, a->sourceLength);
  int32_t length = a->sourceLength;
  while (length > 0 && copy.bytes()[length - 1] == 0x20) --length;
  if (length == 0) return;
  const NationalForm form = national_form(program);
  const size_t capacity = static_cast<size_t>(a->resultLength > 0 ? a->resultLength / 2 : 0);
  std::u16string units;
  uint32_t error = utf8_to_units(as_text(copy.bytes(), length), capacity, &units);
  if (error == kErrorNoUnicodeTranslation && a->substituteLength != 0) {
    units.clear();
    error = convert_with_substitute(as_text(copy.bytes(), length), capacity, a->substitute, a->substituteLength,
                                    form.big_endian, &units);
  }
  if (error != 0) {
    conversion_failure(rcb, "CODE=0x%x", error);
    return;
  }
  *a->lengthWritten = write_units(units, a->result, form.big_endian);
}

// Trailing national spaces of the source are not converted; nothing pads
// the result.
extern "C" void QTR8CDSP(PROGRAM_CONTROL_AREA* program, const SubstitutingConversionArguments* a) {
  *a->lengthWritten = 0;
  if (!unicode_program(program) || a->sourceLength <= 0) return;
  RCB* rcb = program->rcb;
  const NationalForm form = national_form(program);
  const SourceCopy copy(rcb, a->source, a->sourceLength);
  std::u16string units = read_units(copy.bytes(), a->sourceLength / 2, form.big_endian);
  while (!units.empty() && units.back() == form.space) units.pop_back();
  if (units.empty()) return;
  int32_t written;
  uint32_t error = units_to_utf8(units, a->result, a->resultLength, &written);
  if (error != 0 && a->substituteLength != 0) error = utf8_with_substitute(units, a, &written);
  if (error != 0) {
    conversion_failure(rcb, "CODE=0x%x", error);
    return;
  }
  *a->lengthWritten = written;
}
