// The fill pattern definitions the printer commands select with ESC Q q:
// the shading patterns 30 (solid) to 39 (sparsest) and sixteen empty
// entries, as many whole entries as the capacity holds.
#include <cstring>

#include "forms/overlay/commands/command_writer.h"
#include "forms/overlay/plugins/plugin_api.h"

namespace {

constexpr int kPatternBytes = 32;
constexpr int kShadingPatterns = 10;
constexpr int kEntries = 26;
constexpr uint16_t kEntryRoom = 38;  // the longest entry: ESC Q nn ! p and the pattern

// Two rows of a pattern repeat through its 16 rows: each row is two equal
// bytes; the shading patterns repeat every 4 or 8 rows.
constexpr uint8_t kRows[kShadingPatterns][8] = {
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xAA, 0xFF, 0xAA, 0xFF, 0xAA, 0xFF, 0xAA},
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}, {0xAA, 0x00, 0x55, 0x00, 0xAA, 0x00, 0x55, 0x00},
    {0x88, 0x00, 0x11, 0x00, 0x22, 0x00, 0x44, 0x00}, {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},
    {0x88, 0x00, 0x00, 0x00, 0x22, 0x00, 0x00, 0x00}, {0x88, 0x00, 0x00, 0x00, 0x88, 0x00, 0x00, 0x00},
    {0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00}, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
};

void pattern_of(int entry, uint8_t* bytes) {
  std::memset(bytes, 0, kPatternBytes);
  if (entry >= kShadingPatterns) return;
  for (int row = 0; row < 16; ++row) bytes[2 * row] = bytes[2 * row + 1] = kRows[entry][row % 8];
}

}  // namespace

// `length_word` receives the bytes written (16-bit, in the machine's order,
// as the pass-through escape's length word is).
BACKDROP_PLUGIN_API int32_t p_fosethatch(uint8_t* output, uint16_t capacity, uint8_t* length_word) {
  if (output == nullptr || length_word == nullptr) return kOverlayBadArgument;
  uint16_t length = 0;
  std::memcpy(length_word, &length, sizeof length);
  std::memset(output, 0, capacity);
  if (capacity < kEntryRoom) return kOverlayPastData;
  int entries = capacity / kEntryRoom < kEntries ? capacity / kEntryRoom : kEntries;
  backdrop::commands::CommandWriter w(output, capacity);
  for (int entry = 0; entry < entries; ++entry) {
    uint8_t pattern[kPatternBytes];
    pattern_of(entry, pattern);
    w.esc_q({entry < kShadingPatterns ? 30 + entry : 0}, 'p');
    w.raw(pattern, kPatternBytes);
  }
  length = static_cast<uint16_t>(w.size());
  std::memcpy(length_word, &length, sizeof length);
  return kOverlayOk;
}
