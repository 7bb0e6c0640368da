// Line control of a text WRITE (what the access-method layer turns into
// line ends and page ejects) and the trailing-blank rule of "REMOVE".

#include "files/drivers/methods/trailing_blanks.h"
#include "print/files/text/text_driver.h"

namespace printfiles {
namespace {

constexpr uint8_t kKindMask = 0x07;
constexpr uint8_t kBeforeAdvancing = 0x08;
constexpr uint8_t kRecordKindMask = 0x30;
constexpr uint8_t kPositioningOnly = 0x30;
constexpr uint8_t kOpenOutput = 3;

constexpr uint8_t kLineBefore = 0x10;
constexpr uint8_t kLinePositioning = 0xC0;
constexpr uint8_t kLinePageEject = 0x08;
constexpr uint8_t kLineNoMove = 0x0F;

}  // namespace

LineControl line_control(uint8_t advancing, uint16_t count, uint8_t channel, uint8_t open_mode,
                         bool first_write_done) {
  bool before = (advancing & kBeforeAdvancing) != 0;
  LineControl control{static_cast<uint8_t>(before ? kLineBefore : 0), 0};
  if ((advancing & kRecordKindMask) == kPositioningOnly) control.byte |= kLinePositioning;
  uint8_t kind = advancing & kKindMask;
  switch (kind) {
    case 0:
    case 6:
      if (count != 0) {
        control.count = count;
      } else {
        control.byte = kLineNoMove;
      }
      break;
    case 1:
    case 2:
    case 5:
      if (kind == 1 && channel != 1) {
        control.count = 1;
        break;
      }
      // The first AFTER ADVANCING PAGE of an OUTPUT file starts the file on
      // its first page: nothing to eject.
      if (open_mode != kOpenOutput || before || first_write_done) {
        control.byte |= kLinePageEject;
        control.count = kind == 2 ? count : 1;
      } else {
        control.byte |= kLineNoMove;
      }
      break;
    case 3:
      control.count = 1;
      break;
    case 7:
      control.byte |= kLineNoMove;
      break;
    default:  // 4: a move of no lines
      break;
  }
  return control;
}

LineControl plain_line_control(uint8_t advancing, uint16_t count, uint8_t channel, uint8_t open_mode,
                               bool first_write_done) {
  if (advancing == 0 && count == 0) return {kLineBefore, 1};
  return line_control(advancing, count, channel, open_mode, first_write_done);
}

uint32_t without_trailing_blanks(const uint8_t* record, uint32_t length, uint8_t code_set, bool national,
                                 uint8_t national_flags) {
  return access_methods::without_trailing_blanks(record, length, code_set, national, national_flags);
}

}  // namespace printfiles
