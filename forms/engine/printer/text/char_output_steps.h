// The steps the measuring and drawing of character runs share: the text of
// a run gathered into the device's buffers, never past them.
#pragma once

#include <cstdint>
#include <cstring>

#include "forms/engine/printer/device/printer_device.h"

namespace formengine {

// The text buffer with the entry index and byte length of each character.
struct RunText {
  explicit RunText(CharBuffers& buffers) : b(buffers) {}
  // False when the character does not fit the buffers.
  bool add(const uint8_t* code, int32_t length, int32_t entry) {
    if (length <= 0 || length > 4 || entry < 0 || entry > 0xFFFF || count >= static_cast<int32_t>(kRunCharacters) ||
        bytes + static_cast<uint32_t>(length) + 2 > sizeof b.text)
      return false;
    std::memcpy(b.text + bytes, code, static_cast<size_t>(length));
    b.index[count] = static_cast<uint16_t>(entry);
    lengths[count] = static_cast<uint8_t>(length);
    ++count;
    bytes += static_cast<uint32_t>(length);
    return true;
  }
  // Two zero bytes after the text.
  void end() {
    b.text[bytes] = 0;
    b.text[bytes + 1] = 0;
  }
  CharBuffers& b;
  uint8_t* lengths = b.lengths;
  int32_t count = 0;
  uint32_t bytes = 0;
};

// A run the buffers cannot hold: "21" with detail 696, traced; nothing of
// it is written.
int32_t run_too_long(ZqErrCtx* ctx, const char* routine, int32_t line);

}  // namespace formengine
