// Key comparison against an independent decoder (key_decoder.py, which
// orders keys by the values they stand for), and the documented cases.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sort/collator/key_kinds.h"
#include "sort/collator/record_compare.h"
#include "testing/tree_paths.h"

namespace recordcollator {
namespace {

// Two digits make one byte, so "80bf" gives 0x80 and 0xbf. A single digit left at the end is
// dropped, and a pair that does not start with a hex digit makes stoi throw.
std::vector<uint8_t> from_hex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// The key starts at offset 0 and has neither table nor mask; a caller whose kind needs them sets
// them afterwards.
KeyDescriptor key_of(uint16_t kind, uint32_t length, bool descending = false, uint8_t mode = 0) {
  return {kind, descending, mode, 0, length, nullptr, 0};
}

// compare_key receives bare pointers and takes the length from the key, so both strings must hold
// at least key.length bytes.
int compare_hex(const KeyDescriptor& key, const std::string& a, const std::string& b) {
  auto x = from_hex(a), y = from_hex(b);
  return compare_key(key, x.data(), y.data());
}

TEST(KeyCompareTest, AgreesWithTheIndependentDecoderForEveryKindModeAndDirection) {
  std::ifstream cases(testing_support::in_source("sort/tests/data/key_cases.txt"));
  ASSERT_TRUE(cases) << "key cases not found";
  std::string line, word;
  // Table and mask carry over: a "table" or "mask" line sets them for the case lines that follow,
  // until the next such line.
  std::vector<uint8_t> table;
  uint8_t mask = 0;
  int checked = 0, failures = 0;
  while (std::getline(cases, line)) {
    std::istringstream in(line);
    in >> word;
    if (word == "table") {
      in >> word;
      table = from_hex(word);
      continue;
    }
    if (word == "mask") {
      in >> word;
      mask = static_cast<uint8_t>(std::stoi(word, nullptr, 16));
      continue;
    }
    int mode, descending, expected;
    // A case line holds the kind in hex, the mode, the direction, both keys in hex and the
    // expected result. The kind has already been read into word.
    std::string a, b;
    in >> mode >> descending >> a >> b >> expected;
    auto kind = static_cast<uint16_t>(std::stoi(word, nullptr, 16));
    // Two hex digits are one byte, so the key length is half the text. It is taken from a, and b
    // has to be as long.
    KeyDescriptor key = key_of(kind, static_cast<uint32_t>(a.size() / 2), descending != 0, static_cast<uint8_t>(mode));
    key.collating_table = table.data();
    key.mask = mask;
    int got = compare_hex(key, a, b);
    ++checked;
    // The count rises only on a mismatch, and reports stop after 20, so one broken kind does not
    // flood the log.
    if (got != expected && ++failures <= 20) ADD_FAILURE() << line << " -> " << got;
  }
  // An empty or shortened case file would otherwise pass without having compared much.
  EXPECT_GT(checked, 3000);
}

struct Case {
  const char* what;
  uint16_t kind;
  uint8_t mode;
  bool descending;
  const char* a;
  const char* b;
  int expected;
};

TEST(KeyCompareTest, DocumentedCases) {
  // The bytes stand as they lie in memory. "000080bf" is the little-endian float 0xbf800000, or
  // -1.0. "0001" read as UTF-16 LE is 0x0100, which is above 0x00ff from "ff00", so the second
  // goes first; read big-endian, 0x0001 is below 0xff00. The unsigned pair "ff01" and "0002" is
  // 511 against 512.
  const Case cases[] = {
      {"signed -1 before 1", kKindSignedBigEndian, 0, false, "ff", "01", kFirstGoesFirst},
      {"signed -1 after 1 descending", kKindSignedBigEndian, 0, true, "ff", "01", kSecondGoesFirst},
      {"float -1.0 before -0.5", kKindFloat, 0, false, "000080bf", "000000bf", kFirstGoesFirst},
      {"float -0.5 before -0.0", kKindFloat, 0, false, "000000bf", "00000080", kFirstGoesFirst},
      {"float -0.0 before +0.0", kKindFloat, 0, false, "00000080", "00000000", kFirstGoesFirst},
      {"float +0.0 before 2.0", kKindFloat, 0, false, "00000000", "00000040", kFirstGoesFirst},
      {"packed +123 after -999", kKindPacked, 0, false, "123c", "999d", kSecondGoesFirst},
      {"packed -123 after -999", kKindPacked, 0, false, "123b", "999d", kSecondGoesFirst},
      {"packed invalid sign: digits decide", kKindPacked, 0, false, "1235", "123c", kEqual},
      {"packed invalid sign: smaller digits", kKindPacked, 0, false, "1225", "123c", kFirstGoesFirst},
      {"zoned mode 2: -121 before +120", kKindZonedTrailing, 2, false, "313251", "313230", kFirstGoesFirst},
      {"zoned mode 2: positive overpunch equals digit", kKindZonedTrailing, 2, false, "313240", "313230", kEqual},
      {"separate trailing signs decide", kKindZonedTrailingSeparate, 2, false, "3132332d", "3132332b", kFirstGoesFirst},
      {"no sign counts as positive", kKindZonedTrailingSeparate, 2, false, "31323378", "3132332b", kEqual},
      {"UTF-16 LE units", kKindUtf16Little, 0, false, "0001", "ff00", kSecondGoesFirst},
      {"UTF-16 BE units", kKindUtf16Big, 0, false, "0001", "ff00", kFirstGoesFirst},
      {"UTF-16 odd length: last half unit", kKindUtf16Little, 0, false, "414201", "414202", kFirstGoesFirst},
      {"unsigned LE: last byte most significant", kKindUnsignedLittleEndian, 0, false, "ff01", "0002", kFirstGoesFirst},
  };
  for (const Case& c : cases) {
    KeyDescriptor key = key_of(c.kind, static_cast<uint32_t>(std::strlen(c.a) / 2), c.descending, c.mode);
    EXPECT_EQ(compare_hex(key, c.a, c.b), c.expected) << c.what;
  }
}

TEST(KeyCompareTest, CollatingTableWithEqualWeightsMakesKeysEqual) {
  uint8_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
  // Gives 'a' the weight of 'A'. "6162" and "4162" then both weigh 41 62 and are equal, while
  // "6161" weighs 41 61 and goes first.
  table[0x61] = 0x41;
  KeyDescriptor key = key_of(kKindCollated, 2);
  key.collating_table = table;
  EXPECT_EQ(compare_hex(key, "6162", "4162"), kEqual);
  EXPECT_EQ(compare_hex(key, "6161", "4162"), kFirstGoesFirst);
}

TEST(KeyCompareTest, RecordsCompareKeyByKeyAndMarkTheSequenceNumber) {
  // Record: 2-byte character key descending, then a 4-byte order-keeping number.
  RecordComparer comparer({{kKindBytes, true, 0, 0, 2, nullptr, 0}, {kKindUnsignedLittleEndian, false, 0, 4, 4, nullptr, 0}},
                          true);
  // Bytes 2 and 3 belong to neither key. a and b tie on "AB", so 1 against 2 decides and the
  // result carries kReachedSequence. a and c differ in the first key, where descending order puts
  // "AC" ahead, so the mark is absent.
  uint8_t a[8] = {'A', 'B', 0, 0, 1, 0, 0, 0}, b[8] = {'A', 'B', 0, 0, 2, 0, 0, 0}, c[8] = {'A', 'C', 0, 0, 3, 0, 0, 0};
  EXPECT_EQ(comparer.compare(a, b), kFirstGoesFirst | kReachedSequence);
  EXPECT_EQ(comparer.compare(a, c), kSecondGoesFirst);
  EXPECT_EQ(comparer.compare(a, a), kEqual);
  // On a full tie the first record wins, so equal records do not change places.
  EXPECT_TRUE(first_wins(comparer.compare(a, a)));
}

TEST(KeyKindsTest, TypeCodesLengthsAndCharacterModes) {
  EXPECT_EQ(kind_of_type_code(165)->kind, kKindZonedLeading);
  // An unknown type code gives a null pointer, so the dereferences around it are valid just for
  // codes that the table knows.
  EXPECT_EQ(kind_of_type_code(160), nullptr);
  // The length rule belongs to the type: 195 takes 8 bytes but not 6, and 64 bytes are refused for
  // 162 but accepted for 163.
  EXPECT_FALSE(key_length_allowed(*kind_of_type_code(195), 6));
  EXPECT_TRUE(key_length_allowed(*kind_of_type_code(195), 8));
  EXPECT_FALSE(key_length_allowed(*kind_of_type_code(162), 64));
  EXPECT_TRUE(key_length_allowed(*kind_of_type_code(163), 64));
  EXPECT_FALSE(key_length_allowed(*kind_of_type_code(197), 33));
  const uint8_t modes[][2] = {{236, 0}, {237, 2}, {238, 4}, {239, 5}};
  for (const auto& m : modes) EXPECT_EQ(character_mode(engine_code_kind(m[0])), m[1]);
  // A code without a character mode gives no value, which differs from mode 0, the valid result
  // for 236.
  EXPECT_EQ(character_mode(engine_code_kind(240)), std::nullopt);
}

}  // namespace
}  // namespace recordcollator
