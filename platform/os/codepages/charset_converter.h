// Conversions between character sets by their glibc iconv names ("CP932",
// "EUC-JP", "ISO-2022-JP", "UTF-16BE", ...).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::os {

class CharsetConverter {
 public:
  enum class Status { kDone, kInvalid, kIncomplete, kNoRoom };

  CharsetConverter(const char* to, const char* from);
  ~CharsetConverter();
  CharsetConverter(const CharsetConverter&) = delete;
  CharsetConverter& operator=(const CharsetConverter&) = delete;

  bool valid() const { return descriptor_ != nullptr; }

  // Converts as much as fits, advancing all four in place.
  Status convert(const char*& in, size_t& in_left, char*& out, size_t& out_left);
  // Writes the sequence that returns a stateful target to its initial state.
  Status finish(char*& out, size_t& out_left);
  // A whole text, with the closing sequence; nullopt when any of it cannot be
  // converted. The converter starts from its initial state.
  std::optional<std::string> convert_all(std::string_view text);
  void reset();

 private:
  void* descriptor_ = nullptr;
};

}  // namespace platform::os
