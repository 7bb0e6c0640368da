// One record by its field rows: runs of unconverted bytes are copied in one
// piece, every other field goes to the conversion of its type.
#include <algorithm>
#include <cstring>
#include <vector>

#include "forms/engine/formdefs/fields/field_conversion.h"
#include "forms/engine/formdefs/format/form_format.h"

namespace formdefs {
namespace {

// Reverses the bytes of each of `count` elements; input and output may be
// the same bytes.
void reverse_elements(const uint8_t* input, uint8_t* output, uint32_t width, uint32_t count) {
  const std::vector<uint8_t> source(input, input + static_cast<size_t>(width) * count);
  for (uint32_t n = 0; n < count; ++n) {
    std::reverse_copy(source.begin() + n * width, source.begin() + (n + 1) * width, output + n * width);
  }
}

}  // namespace

int32_t fcconvrecord(const uint8_t* input, uint8_t* output, uint32_t output_capacity, uint32_t row_count,
                     const FieldRow* rows, ConvSettings* settings, FormDefError* error) {
  uint32_t in = 0;
  uint32_t out = 0;
  uint32_t copy_from = 0;  // start of the pending run of bytes to copy
  int32_t flags = 0;
  const auto finish = [&](int32_t code) {
    settings->output_length = static_cast<uint16_t>(out);
    if (code < 0) record_error(error, code);
    return code;
  };
  const auto flush = [&]() {
    const uint32_t run = in - copy_from;
    if (run == 0) return true;
    if (run > output_capacity - out) return false;
    std::memmove(output + out, input + copy_from, run);
    out += run;
    return true;
  };
  for (uint32_t r = 0; r < row_count; ++r) {
    const FieldRow& row = rows[r];
    const uint16_t type = row.type & settings->type_mask;
    const uint32_t bytes = static_cast<uint32_t>(row.width) * row.repeat;
    if (type == kBytes) {
      in += bytes;
      continue;
    }
    if (!flush()) return finish(overflow_code(settings));
    if (type == kAlnum || type == kNational || type == kMixed) {
      uint32_t produced = 0;
      const int32_t result = fcconvtext(type, input + in, row.width, output + out, output_capacity - out,
                                        &produced, row.repeat, settings, error);
      if (result < 0) return finish(result);
      flags |= result;
      out += produced;
    } else if (type == kZoned || type == kInt32 || type == kInt16) {
      if (bytes > output_capacity - out) return finish(overflow_code(settings));
      if (type == kZoned) {
        for (uint32_t n = 0; n < row.repeat; ++n) {
          const int32_t result = fcconvzoned(input + in + n * row.width, output + out + n * row.width, row.width,
                                             settings, error);
          if (result < 0) return finish(result);
        }
      } else {
        reverse_elements(input + in, output + out, row.width, row.repeat);
      }
      out += bytes;
    } else {
      return finish(kInvalidRequest);
    }
    in += bytes;
    copy_from = in;
  }
  if (!flush()) return finish(overflow_code(settings));
  return finish(flags);
}

}  // namespace formdefs
