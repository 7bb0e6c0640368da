// What the conversions from and into YMK mixed text share: the code sets
// they pair YMK with, the substitution characters and control-sequence
// mode of the caller's settings block, and an output that takes a
// character whole or not at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace iconvbridge {

struct IconvExtBlock;

// The sets YMK converts with. The glibc ones are reached through Shift JIS
// (code page 932).
enum class YmkPartner { kShiftJis, kEuc, kJis8, kGlibc };
struct Partner {
  YmkPartner kind;
  const char* glibc;  // the glibc name for kGlibc
  bool ucs2;          // a UCS-2 set: its double-byte substitute is a UCS-2 code
  bool euc_form;      // "S90": its double-byte substitute is an EUC pair
};
// "sjis", "U90", "jiskana8", "S90", "UCS2", "UCS2LE", "UTF8" (any case).
std::optional<Partner> ymk_partner(std::string_view name);

// The caller's substitution characters (offset 52 says whether they are
// given), each in the target's code; a zero single byte is none.
struct Substitutes {
  bool given = false;
  uint8_t single = 0;
  uint8_t pair[2] = {};
  bool has_single() const { return given && single != 0; }
};
Substitutes substitutes_of(const IconvExtBlock& block);
// Offset 56: 2 passes the YMK control sequences, anything else refuses
// them with 50.
inline constexpr int32_t kControlPassed = 2;
int32_t control_mode_of(const IconvExtBlock& block);

// Writes `count` bytes, all of them or none (error 7, no room).
bool put_whole(const uint8_t* bytes, size_t count, uint8_t** out, size_t* out_left, int32_t& error);

}  // namespace iconvbridge
