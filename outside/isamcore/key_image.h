// Keys of ISAM and Btrieve files: a key is a list of parts (offset and
// length in the record, and a data type). Its image is the parts' bytes in
// part order; its order value is the image turned into bytes that compare,
// byte by byte, the way the typed values order. The tables keep order values,
// so the database's plain byte comparison orders every key type.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace isamcore {

// Data types of key parts (the Btrieve extended types that matter; the ISAM
// libraries only use kString).
enum KeyType : uint8_t {
  kString = 0,
  kInteger = 1,               // little-endian two's complement
  kFloat = 2,                 // little-endian IEEE, 4 or 8 bytes
  kDecimal = 5,               // packed decimal, sign in the last half-byte
  kNumeric = 8,               // digits, sign over-punched in the last byte
  kUnsignedBinary = 14,       // little-endian unsigned
  kNumericTrailingSign = 17,  // digits followed by a separate sign byte
};

// A part's type may carry kDescending: the part then orders downwards.
inline constexpr uint8_t kDescending = 0x80;

struct KeyPart {
  uint32_t offset = 0;
  uint32_t length = 0;
  uint8_t type = kString;
};

struct KeyLayout {
  bool duplicates = false;
  std::vector<KeyPart> parts;
  // Sum of the parts' lengths.
  uint32_t length() const;
  // The largest end (offset plus length) of the parts: the shortest record
  // that holds the whole key.
  uint32_t end() const;
  bool operator==(const KeyLayout&) const;
};

// The key's image taken from a record (which must hold end() bytes).
std::string image_from_record(const KeyLayout& key, std::string_view record);
// The order value of a key image (the first `image.size()` bytes of a key;
// a part cut short is taken as bytes).
std::string order_value(const KeyLayout& key, std::string_view image);

}  // namespace isamcore
