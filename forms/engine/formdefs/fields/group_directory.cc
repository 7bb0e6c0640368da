// The group directory: entries of a 6-character group name and the offset
// of the group's body in section 12.
#include "forms/engine/formdefs/fields/group_bodies.h"
#include "forms/engine/formdefs/fields/section_access.h"

namespace formdefs {
namespace {

constexpr int32_t kDirectoryEntry = 9;
constexpr uint32_t kEntrySize = 8;
constexpr uint32_t kOffsetField = 6;

}  // namespace

int32_t fcwalkgroupdir(const uint8_t* input, uint32_t length, WalkOutput* output, ConvSettings* settings,
                       FormDefContext* context, FormDefError* error) {
  const bool move = !pmd_file(settings);
  int32_t flags = 0;
  for (uint32_t at = 0; at + kEntrySize <= length; at += kEntrySize) {
    const int32_t result = fcwalkarray(input + at, length - at, output, kDirectoryEntry, 1, settings, context, error);
    if (result < 0) return result;
    flags |= result;
    if (move) {
      // The offset closes the entry, after a name that may have changed size.
      uint8_t* field = output->data + output->produced - 2;
      const uint16_t value = load16(input + at + kOffsetField, input_native(settings));
      store16(field, move_body_reference(value, true, settings, context), settings->native_values);
    }
  }
  return flags;
}

}  // namespace formdefs
