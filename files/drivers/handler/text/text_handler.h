// The line-sequential (text) driver over the external handler (QTR5PTXF):
// its file work area, one ACB "TEXT" and its RPL, the record area it may
// allocate at OPEN, and the trailing-blank rule. The handler gets every
// record whole with its length and, for WRITE, the advancing; line ends,
// code conversion and layout are the handler's.
#pragma once

#include <cstdint>

#include "files/drivers/handler/frame/handler_frame.h"

namespace handlerdrivers {

struct TextHandlerArea {
  FileWorkArea header;                  // eye-catcher "PTXT"
  void* record_area;                    // allocated at OPEN, or null
  uint8_t trailing_blanks;              // kRemoveTrailingBlanks
  ACB acb;                              // file kind "TEXT"
  RPL rpl;
};

inline constexpr uint8_t kRemoveTrailingBlanks = 0x80;

inline TextHandlerArea* text_handler_area(const FileControlBlock* file) {
  return static_cast<TextHandlerArea*>(file->work_area);
}

// The record format (the description's first byte, its two low bits
// masked off): only format 0x0C reads the trailing-blank option, fills a
// short record read with blanks and always reports the length read.
inline constexpr uint8_t kLineSequentialFormat = 0x0C;
inline bool line_sequential_format(const FileDescriptionBlock* description) {
  return (description->organization & 0xFC) == kLineSequentialFormat;
}

// The length of a record without its trailing blanks: while something
// goes, a trailing two-byte blank (0x81 0x40 in programs of the ANSI code
// set, 0xA1 0xA1 in the others), then a trailing single blank.
uint32_t trim_trailing_blanks(uint8_t code_set, const uint8_t* record, uint32_t length);

// The frame's description of the text handler driver.
extern const NativeDriver kTextHandlerDriver;

}  // namespace handlerdrivers
