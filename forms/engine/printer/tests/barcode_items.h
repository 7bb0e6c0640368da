// Bar code commands as the engine's command stream carries them: the
// 12-byte head of command 66 and the 44-byte head of command 67, then the
// data.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace engine_testing {

// Writes the low `width` bytes of `value` at `at`, little-endian.
inline void put_bytes(std::vector<uint8_t>& b, size_t at, uint32_t value, size_t width) {
  // Byte i takes bits 8*i and up, so 0x1234 at width 2 is stored as 34 12. Higher bits are
  // dropped: 65537 at width 2 gives 1, 0. The vector must already reach `at + width`, as nothing
  // here grows it.
  for (size_t i = 0; i < width; ++i) b[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

struct BasicBar {
  uint8_t kind = 3;
  uint8_t flags = 0;
  int32_t module_width = 0;
  int32_t height = 0;
  std::string data = "4901234567894";
  // Any negative value counts as unset; 0 is kept and announces an empty text even when data
  // follows.
  int32_t length = -1;  // -1: the data's
  std::vector<uint8_t> bytes() const {
    // The size follows the real data, whatever `length` announces, so a test can state a count
    // that disagrees with the bytes behind the head.
    std::vector<uint8_t> b(12 + data.size());
    b[0] = kind;
    b[1] = flags;
    put_bytes(b, 2, length < 0 ? static_cast<uint32_t>(data.size()) : static_cast<uint32_t>(length), 2);
    put_bytes(b, 4, static_cast<uint32_t>(module_width), 4);
    put_bytes(b, 8, static_cast<uint32_t>(height), 4);
    std::memcpy(b.data() + 12, data.data(), data.size());
    return b;
  }
};

struct ExtendedBar {
  uint8_t code = 198;
  uint8_t flags = 0;
  uint8_t rotation = 0;
  std::string add_on;
  int32_t add_on_length = -1;  // -1: the add-on's
  int32_t height = 7200;       // an inch
  int32_t width = 21600;       // three inches
  uint8_t level = 0, count = 0, option_2d = 0, options = 0;
  uint8_t micrometres[4] = {};
  uint8_t ratio_narrow = 0, ratio_wide = 0, ratio_tenths = 0;
  uint16_t module_width = 0;
  int32_t gap = 0;
  uint8_t text_mode = 0;
  std::string data = "CODE128";
  int32_t length = -1;
  std::vector<uint8_t> bytes() const {
    // The vector starts zeroed, which leaves bytes 28 to 30 and 41 to 43, set by no field, at 0.
    std::vector<uint8_t> b(44 + data.size());
    b[0] = code;
    b[1] = flags;
    b[2] = rotation;
    // Bytes 3 to 7 hold the add-on. A shorter one leaves zeros behind it and a longer one is cut
    // at five so that it cannot run into the length at byte 8, which still announces the full
    // size: seven characters give five bytes and a length of 7.
    std::memcpy(b.data() + 3, add_on.data(), add_on.size() < 5 ? add_on.size() : 5);
    put_bytes(b, 8, add_on_length < 0 ? static_cast<uint32_t>(add_on.size()) : static_cast<uint32_t>(add_on_length),
              2);
    put_bytes(b, 10, length < 0 ? static_cast<uint32_t>(data.size()) : static_cast<uint32_t>(length), 2);
    put_bytes(b, 12, static_cast<uint32_t>(height), 4);
    put_bytes(b, 16, static_cast<uint32_t>(width), 4);
    b[20] = level;
    b[21] = count;
    b[22] = option_2d;
    b[23] = options;
    // Copied in array order, so a test that wants a number here must lay out its bytes itself.
    std::memcpy(b.data() + 24, micrometres, 4);
    b[31] = ratio_narrow;
    b[32] = ratio_wide;
    b[33] = ratio_tenths;
    put_bytes(b, 34, module_width, 2);
    put_bytes(b, 36, static_cast<uint32_t>(gap), 4);
    b[40] = text_mode;
    std::memcpy(b.data() + 44, data.data(), data.size());
    return b;
  }
};

}  // namespace engine_testing
