#include "forms/platform/members/paper_codes.h"

namespace printplatform {
namespace {

struct NamedCode {
  const char* name;
  uint16_t code;
};

constexpr NamedCode kPaperCodes[] = {
    {"na_letter_8.5x11in", 1},       {"na_ledger_11x17in", 3},         {"na_legal_8.5x14in", 5},
    {"na_invoice_5.5x8.5in", 6},     {"na_executive_7.25x10.5in", 7},  {"iso_a3_297x420mm", 8},
    {"iso_a4_210x297mm", 9},         {"iso_a5_148x210mm", 11},         {"jis_b4_257x364mm", 12},
    {"jis_b5_182x257mm", 13},        {"na_foolscap_8.5x13in", 14},     {"na_number-10_4.125x9.5in", 20},
    {"iso_dl_110x220mm", 27},        {"iso_c5_162x229mm", 28},         {"iso_c3_324x458mm", 29},
    {"iso_c4_229x324mm", 30},        {"iso_c6_114x162mm", 31},         {"iso_b4_250x353mm", 33},
    {"iso_b5_176x250mm", 34},        {"na_monarch_3.875x7.5in", 37},   {"jpn_hagaki_100x148mm", 43},
    {"iso_a2_420x594mm", 66},        {"jpn_oufuku_148x200mm", 69},     {"iso_a6_105x148mm", 70},
    {"jis_b6_128x182mm", 88},
};

constexpr NamedCode kBinCodes[] = {
    {"top", 1},      {"bottom", 2},         {"middle", 3},          {"manual", 4},
    {"envelope", 5}, {"auto", 7},           {"large-capacity", 11}, {"by-pass-tray", 4},
};

template <size_t N>
uint16_t code_of(const NamedCode (&codes)[N], std::string_view name, size_t position) {
  for (const NamedCode& entry : codes) {
    if (name == entry.name) return entry.code;
  }
  return static_cast<uint16_t>(256 + position);
}

}  // namespace

uint16_t paper_code(std::string_view keyword, size_t position) { return code_of(kPaperCodes, keyword, position); }
uint16_t bin_code(std::string_view source, size_t position) { return code_of(kBinCodes, source, position); }

}  // namespace printplatform
