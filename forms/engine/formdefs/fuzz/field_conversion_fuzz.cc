// Input: layout record (or, above the layouts, a length-led section), code pair, type mask bits, number forms, capacity,
// direction, then the record bytes. A record of each layout of the fixed
// tables is converted with every field type the mask lets through: a result
// each time, nothing read past the record or written past the capacity.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "forms/engine/formdefs/fields/field_conversion.h"
#include "forms/engine/formdefs/fields/record_walkers.h"
#include "forms/engine/formdefs/format/form_format.h"

namespace {

constexpr uint8_t kGuard = 0xA5;
constexpr uint8_t kLengthLedSections[] = {0, 10, 13, 14, 28, 42};
// Pairs served by the own tables or refused; the library pairs are refused
// under method 2, which keeps the stand-in library out of the run.
constexpr uint8_t kCodePairs[] = {0x03, 0x04, 0x14, 0x24, 0x30, 0x34, 0x35, 0x40, 0x41, 0x42,
                                  0x43, 0x45, 0x46, 0x47, 0x48, 0x54, 0x85, 0x99};

// Nothing past the capacity, the output length within it, a failure recorded.
void check(const std::vector<uint8_t>& output, uint32_t capacity, uint32_t produced, int32_t result,
           const FormDefError& error) {
  if (produced > capacity) __builtin_trap();
  for (uint32_t at = capacity; at < output.size(); ++at) {
    if (output[at] != kGuard) __builtin_trap();
  }
  if (result < 0 && error.last_result != result) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace formdefs;
  if (size < 7) return 0;
  const LayoutRecord& layout = kLayouts[1 + data[0] % (kLayoutCount - 1)];
  const bool walk = data[0] >= 200;
  ConvSettings settings{};
  settings.section = kLengthLedSections[data[0] % sizeof(kLengthLedSections)];
  settings.code_pair = kCodePairs[data[1] % sizeof(kCodePairs)];
  settings.type_mask = static_cast<uint16_t>(data[2] << 8) | 0x00FF;
  settings.source_number_form = data[3] % 5;
  settings.target_number_form = data[3] / 5 % 5;
  const uint32_t capacity = data[4] * 16u + data[5] % 16;
  settings.direction = data[6] % 2 != 0 ? 3 : 2;
  settings.converter_options = 2;
  data += 7;
  size -= 7;
  MiconvContext context{};
  settings.iconv_context = &context;
  FormDefError error{};
  if (walk) {
    FormDefContext definition{};
    definition.layouts = const_cast<LayoutRecord*>(kLayouts);
    definition.field_rows = const_cast<FieldRow*>(kFieldRows);
    const std::vector<uint8_t> section(data, data + size);  // exactly the section
    std::vector<uint8_t> output(capacity + 8, kGuard);
    WalkOutput out{output.data(), capacity, 0};
    const int32_t result = fcwalkvariant(section.data(), static_cast<uint32_t>(section.size()), &out, &settings,
                                         &definition, &error);
    miconv_relase(&context);
    check(output, capacity, out.produced, result, error);
    return 0;
  }
  if (layout.first_row + layout.row_count > kFieldRowCount) return 0;
  const FieldRow* rows = &kFieldRows[layout.first_row];
  uint32_t record_size = 0;
  for (uint16_t r = 0; r < layout.row_count; ++r) record_size += static_cast<uint32_t>(rows[r].width) * rows[r].repeat;
  if (size < record_size) return 0;
  const std::vector<uint8_t> record(data, data + record_size);  // exactly the record
  std::vector<uint8_t> output(capacity + 8, kGuard);
  const int32_t result =
      fcconvrecord(record.data(), output.data(), capacity, layout.row_count, rows, &settings, &error);
  miconv_relase(&context);
  check(output, capacity, settings.output_length, result, error);
  return 0;
}
