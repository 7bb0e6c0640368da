#include "outside/pdfdrawing/sjis_text.h"

namespace meta2pdf {
namespace {

bool lead_byte(uint8_t byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

}  // namespace

uint32_t SjisToUtf8::character(uint16_t code, const char* bytes, size_t length) {
  if (codes_.empty()) codes_.assign(0x10000, 0);
  uint32_t& kept = codes_[code];
  if (kept != 0) return kept;
  std::string utf8;
  if (!whole_.convert(std::string(bytes, length), &utf8) || utf8.empty() || utf8.size() > 3)
    return kept = kNoCounterpart;
  kept = static_cast<uint32_t>(utf8.size()) << 24;
  for (size_t i = 0; i < utf8.size(); ++i) kept |= static_cast<uint32_t>(static_cast<uint8_t>(utf8[i])) << (8 * i);
  return kept;
}

bool SjisToUtf8::convert(const std::string& sjis, std::string* utf8) {
  utf8->clear();
  return append(sjis.data(), sjis.size(), utf8);
}

bool SjisToUtf8::append(const char* sjis, size_t size, std::string* utf8) {
  const size_t start = utf8->size();
  for (size_t at = 0; at < size;) {
    const auto first = static_cast<uint8_t>(sjis[at]);
    const size_t length = lead_byte(first) && at + 1 < size ? 2 : 1;
    const uint16_t code = static_cast<uint16_t>(length == 2 ? first << 8 | static_cast<uint8_t>(sjis[at + 1]) : first);
    const uint32_t kept = character(code, sjis + at, length);
    // A code refused alone, or a byte that may begin a pair iconv reads
    // otherwise: iconv converts the whole text, as it would have (what was
    // converted before stays when iconv cannot be opened).
    if (kept == kNoCounterpart) {
      std::string whole = utf8->substr(start);
      const bool converted = whole_.convert(std::string(sjis, size), &whole);
      utf8->resize(start);
      *utf8 += whole;
      return converted;
    }
    const char bytes[3] = {static_cast<char>(kept & 0xFF), static_cast<char>(kept >> 8 & 0xFF),
                           static_cast<char>(kept >> 16 & 0xFF)};
    utf8->append(bytes, kept >> 24);
    at += length;
  }
  return true;
}

}  // namespace meta2pdf
