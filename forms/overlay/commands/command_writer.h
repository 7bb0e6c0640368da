// A bounded writer of printer command bytes: ESC Q commands with decimal
// parameters, FS commands with the FS digit encoding and raw bytes. A write
// that does not fit is refused whole and remembered, so a converter that
// ran out of room reports it instead of writing past its area.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace backdrop::commands {

inline constexpr uint8_t kEsc = 0x1B;
inline constexpr uint8_t kFs = 0x1C;

class CommandWriter {
 public:
  CommandWriter(uint8_t* start, uint32_t capacity) : start_(start), capacity_(capacity) {}

  // Bytes written so far, from `data()` on.
  uint32_t size() const { return used_; }
  uint8_t* data() const { return start_; }
  // False once any write was refused.
  bool ok() const { return ok_; }

  void raw(const uint8_t* bytes, uint32_t count);
  void raw(std::initializer_list<uint8_t> bytes);
  // ESC Q, the parameters in signed decimal separated by ";", "!" and the
  // final byte.
  void esc_q(std::initializer_list<int32_t> parameters, uint8_t final_byte) {
    esc_q(parameters.begin(), static_cast<uint32_t>(parameters.size()), final_byte);
  }
  // The same with at most 31 parameters from an array.
  void esc_q(const int32_t* parameters, uint32_t count, uint8_t final_byte);
  // ESC Q with parameters printed as unsigned 32-bit (16-bit values widened
  // with sign): the dash commands.
  void esc_q_unsigned(std::initializer_list<int16_t> parameters, uint8_t final_byte);
  // FS, the command byte and a pair of numbers in the FS digit encoding;
  // negative numbers are written as 0.
  void fs_pair(uint8_t command, int32_t first, int32_t second);

 private:
  bool room(uint32_t count);

  uint8_t* start_;
  uint32_t capacity_;
  uint32_t used_ = 0;
  bool ok_ = true;
};

// A coordinate or radius as the commands write it: never negative.
inline int32_t dots(int32_t value) { return value < 0 ? 0 : value; }

}  // namespace backdrop::commands
