#include "files/tools/commands/browse_keys.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/os/codepages/code_page.h"

namespace filetools {
namespace {

constexpr int32_t kHexadecimalToBytes = 0;

struct PartView {
  uint32_t offset;
  uint32_t length;
  bool national;
};

// The parts of the key of reference, in order.
std::vector<PartView> reference_parts(const UtilityFileBlock* file) {
  std::vector<PartView> parts;
  uint32_t count = std::min<uint32_t>(file->keyPartCount, kMaxKeyParts);
  for (uint32_t i = 0; i < count; ++i) {
    if (file->partKeyNumber[i] != file->keyOfReference) continue;
    const UtilityKeyPart& part = file->keyParts[i];
    parts.push_back({static_cast<uint32_t>(part.offsetLow | (part.offsetHigh << 8)), part.length,
                     (part.flags & kPartNational) != 0});
  }
  return parts;
}

void append_unit(std::string& out, char16_t unit, bool big_endian) {
  char low = static_cast<char>(unit & 0xFF);
  char high = static_cast<char>(unit >> 8);
  out += big_endian ? high : low;
  out += big_endian ? low : high;
}

// A text of characters in a Unicode run, laid out part by part: national
// parts take UTF-16 units, the others whole characters in UTF-8 as long as
// they fit (a part left short is filled with zero bytes).
std::string unicode_characters(const UtilityFileBlock* file, const std::u16string& text, bool end_value) {
  std::string out;
  size_t next = 0;
  for (const PartView& part : reference_parts(file)) {
    if (next >= text.size()) break;
    std::string piece;
    while (next < text.size()) {
      size_t units = (text[next] >= 0xD800 && text[next] < 0xDC00 && next + 1 < text.size()) ? 2 : 1;
      std::string character;
      if (part.national) {
        for (size_t i = 0; i < units; ++i) append_unit(character, text[next + i], end_value);
      } else {
        character = platform::os::utf16_to_utf8(text.substr(next, units)).value_or("?");
      }
      if (piece.size() + character.size() > part.length) break;
      piece += character;
      next += units;
    }
    if (piece.empty()) break;  // not even one character fits this part
    piece.resize(part.length, '\0');
    out += piece;
  }
  return out;
}

}  // namespace

std::optional<std::string> BrowseKeyValue(UtilityContext* context, const UtilityFileBlock* file, uint8_t kind,
                                          const char* text, bool end_value) {
  std::string value;
  bool unicode = context->codeSet == kCodeSetUnicode;
  if (kind == kKeyAsHexadecimal) {
    size_t digits = std::strlen(text);
    if (digits == 0 || digits % 2 != 0) return std::nullopt;
    value.resize(digits / 2);
    if (FU0XCONV(context, kHexadecimalToBytes, text, static_cast<int32_t>(digits), value.data()) != 0) {
      return std::nullopt;
    }
  } else if (unicode) {
    std::u16string wide = platform::os::ansi_to_utf16(text).value_or(u"");
    if (kind == kKeyAsNational) {
      // An end value has its units swapped, as the record's key is when
      // the two are compared.
      bool big_endian = (context->unicodeBigEndian != 0) != end_value;
      for (char16_t unit : wide) append_unit(value, unit, big_endian);
    } else {
      value = unicode_characters(file, wide, end_value);
    }
  } else {
    value = text;
  }
  if (value.size() > kLongestKeyValue) value.resize(kLongestKeyValue);
  return value;
}

void PlaceKeyValue(UtilityFileBlock* file, const std::string& value) {
  auto* area = static_cast<uint8_t*>(file->recordArea);
  size_t taken = 0;
  for (const PartView& part : reference_parts(file)) {
    if (taken >= value.size()) break;
    if (part.offset >= file->maxRecordLength) break;
    size_t length = std::min<size_t>({part.length, value.size() - taken, file->maxRecordLength - part.offset});
    std::memcpy(area + part.offset, value.data() + taken, length);
    taken += part.length;
  }
}

int CompareRecordKey(const UtilityFileBlock* file, const std::string& value) {
  const auto* area = static_cast<const uint8_t*>(file->recordArea);
  std::string key;
  for (const PartView& part : reference_parts(file)) {
    for (uint32_t i = 0; i < part.length; ++i) {
      // The two bytes of each national unit swapped.
      uint32_t within = part.national && (i ^ 1u) < part.length ? (i ^ 1u) : i;
      uint32_t at = part.offset + within;
      key += at < file->recordLength ? static_cast<char>(area[at]) : '\0';
    }
  }
  size_t length = std::min(key.size(), value.size());
  return std::memcmp(key.data(), value.data(), length);
}

}  // namespace filetools
