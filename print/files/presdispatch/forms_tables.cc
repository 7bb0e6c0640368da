// The forms control buffer tables of the print destination: parsed FCB
// texts with the engine's pitch codes, the built-in tables, and the search
// for a channel's line.

#include <algorithm>
#include <array>

#include "print/files/fcb/forms_control_buffer.h"
#include "print/files/presdispatch/forms_print.h"

namespace presdispatch {
namespace {

constexpr uint8_t kBuiltinChannelLines = 192;

constexpr std::array<uint8_t, kFcbTableBytes> builtin_channels() {
  std::array<uint8_t, kFcbTableBytes> table{};
  table[0] = kBuiltinChannelLines;
  for (int channel = 1; channel <= 12; ++channel) table[printfiles::kDefaultChannelLines[channel - 1]] = uint8_t(channel);
  return table;
}
constexpr std::array<uint8_t, kFcbTableBytes> kBuiltinChannels = builtin_channels();
constexpr std::array<uint8_t, kFcbTableBytes> kBuiltinLines = {printfiles::kDefaultPageLength};

}  // namespace

bool dispatch_parse_fcb(const char* text, uint8_t* channels, uint8_t* lines) {
  if (text == nullptr || printfiles::ParseFcbDefinition(text, lines, channels) < 0) return false;
  for (size_t line = 1; line < kFcbTableBytes; ++line) {
    switch (lines[line]) {
      case 8: lines[line] = 1; break;
      case 12: lines[line] = 2; break;
      default: lines[line] = 0;
    }
  }
  return true;
}

const uint8_t* builtin_line_table() { return kBuiltinLines.data(); }

uint32_t line_of(const FORMS_PRINT_WORK_AREA* work, uint32_t channel, uint32_t start) {
  const uint8_t* table = work->record_fcb_in_force ? work->record_channels
                         : work->open_fcb_given    ? work->open_channels
                                                   : kBuiltinChannels.data();
  uint32_t lines = std::min<uint32_t>(table[0], kFcbTableBytes - 1);
  for (uint32_t line = start + 1; line <= lines; ++line) {
    if (table[line] == channel) return line;
  }
  for (uint32_t line = 1; line <= std::min(start, lines); ++line) {
    if (table[line] == channel) return line;
  }
  return start + 1;
}

}  // namespace presdispatch
