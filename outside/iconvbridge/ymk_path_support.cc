/*
 * Keeps the rules that both directions of YMK conversion rely on, so that they match partner
 * names, read the settings block and write output alike. A path is chosen once by name, takes its
 * substitutes and control mode from the block, and then sends each character through put_whole.
 */
#include "outside/iconvbridge/ymk_path_support.h"

#include <strings.h>

#include <cstring>

#include "outside/iconvbridge/descriptor.h"
#include "forms/aux/codeconv/conversion_handle.h"

namespace iconvbridge {

std::optional<Partner> ymk_partner(std::string_view name) {
  struct Row {
    const char* name;
    Partner partner;
  } static constexpr kRows[] = {
      {"sjis", {YmkPartner::kShiftJis, nullptr, false, false}},
      {"shift_jis", {YmkPartner::kShiftJis, nullptr, false, false}},
      {"u90", {YmkPartner::kEuc, nullptr, false, false}},
      {"ujis", {YmkPartner::kEuc, nullptr, false, false}},
      {"jiskana8", {YmkPartner::kJis8, nullptr, false, false}},
      {"s90", {YmkPartner::kGlibc, "EUC-JP-MS", false, true}},
      {"ucs2", {YmkPartner::kGlibc, "UCS-2BE", true, false}},
      {"ucs2le", {YmkPartner::kGlibc, "UCS-2LE", true, false}},
      {"utf8", {YmkPartner::kGlibc, "UTF-8", false, false}},
  };
  for (const Row& row : kRows) {
    // The length is compared first because a string_view need not end in a zero byte, and so that
    // "ucs2" cannot match the start of "ucs2le".
    if (name.size() == std::strlen(row.name) && strncasecmp(name.data(), row.name, name.size()) == 0) {
      return row.partner;
    }
  }
  return std::nullopt;
}

namespace {
int32_t word_at(const IconvExtBlock& block, size_t offset) {
  int32_t value;
  // Copied bytewise, so the offset needs no int32_t alignment.
  std::memcpy(&value, block.bytes + offset, sizeof value);
  return value;
}
}  // namespace

Substitutes substitutes_of(const IconvExtBlock& block) {
  Substitutes s;
  s.given = word_at(block, kExtPolicy) == 5;
  s.single = block.bytes[kExtSubstituteChar];
  s.pair[0] = block.bytes[kExtDoubleSubstitute];
  s.pair[1] = block.bytes[kExtDoubleSubstitute + 1];
  return s;
}

int32_t control_mode_of(const IconvExtBlock& block) { return word_at(block, kExtControlMode); }

bool put_whole(const uint8_t* bytes, size_t count, uint8_t** out, size_t* out_left, int32_t& error) {
  // Checked before anything moves: with 2 bytes left, a 3-byte character leaves pointer and count
  // as they were.
  if (count > *out_left) {
    error = codeconv::kErrorNoRoom;
    return false;
  }
  std::memcpy(*out, bytes, count);
  *out += count;
  *out_left -= count;
  return true;
}

}  // namespace iconvbridge
