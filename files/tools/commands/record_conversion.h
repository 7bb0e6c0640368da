// The field-by-field conversion of one record between its text form (a
// line) and its binary form, by a list of conversion items. Every field is
// bounded by the room left in the output record; the work areas belong to
// the conversion, so each run has its own.
#pragma once

#include <cstdint>
#include <vector>

#include "files/tools/filetools.h"

namespace filetools {

// The conversion items of the command line.
inline constexpr uint8_t kItemAllCharacters = 1;
inline constexpr uint8_t kItemAllHexadecimal = 2;
inline constexpr uint8_t kItemCharacters = 3;
inline constexpr uint8_t kItemHexadecimal = 4;
inline constexpr uint8_t kItemDoubleByte = 5;
inline constexpr uint8_t kItemAllUtf16 = 6;
inline constexpr uint8_t kItemAllUtf8 = 7;
inline constexpr uint8_t kItemUtf16 = 8;
inline constexpr uint8_t kItemUtf8 = 9;

// The text conversions of the maker's code set, as charsetlib exports them.
using YmkConvertEntry = int32_t (*)(const char*, int32_t, char*, int32_t, int32_t*);

struct ConversionSettings {
  bool to_binary = false;      // direction b
  bool ebcdic = false;         // ebcdick or ebcdica
  bool unicode = false;
  bool big_endian = false;     // UTF-16 fields of the binary side
  YmkConvertEntry ymk_convert = nullptr;  // with `ebcdic`
};

class RecordConversion {
 public:
  enum class Outcome { kDone, kBadHexadecimal, kNoRoom, kFailed };

  RecordConversion(const ConversionSettings& settings, std::vector<ConversionItem> items);
  // The record `source` (length bytes) into `target` (capacity bytes);
  // `written` receives the output length, `code` the failing converter's
  // result with kFailed.
  Outcome convert(const uint8_t* source, uint32_t length, uint8_t* target, uint32_t capacity, uint32_t& written,
                  int32_t& code);
  // The digit width of a hexadecimal byte on the text side.
  uint32_t width() const { return settings_.unicode ? 4 : 2; }

 private:
  Outcome field(const ConversionItem& item, const uint8_t* source, uint32_t remaining, uint8_t* target,
                uint32_t room, uint32_t& taken, uint32_t& made, int32_t& code);
  Outcome ymk(const uint8_t* source, uint32_t length, uint8_t* target, uint32_t room, uint32_t& made, int32_t& code);
  Outcome hexadecimal(const uint8_t* source, uint32_t n, uint8_t* target, uint32_t room, uint32_t& made);

  ConversionSettings settings_;
  std::vector<ConversionItem> items_;
  std::vector<char> kanji_area_;   // a converted double-byte field, or one framed by shift codes
  std::vector<char> digit_area_;   // hexadecimal digits on their way from or to UTF-16
};

}  // namespace filetools
