// Base64 of RFC 4648 with "=" fill and CR LF between lines of a chosen
// length (a multiple of 4, at most 76; 0 for one line). Neither direction
// writes beyond the capacity it is given.
#include <array>

#include "forms/platform/numbers/number_texts.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kNotInAlphabet = 255;
constexpr uint32_t kLongestLine = 76;

constexpr std::array<uint8_t, 256> kValues = [] {
  std::array<uint8_t, 256> values{};
  values.fill(kNotInAlphabet);
  for (uint8_t i = 0; i < 64; ++i) values[static_cast<uint8_t>(kAlphabet[i])] = i;
  return values;
}();

uint32_t line_limit(uint32_t line_length) {
  const uint32_t raised = (line_length + 3) / 4 * 4;
  return raised > kLongestLine ? kLongestLine : raised;
}

uint64_t encoded_length(uint32_t byte_count, uint32_t line) {
  const uint64_t characters = (static_cast<uint64_t>(byte_count) + 2) / 3 * 4;
  if (line == 0) return characters;
  uint64_t breaks = characters / line;
  if (breaks > 0 && characters % line == 0) --breaks;
  return characters + 2 * breaks;
}

bool group_gap(uint8_t byte) { return byte == '\n' || byte == '\r' || byte == '\t' || byte == ' '; }

}  // namespace

PRINTPLATFORM_API uint32_t ExZqStrBase64BinToStrleng(uint32_t byte_count, uint32_t line_length) {
  return static_cast<uint32_t>(encoded_length(byte_count, line_limit(line_length)));
}

PRINTPLATFORM_API uint32_t ExZqStrBase64StrToBinleng(uint32_t text_length) { return text_length / 4 * 3; }

PRINTPLATFORM_API int32_t ExZqStrBase64Encode(const uint8_t* source, uint32_t byte_count, char* target,
                                              uint32_t* target_length, uint32_t line_length) {
  if (source == nullptr || byte_count == 0 || target == nullptr || target_length == nullptr) {
    if (target_length != nullptr) *target_length = 0;
    return 1;
  }
  const uint32_t line = line_limit(line_length);
  if (*target_length < encoded_length(byte_count, line)) {
    *target_length = 0;
    return 1;
  }
  uint32_t written = 0, in_line = 0;
  for (uint32_t at = 0; at < byte_count; at += 3) {
    const uint32_t left = byte_count - at;
    const uint32_t group = (source[at] << 16) | (left > 1 ? source[at + 1] << 8 : 0) | (left > 2 ? source[at + 2] : 0);
    target[written++] = kAlphabet[(group >> 18) & 63];
    target[written++] = kAlphabet[(group >> 12) & 63];
    target[written++] = left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
    target[written++] = left > 2 ? kAlphabet[group & 63] : '=';
    in_line += 4;
    if (line != 0 && in_line >= line && left > 3) {
      target[written++] = '\r';
      target[written++] = '\n';
      in_line = 0;
    }
  }
  *target_length = written;
  return 0;
}

PRINTPLATFORM_API int32_t ExZqStrBase64Decode(const char* source, uint32_t text_length, uint8_t* target,
                                              uint32_t* target_length) {
  if (source == nullptr || text_length == 0 || target == nullptr || target_length == nullptr ||
      *target_length < ExZqStrBase64StrToBinleng(text_length)) {
    if (target_length != nullptr) *target_length = 0;
    return 2;
  }
  const uint32_t capacity = *target_length;
  *target_length = 0;
  if (text_length < 4) return 1;
  const auto* text = reinterpret_cast<const uint8_t*>(source);
  uint32_t at = 0, written = 0;
  while (true) {
    while (at < text_length && group_gap(text[at])) ++at;
    if (at == text_length) break;
    uint8_t values[4];
    for (int place = 0; place < 4; ++place) {
      while (at < text_length && kValues[text[at]] == kNotInAlphabet && !(place >= 2 && text[at] == '=')) ++at;
      if (at == text_length) {
        *target_length = written;
        return 1;
      }
      if (text[at] == '=') {
        // A short last group: the bytes its two or three values hold. A
        // text "AAAAYQ=" holds one byte more than its length promises:
        // that one is refused as too small a capacity.
        const uint32_t short_bytes = place == 3 ? 2 : 1;
        if (written + short_bytes > capacity) return 2;
        target[written++] = static_cast<uint8_t>((values[0] << 2) | (values[1] >> 4));
        if (place == 3) target[written++] = static_cast<uint8_t>((values[1] << 4) | (values[2] >> 2));
        *target_length = written;
        return 0;
      }
      values[place] = kValues[text[at++]];
    }
    // A whole group takes at least four characters of text, so the
    // capacity checked above holds its three bytes.
    target[written++] = static_cast<uint8_t>((values[0] << 2) | (values[1] >> 4));
    target[written++] = static_cast<uint8_t>((values[1] << 4) | (values[2] >> 2));
    target[written++] = static_cast<uint8_t>((values[2] << 6) | values[3]);
  }
  *target_length = written;
  return 0;
}
