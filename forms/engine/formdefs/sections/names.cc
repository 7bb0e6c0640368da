// Section 21: records of a 12-byte fixed part, a length byte and a name,
// cut to a budget of 8 characters (24 when the record's byte 1 is not 0)
// and ended by a 0x00 byte. Four 0xFF bytes end the records.
#include <cstring>

#include "forms/engine/formdefs/sections/converted_text.h"
#include "forms/engine/formdefs/sections/pools.h"
#include "forms/engine/formdefs/sections/text_fitting.h"

namespace formdefs {
namespace {

constexpr int32_t kFixedPart = 45;
constexpr uint32_t kFixedSize = 12;

bool end_mark(const uint8_t* at, uint32_t room) {
  return room >= 4 && at[0] == 0xFF && at[1] == 0xFF && at[2] == 0xFF && at[3] == 0xFF;
}

}  // namespace

int32_t fcconvnames(const uint8_t* input, uint32_t length, WalkOutput* output, ConvSettings* settings,
                    FormDefContext* context, FormDefError* error) {
  const uint8_t target = target_kind(settings);
  int32_t flags = 0;
  uint32_t at = 0;
  while (at < length && !end_mark(input + at, length - at)) {
    if (length - at < kFixedSize + 1) return refuse(error);
    const uint32_t record_start = output->produced;
    int32_t result = fcwalkarray(input + at, length - at, output, kFixedPart, 1, settings, context, error);
    if (result < 0) return result;
    flags |= result;
    const uint32_t fixed = output->produced - record_start;
    const uint8_t wide_budget = input[at + 1];
    const uint32_t name_length = input[at + kFixedSize];
    at += kFixedSize + 1;
    if (name_length > length - at) return refuse(error);
    SideText side;
    result = convert_aside(input + at, name_length, kMixed, &side, settings, error);
    if (result < 0) return result;
    flags |= result;
    at += name_length;
    // A name that already ends with its terminator gets no second one.
    const uint32_t effective = fctextlen(side.bytes.data(), settings, side.length);
    const uint32_t kept = fit_name(side.bytes.data(), effective, wide_budget != 0 ? 24 : 8, target);
    side.bytes[kept] = 0x00;
    // The terminator counts, but a UCS-2 name keeps its even length.
    const uint32_t text_length = target == 5 || target == 6 ? kept : kept + 1;
    if (fixed + 1 + text_length > 0xFF) return refuse(error);
    const uint8_t length_byte = static_cast<uint8_t>(text_length);
    if (int32_t r = append(output, &length_byte, 1, settings, error); r < 0) return r;
    if (int32_t r = append(output, side.bytes.data(), text_length, settings, error); r < 0) return r;
    output->data[record_start] = static_cast<uint8_t>(fixed + 1 + text_length);
  }
  return flags;
}

}  // namespace formdefs
