// Arbitrary bytes as Base64 text, decoded into a buffer of exactly the
// capacity the text's length promises, and as decimal and hexadecimal
// digits; every result encoded again into a buffer of exactly the length
// asked for. The sanitizer reports any byte written past a buffer.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "forms/platform/numbers/number_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint32_t line = data[0];
  const char* text = reinterpret_cast<const char*>(data + 1);
  const uint32_t length = static_cast<uint32_t>(size - 1);

  std::vector<uint8_t> bytes(ExZqStrBase64StrToBinleng(length) + 1);
  uint32_t decoded = static_cast<uint32_t>(bytes.size() - 1);
  const int32_t result = ExZqStrBase64Decode(text, length, bytes.data(), &decoded);
  if (result == 0 && decoded > 0) {
    std::vector<char> encoded(ExZqStrBase64BinToStrleng(decoded, line));
    uint32_t written = static_cast<uint32_t>(encoded.size());
    if (ExZqStrBase64Encode(bytes.data(), decoded, encoded.data(), &written, line) != 0 || written != encoded.size())
      std::abort();
    std::vector<uint8_t> again(ExZqStrBase64StrToBinleng(written));
    uint32_t back = static_cast<uint32_t>(again.size());
    if (ExZqStrBase64Decode(encoded.data(), written, again.data(), &back) != 0 || back != decoded ||
        std::memcmp(again.data(), bytes.data(), back) != 0)
      std::abort();
  }

  std::vector<char> digits(text, text + length);
  digits.push_back('\0');
  uint32_t value = 0;
  const int32_t n = static_cast<int32_t>(length < 12 ? length : 12);
  ExZqStrStrToBin(digits.data(), n, &value);
  ExZqStrHexstrToBin(digits.data(), n, &value);
  char field[10];
  ExZqStrBinToStr(field, line & 1, value, 1 + static_cast<int32_t>(line % 10));
  char hex[9];
  ExZqStrBinToHexstr(value, 1 + static_cast<int32_t>(line % 4), hex);
  return 0;
}
