// The extended six-list form of PMD-layout files: each list's length goes
// into the head and each list's offset follows the lists before it.
#include "forms/engine/formdefs/sections/list_parts.h"
#include "forms/engine/formdefs/sections/lists.h"

namespace formdefs {
namespace {

// Converts the head first, then the lists in head order, and patches each list's new offset and
// length into the output head once they are known. The head has to be written before the lists
// because the patches overwrite bytes in it. Records are walked until list_end or the end of the
// section; the length in the input head is not consulted.
constexpr int32_t kHead = 66;
constexpr uint32_t kLongestSection = 65532;
constexpr uint8_t kMixedListText = 2;

}  // namespace

int32_t fcwalksixlists(const uint8_t* input, uint32_t length, WalkOutput* output, ConvSettings* settings,
                       FormDefContext* context, FormDefError* error) {
  const uint32_t head = context->layouts[kHead].size;
  if (head > length) return refuse(error);
  const uint8_t in_native = input_native(settings);
  const uint8_t out_native = settings->native_values;
  const uint32_t start = output->produced;
  int32_t flags = fcwalkarray(input, length, output, kHead, 1, settings, context, error);
  if (flags < 0) return flags;
  for (uint32_t i = 0; i < 6; ++i) {
    // Each list has four head bytes: its offset, then its length. Offset 0 means no list, and its
    // head entry stays as converted.
    uint32_t at = load16(input + 4 * i, in_native);
    if (at == 0) continue;
    const uint32_t list_start = output->produced - start;
    store16(output->data + start + 4 * i, static_cast<uint16_t>(list_start), out_native);
    while (at < length && !list_end(input, length, at)) {
      const int32_t layout = kHead + 1 + static_cast<int32_t>(i);
      int32_t result = fcwalkarray(input + at, length - at, output, layout, 1, settings, context, error);
      if (result < 0) return result;
      flags |= result;
      at += context->layouts[layout].size;
      // Moves `at` past the text that follows the record, so the next pass starts at the next
      // record.
      result = list_text(input, length, &at, output, settings, error, kMixedListText, true);
      if (result < 0) return result;
      flags |= result;
      if (output->produced - start > kLongestSection) return refuse(error, overflow_code(settings));
    }
    const int32_t result =
        append_padding(output, settings->start_alignment + (output->produced - start), 2, settings, error);
    if (result < 0) return result;
    // Taken after the padding, so the stored length includes it.
    const uint32_t list_length = output->produced - start - list_start;
    if (output->produced - start > kLongestSection) return refuse(error, overflow_code(settings));
    store16(output->data + start + 2 + 4 * i, static_cast<uint16_t>(list_length), out_native);
  }
  drop_trailing_ff(output, start);
  return flags;
}

}  // namespace formdefs
