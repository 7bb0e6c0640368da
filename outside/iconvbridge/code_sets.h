// The code sets this conversion library knows, and the class tables and byte
// maps it gives the converters for a pair of them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "forms/aux/codeconv/conversion_handle.h"
#include "outside/iconvbridge/byte_unicodes.h"

namespace iconvbridge {

// The converters' two-character tokens; kAscii and kJisRoman are one-byte
// sets (token "1b"): ASCII alone, and JIS X 0201 roman with its kana at
// 0xA1-0xDF.
// kOneByte is any one-byte set that glibc knows ("IBM037", "ISO-8859-1", ...),
// kYmk the maker's YMK set (token "qy") as outside/charsetlib defines it.
enum class CodeSet {
  kJis7, kJis8, kJisEsc, kEuc, kShiftJis, kAscii, kJisRoman, kUcs2, kUcs2Le, kUtf8,
  kOneByte, kYmk,
};

// "jis7", "ISO-2022-JP", "jiskana8", "U90", "EUC-JP", "sjis", "UCS2", "UTF8", ...
// (any case).
std::optional<CodeSet> code_set_by_name(std::string_view name);
std::string_view token_of(CodeSet set);
bool is_jis(CodeSet set);
// Token "1b": ASCII, JIS roman and the glibc one-byte sets.
bool is_one_byte(CodeSet set);
bool is_unicode(CodeSet set);

// Tables for one pair, owned by the descriptor that uses them.
struct PairTables {
  std::array<uint16_t, 256> classes{};
  std::array<uint16_t, 256> kana_classes{};
  std::array<uint16_t, 256> roman_classes{};
  std::array<uint8_t, 256> byte_map{};
  std::array<uint8_t, 256> kana_byte_map{};
  std::array<uint8_t, 256> roman_byte_map{};
  codeconv::CodeSetInfo code_set_info{};
};

// Fills `tables` for reading `source` and writing `target`, and points the
// handle at them with the parameters a new text starts with.
void prepare_handle(CodeSet source, CodeSet target, PairTables& tables,
                    codeconv::ConversionHandle& handle);

// A code set as the library opens it by name: its kind, and the Unicode of
// its single bytes (for a glibc one-byte set, what glibc says).
struct NamedCodeSet {
  CodeSet set;
  ByteUnicodes unicodes;
};
std::optional<NamedCodeSet> open_code_set(std::string_view name);
NamedCodeSet named(CodeSet set);

// As above; pairs with a glibc one-byte set or YMK on either side get byte
// maps through Unicode, and their own class tables for those sides.
void prepare_handle(const NamedCodeSet& source, const NamedCodeSet& target, PairTables& tables,
                    codeconv::ConversionHandle& handle);

}  // namespace iconvbridge
