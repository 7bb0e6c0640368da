// The conversion-data table: in 2,048 bytes, pairs of entries (a name
// entry, then a value entry), each entry a 16-bit length and that many
// bytes, without gaps from the first byte; the used length beside it.
// Walks never read an entry that runs past the used length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace oldcgi {

inline constexpr int32_t kConversionTableSize = 2048;

struct ConversionTable {
  char* bytes;     // kConversionTableSize bytes
  int16_t used;    // 0 to kConversionTableSize; the caller stores it back

  // The 0-based offset of the first pair whose name equals `name` with the
  // shorter of the two extended by spaces; -1 when there is none.
  int32_t find(std::string_view name) const;
  // The value of the first pair whose name is exactly `name`; false when
  // there is none.
  bool value_of(std::string_view name, std::string_view& value) const;
  // Appends an entry of `length` bytes: `bytes` and then spaces up to the
  // length. False when the table would outgrow its size (what was stored
  // by then stays: the caller puts the table back).
  bool append(std::string_view bytes, int32_t length);
  // Removes the pair at `at` (from find), closing the gap; the freed tail
  // becomes spaces.
  void remove(int32_t at);
};

}  // namespace oldcgi
