// Print control records through QTR5CCTL: the checks as one table of
// records and results, and the host control blocks byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "print/files/control/print_control_record.h"
#include "print/files/control/tests/control_record_samples.h"

namespace {

using namespace printfiles;
using namespace control_samples;

// With neither CCTL_CONVERT nor an output area the call only checks. The request points into
// `record`, which therefore has to stay unchanged until the call returns.
PrintControlResult check(const std::string& record, uint8_t flags = 0, uint8_t flags2 = 0) {
  PrintControlRequest request{};
  request.flags = flags;
  request.flags2 = flags2;
  request.record = record.data();
  request.length = static_cast<uint32_t>(record.size());
  return QTR5CCTL(nullptr, &request);
}

// The count constructor is needed here: built from a literal of NULs, the string would end at the
// first one and be empty.
const std::string kNul4(4, '\0');

struct CheckCase {
  const char* what;
  std::string record;
  uint8_t flags;
  uint8_t flags2;
  PrintControlResult expected;
};

// A result of 1 to 30 is also the index of the field's name in PCR_FIELD_NAMES. Where a record
// breaks two rules, the expected value fixes which check comes first: NULs in both FOVL and FCB
// give 3, not 4.
TEST(PrintControlRecord, ChecksGiveTheFirstFailingField) {
  std::string e = extended_record();
  std::string b = basic_record();
  // Patch offsets count from 0. The basic sample has 61 bytes and the extended one 100, so cutting
  // a single byte off either gives 14. Several rules depend on a neighbouring field: R-NO "ABC"
  // passes while FOVL is blank, and R-NO 002 is refused over C-NO 001 but accepted over C-NO 000.
  // A byte at offset 60 of a basic record is reserved, yet bytes after it are free.
  const std::vector<CheckCase> cases = {
      {"one byte", "I", 0, 0, 14},
      {"two bytes I1", "I1", 0, 0, 14},
      {"other ID", "X1", 0, 0, 1},
      {"other ID, long", patched(b, {{0, "X1"}}), 0, 0, 1},
      {"basic of 61", b, 0, 0, 0},
      {"basic of 60", b.substr(0, 60), 0, 0, 14},
      {"basic, bytes after 60 are free", b + "xyz\x01", 0, 0, 0},
      {"mode 2", patched(b, {{2, "2"}}), 0, 0, 2},
      {"FOVL all NUL", patched(b, {{3, kNul4}}), 0, 0, 3},
      {"FCB all NUL", patched(b, {{13, kNul4}}), 0, 0, 4},
      {"CMOD all NUL", patched(b, {{25, kNul4}}), 0, 0, 5},
      {"FID all NUL", patched(b, {{17, std::string(8, '\0')}}), 0, 0, 6},
      {"FOVL NUL before FCB NUL", patched(b, {{3, kNul4}, {13, kNul4}}), 0, 0, 3},
      {"C-NO 256", patched(b, {{10, "256"}}), 0, 0, 7},
      {"C-NO letters", patched(b, {{10, "0A1"}}), 0, 0, 7},
      {"FOVL blank, R-NO not examined", patched(b, {{7, "ABC"}}), 0, 0, 0},
      {"R-NO 002 over C-NO 001", patched(b, {{3, "OVL1"}, {7, "002"}}), 0, 0, 8},
      {"R-NO 002, C-NO 000", patched(b, {{3, "OVL1"}, {7, "002"}, {10, "000"}}), 0, 0, 0},
      {"R-NO 256", patched(b, {{3, "OVL1"}, {7, "256"}, {10, "000"}}), 0, 0, 8},
      {"FID with FCB", patched(b, {{13, "FCB1"}, {17, "IDENT001"}}), 0, 0, 6},
      {"FID forbidden", patched(b, {{17, "IDENT001"}}), CCTL_FID_FORBIDDEN, 0, 6},
      {"FID alone", patched(b, {{17, "IDENT001"}}), 0, 0, 0},
      {"CMOD blank, S-NO and T-NO free", patched(b, {{29, "XX9"}, {32, "Z"}}), 0, 0, 0},
      {"S-NO 000", patched(b, {{25, "MOD1"}, {29, "000"}, {32, "0"}}), 0, 0, 9},
      {"T-NO 4", patched(b, {{25, "MOD1"}, {29, "001"}, {32, "4"}}), 0, 0, 10},
      {"CMOD S-NO 255 T-NO 3", patched(b, {{25, "MOD1"}, {29, "255"}, {32, "3"}}), 0, 0, 0},
      {"FORM letters, reserved", patched(b, {{33, "FORM"}}), 0, 0, 11},
      {"FORM letters, announced", patched(b, {{33, "FORM"}}), CCTL_FORM_FIELD, 0, 0},
      {"FORM all NUL, announced", patched(b, {{33, kNul4}}), CCTL_FORM_FIELD, 0, 16},
      {"basic reserved 60", patched(b, {{60, "x"}}), 0, 0, 11},
      {"extended of 99", e.substr(0, 99), 0, 0, 14},
      {"extended of 100", e, 0, 0, 0},
      {"third XTB all NUL", patched(e, {{45, kNul4}}), 0, 0, 17},
      {"LOAD X", patched(e, {{53, "X"}}), 0, 0, 18},
      {"OSTK X", patched(e, {{54, "X"}}), 0, 0, 19},
      {"PFRM PX", patched(e, {{55, "PX"}, {57, "A4 "}}), 0, 0, 20},
      {"PFRM P, SIZE blank", patched(e, {{55, "P "}}), 0, 0, 20},
      {"PFRM blank, SIZE A4", patched(e, {{57, "A4 "}}), 0, 0, 21},
      {"SIZE all NUL", patched(e, {{55, "P "}, {57, std::string(3, '\0')}}), 0, 0, 21},
      {"PZ with A3", patched(e, {{55, "PZ"}, {57, "A3 "}}), 0, 0, 20},
      {"LP with B5", patched(e, {{55, "LP"}, {57, "B5 "}}), 0, 0, 20},
      {"LP with B4", patched(e, {{55, "LP"}, {57, "B4 "}}), 0, 0, 0},
      {"HOP P3", patched(e, {{55, "P "}, {57, "A4 "}, {60, "P3"}}), 0, 0, 22},
      {"HOP without page form", patched(e, {{60, "P1"}}), 0, 0, 22},
      {"STK X", patched(e, {{62, "X "}}), 0, 0, 23},
      {"SIDE X", patched(e, {{64, "X"}}), 0, 0, 24},
      {"SIDE F, POST B", patched(e, {{64, "F"}, {65, "B"}}), 0, 0, 25},
      {"SIDE blank, POST F", patched(e, {{65, "F"}}), 0, 0, 25},
      {"SIDE H, POST B, OSTK O", patched(e, {{54, "O"}, {64, "H"}, {65, "B"}}), 0, 0, 19},
      {"SIDE V, POST F", patched(e, {{64, "V"}, {65, "F"}}), 0, 0, 0},
      {"PRTA X", patched(e, {{66, "X"}}), 0, 0, 26},
      {"BIND lower case", patched(e, {{67, "lluu"}}), 0, 0, 27},
      {"BIND four equal", patched(e, {{67, "LLLL"}}), 0, 0, 27},
      {"BIND UDRL", patched(e, {{67, "UDRL"}}), 0, 0, 0},
      {"WDTH with only O1", patched(e, {{71, "0100"}, {75, "0010"}}), 0, 0, 29},
      {"WDTH 9999, offsets blank", patched(e, {{71, "9999"}}), 0, 0, 28},
      {"all five 9999", patched(e, {{71, "99999999999999999999"}}), 0, 0, 0},
      {"offsets all 9999", patched(e, {{71, "0100"}, {75, "9999999999999999"}}), 0, 0, 29},
      {"WDTH letters", patched(e, {{71, "01A0"}, {75, "0001"}}), 0, 0, 28},
      {"offset letters", patched(e, {{71, "0100"}, {79, "00X1"}}), 0, 0, 29},
      {"WDTH blank", patched(e, {{75, "00010002"}}), 0, 0, 28},
      {"WDTH, offsets blank", patched(e, {{71, "0100"}}), 0, 0, 29},
      {"pair half 9999", patched(e, {{71, "0100"}, {75, "99990002"}}), 0, 0, 29},
      {"first pair", patched(e, {{71, "0100"}, {75, "00010002"}}), 0, 0, 0},
      {"portrait needs first pair", patched(e, {{55, "P "}, {57, "A4 "}, {71, "0100"}, {83, "00010002"}}), 0, 0,
       29},
      {"landscape needs second pair", patched(e, {{55, "LZ"}, {57, "A4 "}, {71, "0100"}, {75, "00010002"}}), 0, 0,
       29},
      {"LP needs neither", patched(e, {{55, "LP"}, {57, "A4 "}, {71, "0100"}, {75, "00010002"}}), 0, 0, 0},
      {"DOC-INFO all NUL", patched(e, {{91, kNul4}}), 0, 0, 30},
      {"DOC-INFO with host form", patched(e, {{91, "DOC1"}}), 0, CCTL_HOST_BINARY, 11},
      {"DOC-INFO given", patched(e, {{91, "DOC1"}}), 0, 0, 0},
      {"reserved 95-99", patched(e, {{97, "x"}}), 0, 0, 11},
      {"110 bytes, x at 104", patched(e + std::string(10, ' '), {{104, "x"}}), 0, 0, 11},
      {"110 bytes, x at 109", patched(e + std::string(10, ' '), {{109, "x"}}), 0, 0, 0},
      {"105 bytes, x at 100", patched(e + std::string(5, ' '), {{100, "x"}}), 0, 0, 0},
      {"S1 short", "S10   01", 0, 0, 14},
      {"S1 mode 1", patched(overlay_list("OVL1"), {{2, "1"}}), 0, 0, 2},
      {"S1 reserved", patched(overlay_list("OVL1"), {{4, "x"}}), 0, 0, 11},
      {"S1 F-NO 000", "S10   000", 0, 0, 12},
      {"S1 F-NO 017", "S10   017" + std::string(68, 'A'), 0, 0, 12},
      {"S1 F-NO 002 in 13 bytes", "S10   002OVL1", 0, 0, 14},
      {"S1 second name NUL", overlay_list("OVL1" + kNul4), 0, 0, 13},
      {"S1 two names, tail free", overlay_list("OVL1OVL2") + "\x01\x02", 0, 0, 0},
  };
  // EXPECT keeps the loop going after a mismatch, and the case's text tells which record failed.
  for (const CheckCase& c : cases) EXPECT_EQ(check(c.record, c.flags, c.flags2), c.expected) << c.what;
}

TEST(PrintControlRecord, FieldNamesAreTenCharacters) {
  // Index 0 is left out, as field numbers begin at 1. Names are padded with blanks to ten
  // characters, so a new name must keep that width.
  for (int n = 1; n <= 30; ++n) EXPECT_EQ(std::strlen(PCR_FIELD_NAMES[n]), 10u) << n;
  EXPECT_STREQ(PCR_FIELD_NAMES[11], "RSV       ");
  EXPECT_STREQ(PCR_FIELD_NAMES[30], "DOC-INFO  ");
}

// The letters stand for U 00, D 01, R 10 and L 11, with the first letter in the highest two bits.
// RLDU is thus 10 11 01 00, or 0xB4. The accepted codes pair two letters of L and R with two of U
// and D, in either order; LUUL splits the pairs and UUUU has only one kind, so both give -1.
TEST(PrintControlRecord, BindCodesFollowTheirTwoBitLetters) {
  const std::vector<std::pair<const char*, int32_t>> codes = {
      {"LLUU", 0xF0}, {"RLDU", 0xB4}, {"LRDD", 0xE5}, {"RRUD", 0xA1}, {"UULL", 0x0F},
      {"DURL", 0x4B}, {"UDRR", 0x1A}, {"DDLR", 0x5E}, {"LUUL", -1},  {"UUUU", -1}};
  // The field takes its length of 4 from here, not from the literal's NUL.
  for (const auto& [code, byte] : codes)
    EXPECT_EQ(bind_direction_byte(RecordField{reinterpret_cast<const uint8_t*>(code), 4}), byte) << code;
}

// Converts into a capacity filled with 0xAA, to see what was written.
std::pair<PrintControlResult, std::vector<uint8_t>> convert(const std::string& record, uint32_t capacity,
                                                            uint8_t flags2 = CCTL_HOST_BINARY) {
  // The area has exactly `capacity` bytes, so a comparison of the whole vector shows both what was
  // written and what was left alone.
  std::vector<uint8_t> area(capacity, 0xAA);
  PrintControlRequest request{};
  request.flags = CCTL_CONVERT;
  request.flags2 = flags2;
  request.record = record.data();
  request.length = static_cast<uint32_t>(record.size());
  request.output = area.data();
  request.capacity = capacity;
  // The result is returned next to the area, since a refused conversion is also tested by its
  // untouched bytes.
  PrintControlResult result = QTR5CCTL(nullptr, &request);
  return {result, area};
}

// Builds the expected area from runs of bytes at their offsets. Positions not named are 0, so
// comparing with it also demands that the conversion cleared the gaps. std::copy does not check
// bounds: offset plus run length must stay within `size`.
std::vector<uint8_t> block(uint32_t size, std::vector<std::pair<uint32_t, std::vector<uint8_t>>> bytes) {
  std::vector<uint8_t> out(size, 0);
  for (const auto& [offset, values] : bytes) std::copy(values.begin(), values.end(), out.begin() + offset);
  return out;
}

TEST(HostControlBlock, BasicRecord) {
  // R-NO 000 with C-NO 003 comes out as 3 at offset 13, the copy count taking its place; the
  // extended record below has R-NO 002 and keeps its 2 there.
  std::string record = patched(basic_record(), {{3, "OV01"}, {7, "000"}, {10, "003"}, {13, "FCB1"},
                                                {25, "MOD2"}, {29, "007"}, {32, "2"}});
  // 60 bytes are one short of the basic block. The refusal must come before the first write, so
  // that all of the 0xAA filling survives.
  auto [small_result, untouched] = convert(record, 60);
  EXPECT_EQ(small_result, PCR_OUTPUT_TOO_SMALL);
  EXPECT_EQ(untouched, std::vector<uint8_t>(60, 0xAA));
  auto [result, area] = convert(record, 64);
  EXPECT_EQ(result, PCR_VALID);
  // Names are in EBCDIC and in another order than in the record: FCB1, MOD2 and then OV01 from
  // offset 25. S-NO 007 is the binary 7 at offset 12, while T-NO stays a character, 0xF2. The area
  // is larger than the block, and its last three bytes must be zero too.
  EXPECT_EQ(area, block(64, {{0, {0xC9, 0xFF, 0xDB, 0x00, 0x00, 55}},
                             {9, {0xF8, 0xE0, 3, 7, 3, 0xF2}},
                             {25, {0xC6, 0xC3, 0xC2, 0xF1, 0xD4, 0xD6, 0xC4, 0xF2, 0xD6, 0xE5, 0xF0, 0xF1}}}));
  // Blank names leave zeros from offset 25 on, not EBCDIC blanks.
  auto [plain_result, plain_area] = convert(basic_record(), 61);
  EXPECT_EQ(plain_result, PCR_VALID);
  EXPECT_EQ(plain_area, block(61, {{0, {0xC9, 0xFF, 0xDB, 0x00, 0x00, 55}}, {9, {0x98, 0xE0, 1}}}));
}

// The characters a, b and # each become 0x6D, the EBCDIC underscore, and the digit 1 keeps its own
// code 0xF1. The block is still written; only the result tells the caller about the replacement.
TEST(HostControlBlock, SubstitutedCharactersGive97) {
  auto [result, area] = convert(patched(basic_record(), {{13, "ab#1"}}), 61);
  EXPECT_EQ(result, PCR_CONVERTED_WITH_SUBSTITUTES);
  EXPECT_EQ(std::vector<uint8_t>(area.begin() + 25, area.begin() + 29), (std::vector<uint8_t>{0x6D, 0x6D, 0x6D, 0xF1}));
}

TEST(HostControlBlock, ExtendedRecord) {
  // The names at 37 fill four slots of four characters, of which the second and fourth are blank.
  // The text at 53 runs through the one- and two-character fields: LOAD D, OSTK O, PFRM LZ, SIZE
  // "A4 ", HOP P1, STK S, SIDE B, POST F and PRTA L.
  std::string record = patched(extended_record(),
                               {{3, "OV01"}, {7, "002"}, {10, "004"}, {37, "XT01    XT03    "}, {53, "DOLZA4 P1S BFL"},
                                {67, "DURL"}, {71, "0800"}, {83, "00200030"}});
  auto [result, area] = convert(record, 100);
  EXPECT_EQ(result, PCR_VALID);
  // From offset 33 the overlay name comes before the extra names, and the blank second slot keeps
  // its place as four zeros. WDTH 0800 is 0x0320 at offset 68. Only the second offset pair, 20 and
  // 30, is given, so the first pair is filled from it in reverse as 30 and 20. BIND DURL gives the
  // 0x4B at offset 80.
  EXPECT_EQ(area, block(100, {{0, {0xC9, 0xFF, 0xDB, 0x00, 0x00, 80}},
                              {8, {0x80, 0xB8, 0xF0, 4, 0, 2}},
                              {19, {0x08, 4, 0, 80}},
                              {33, {0xD6, 0xE5, 0xF0, 0xF1, 0xE7, 0xE3, 0xF0, 0xF1, 0, 0, 0, 0, 0xE7, 0xE3, 0xF0, 0xF3}},
                              {61, {0xC0, 0xFA, 0x80, 0x80, 0x01, 0x80, 0x80}},
                              {68, {0x03, 0x20, 0, 30, 0, 20, 0, 20, 0, 30}},
                              {80, {0x4B, 0, 0x80}}}));
  // Too small for the binary form: 99 bytes.
  EXPECT_EQ(convert(record, 99).first, PCR_OUTPUT_TOO_SMALL);
}

// The value 9999 has two outcomes. When WDTH and all four offsets hold it, the five slots become
// 0xFFFF; next to a real width of 100 and offsets 1 and 2, the remaining 9999s are plain binary,
// 0x270F.
TEST(HostControlBlock, PrintAreaSlots) {
  std::string nines = patched(extended_record(), {{71, "99999999999999999999"}});
  auto [result, area] = convert(nines, 100);
  EXPECT_EQ(result, PCR_VALID);
  EXPECT_EQ(std::vector<uint8_t>(area.begin() + 68, area.begin() + 78), std::vector<uint8_t>(10, 0xFF));
  EXPECT_EQ(area[19], 0x01);
  std::string both = patched(extended_record(), {{71, "01000001000299999999"}});
  auto [both_result, both_area] = convert(both, 100);
  EXPECT_EQ(both_result, PCR_VALID);
  EXPECT_EQ(std::vector<uint8_t>(both_area.begin() + 68, both_area.begin() + 78),
            (std::vector<uint8_t>{0, 100, 0, 1, 0, 2, 0x27, 0x0F, 0x27, 0x0F}));
}

TEST(HostControlBlock, OverlayList) {
  std::string record = overlay_list("OV01OV02");
  auto [result, area] = convert(record, 25);
  EXPECT_EQ(result, PCR_VALID);
  // Nine bytes of header come before the names, and the eight bytes after the two names are EBCDIC
  // blanks (0x40), unlike the zeros in the other blocks.
  EXPECT_EQ(area, block(25, {{0, {0xE2, 0xFF, 0xDB, 0x00, 0x00, 11, 0x06, 0, 0, 0xD6, 0xE5, 0xF0, 0xF1, 0xD6,
                                  0xE5, 0xF0, 0xF2, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40}}}));
  // Header and names alone take 9 + 2 * 4 = 17 bytes, so 16 must be refused.
  EXPECT_EQ(convert(record, 16).first, PCR_OUTPUT_TOO_SMALL);
}

// With no CCTL_HOST_BINARY the call answers whether the room is enough but writes nothing, so the
// area keeps its 0xAA in the accepted case as well.
TEST(HostControlBlock, CharacterFormOnlyChecksItsRoom) {
  // Basic 45, extended 104, overlay list: length + digits of 4n + 9 + 6.
  const std::vector<std::pair<std::string, uint32_t>> needs = {
      {basic_record(), 45}, {extended_record(), 104}, {overlay_list("OV01OV02"), 17 + 2 + 6}};
  // Tries each size at one byte below the need and at the need itself, which pins the exact limit.
  for (const auto& [record, need] : needs) {
    auto [short_result, short_area] = convert(record, need - 1, 0);
    EXPECT_EQ(short_result, PCR_OUTPUT_TOO_SMALL) << need;
    auto [result, area] = convert(record, need, 0);
    EXPECT_EQ(result, PCR_VALID) << need;
    EXPECT_EQ(area, std::vector<uint8_t>(need, 0xAA)) << need;
  }
}

}  // namespace
