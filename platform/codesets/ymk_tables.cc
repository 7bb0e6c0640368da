#include "platform/codesets/ymk_tables.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace platform::codesets {
namespace {

struct Run {
  uint8_t first, last, to;
};

// Entries shared by the kana and the ASCII table.
constexpr Run kShared[] = {
    {0x00, 0x03, 0x00}, {0x05, 0x05, 0x09}, {0x07, 0x07, 0x7F}, {0x0B, 0x13, 0x0B}, {0x15, 0x15, 0x0A},
    {0x16, 0x16, 0x08}, {0x18, 0x19, 0x18}, {0x1C, 0x1F, 0x1C}, {0x26, 0x26, 0x17}, {0x27, 0x27, 0x1B},
    {0x2D, 0x2F, 0x05}, {0x32, 0x32, 0x16}, {0x37, 0x37, 0x04}, {0x3C, 0x3D, 0x14}, {0x3F, 0x3F, 0x1A},
    {0x40, 0x40, 0x20}, {0x4A, 0x4A, 0x5B}, {0x4B, 0x4B, 0x2E}, {0x4C, 0x4C, 0x3C}, {0x4D, 0x4D, 0x28},
    {0x4E, 0x4E, 0x2B}, {0x4F, 0x4F, 0x21}, {0x50, 0x50, 0x26}, {0x5A, 0x5A, 0x5D}, {0x5C, 0x5C, 0x2A},
    {0x5D, 0x5D, 0x29}, {0x5E, 0x5E, 0x3B}, {0x5F, 0x5F, 0x5E}, {0x60, 0x60, 0x2D}, {0x61, 0x61, 0x2F},
    {0x6A, 0x6A, 0x7C}, {0x6B, 0x6B, 0x2C}, {0x6C, 0x6C, 0x25}, {0x6D, 0x6D, 0x5F}, {0x6E, 0x6F, 0x3E},
    {0x79, 0x79, 0x60}, {0x7A, 0x7A, 0x3A}, {0x7B, 0x7B, 0x23}, {0x7C, 0x7C, 0x40}, {0x7D, 0x7D, 0x27},
    {0x7E, 0x7E, 0x3D}, {0x7F, 0x7F, 0x22}, {0xA1, 0xA1, 0x7E}, {0xC0, 0xC0, 0x7B}, {0xC1, 0xC9, 0x41},
    {0xD0, 0xD0, 0x7D}, {0xD1, 0xD9, 0x4A}, {0xE2, 0xE9, 0x53}, {0xF0, 0xF9, 0x30},
};
constexpr Run kKanaOnly[] = {
    {0x41, 0x49, 0xA1}, {0x51, 0x56, 0xAA}, {0x58, 0x58, 0xB0}, {0x5B, 0x5B, 0x5C}, {0x81, 0x8A, 0xB1},
    {0x8C, 0x9A, 0xBB}, {0x9D, 0x9F, 0xCA}, {0xA2, 0xAA, 0xCD}, {0xAC, 0xAF, 0xD6}, {0xBA, 0xBF, 0xDA},
    {0xE0, 0xE0, 0x24},
};
constexpr Run kAsciiOnly[] = {
    {0x5B, 0x5B, 0x24}, {0x81, 0x89, 0x61}, {0x91, 0x99, 0x6A}, {0xA2, 0xA9, 0x73}, {0xE0, 0xE0, 0x5C},
};

constexpr int kNone = -1;

template <size_t N, size_t M>
std::array<int, 256> single_table(const Run (&shared)[N], const Run (&own)[M]) {
  std::array<int, 256> table;
  table.fill(kNone);
  for (const Run& run : shared) {
    for (int b = run.first; b <= run.last; ++b) table[b] = run.to + (b - run.first);
  }
  for (const Run& run : own) {
    for (int b = run.first; b <= run.last; ++b) table[b] = run.to + (b - run.first);
  }
  return table;
}

struct CodePair {
  uint16_t from, to;
};

#include "platform/codesets/ymk_code_tables.inc"

template <size_t N>
std::optional<uint16_t> look_up(const CodePair (&table)[N], uint16_t code) {
  const auto* found = std::lower_bound(std::begin(table), std::end(table), code,
                                       [](const CodePair& p, uint16_t wanted) { return p.from < wanted; });
  if (found != std::end(table) && found->from == code) return found->to;
  return std::nullopt;
}

const std::array<int, 256>& single_table_of(bool kana) {
  static const std::array<int, 256> kana_table = single_table(kShared, kKanaOnly);
  static const std::array<int, 256> ascii_table = single_table(kShared, kAsciiOnly);
  return kana ? kana_table : ascii_table;
}

std::array<int, 256> reverse_of(const std::array<int, 256>& table) {
  std::array<int, 256> reverse;
  reverse.fill(kNone);
  for (int b = 0; b < 256; ++b) {
    if (table[b] != kNone) reverse[table[b]] = b;
  }
  return reverse;
}

}  // namespace

std::optional<uint8_t> ymk_single_to_sjis(uint8_t byte, bool kana) {
  const int to = single_table_of(kana)[byte];
  if (to == kNone) return std::nullopt;
  return static_cast<uint8_t>(to);
}

std::optional<uint8_t> sjis_single_to_ymk(uint8_t byte, bool kana) {
  static const std::array<int, 256> kana_reverse = [] {
    std::array<int, 256> r = reverse_of(single_table_of(true));
    r[0xA0] = 0x40;
    return r;
  }();
  static const std::array<int, 256> ascii_reverse = reverse_of(single_table_of(false));
  const int to = (kana ? kana_reverse : ascii_reverse)[byte];
  if (to == kNone) return std::nullopt;
  return static_cast<uint8_t>(to);
}

std::optional<uint16_t> exception_jis_of_ymk(uint16_t ymk) { return look_up(kExceptionsByYmk, ymk); }

std::optional<uint16_t> exception_ymk_of_jis(uint16_t jis) { return look_up(kExceptionsByJis, jis); }

std::optional<EucOfYmk> table_euc_of_ymk(uint16_t ymk) {
  if (const auto euc = look_up(kTableA, ymk)) return EucOfYmk{false, *euc};
  if (const auto euc = look_up(kTableB, ymk)) return EucOfYmk{true, *euc};
  return std::nullopt;
}

std::optional<uint16_t> table_ymk_of_euc(uint16_t euc, bool supplementary) {
  return supplementary ? look_up(kReverseB, euc) : look_up(kReverseA, euc);
}

DoubleResult ymk_double_to_jis(uint16_t code, uint16_t& jis) {
  if (code == 0x4040 || code == 0xA1A1) {
    jis = 0x2121;
    return DoubleResult::kConverted;
  }
  const unsigned row = code >> 8, cell = code & 0xFF;
  if (row < 0x41 || row == 0xFF || cell < 0xA1 || cell == 0xFF) return DoubleResult::kInvalid;
  if (const auto exception = exception_jis_of_ymk(code)) {
    jis = *exception;
    return DoubleResult::kConverted;
  }
  if (code < 0x80A1 || (code >= 0x9AA1 && code <= 0xA1A0)) return DoubleResult::kNoEquivalent;
  jis = code & 0x7F7F;
  return DoubleResult::kConverted;
}

uint16_t jis_to_ymk_double(uint16_t jis) {
  return exception_ymk_of_jis(jis).value_or(static_cast<uint16_t>(jis | 0x8080));
}

DoubleResult ymk_double_to_sjis(uint16_t code, uint16_t& sjis) {
  uint16_t jis = 0;
  const DoubleResult result = ymk_double_to_jis(code, jis);
  if (result == DoubleResult::kConverted) sjis = jis_to_sjis(jis);
  return result;
}

}  // namespace platform::codesets
