// SEARCH ALL: tables and arguments as compiled code lays them out, against
// GnuCOBOL's answers and the documented cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "runtime/nucleus/datamanip/tests/nucleus_fixture.h"

namespace {

using namespace nucleus_test;

// A SEARCH ALL call: the block and up to four key descriptors behind it.
struct Search {
  // The descriptors sit directly after the block because QTR2SALL receives the block alone and
  // derives the address of the keys from it.
  struct Layout {
    SEARCH_ALL_BLOCK block;
    SEARCH_KEY keys[4];
  } layout{};
  Bytes table;
  // Owns the argument bytes that the descriptors point at. A copied Search would keep descriptors
  // pointing into the arguments of the one it was copied from.
  std::vector<Bytes> arguments;
  // A marker that no search can write: a found index is a byte displacement, so it is zero or
  // more. Tests compare with -99 to see that a miss left the index alone.
  int32_t index = -99;

  // size is the length of one whole occurrence, filler included, and count the number of
  // occurrences searched. Neither is checked against the length of the table. The key count starts
  // at zero from the cleared layout.
  Search(Bytes occurrences, int32_t size, int32_t count) : table(std::move(occurrences)) {
    layout.block.occurrence_size = size;
    layout.block.occurrence_count = count;
    arguments.reserve(4);
  }
  // Appends one key behind those already added. The order of the calls is the order of comparison,
  // so the major key is added first. The offset counts from the start of an occurrence, and flags
  // without SEARCH_ASCENDING describe a descending key.
  SEARCH_KEY& key(uint8_t key_type, uint8_t argument_type, int32_t offset, int16_t length, Bytes argument,
                  uint8_t flags = SEARCH_ASCENDING, uint8_t attributes = 0, int16_t scale = 0) {
    SEARCH_KEY& k = layout.keys[layout.block.key_count++];
    arguments.push_back(std::move(argument));
    k = SEARCH_KEY{};
    k.search_flags = flags;
    k.attributes = attributes;
    k.key_type = key_type;
    k.argument_type = argument_type;
    k.key_offset = offset;
    k.key_length = length;
    k.scale = scale;
    // Points into the bytes just stored, so the search has to run while this Search is alive. The
    // argument's length is the length of those bytes and may differ from the key's.
    k.argument = arguments.back().data();
    k.argument_length = static_cast<int32_t>(arguments.back().size());
    return k;
  }
  // Fills in the addresses of the table and the index just before the call, so they belong to this
  // object. It may be called again, but the index then keeps what an earlier search wrote unless
  // the new one finds something.
  int32_t run(const Program& program) {
    layout.block.table = table.data();
    layout.block.index = &index;
    // Program overloads its address operator, so this passes the control area inside it and not
    // the Program itself.
    return QTR2SALL(&program, &layout.block);
  }
};

// Occurrences of `size` bytes, each a filler byte pair and the key.
Bytes occurrences(const std::vector<std::string>& keys, size_t size) {
  Bytes out;
  for (const std::string& key : keys) {
    // Starts as dots, so the two bytes before the key and the rest after a short key can't pass
    // for spaces. With size 6 the key AAAA gives ..AAAA, which is why the keys in these tables
    // start at offset 2.
    Bytes occurrence(size, '.');
    // A key too long for the occurrence is cut. The size must be at least 2, because the
    // subtraction is unsigned.
    std::memcpy(occurrence.data() + 2, key.data(), std::min(key.size(), size - 2));
    out.insert(out.end(), occurrence.begin(), occurrence.end());
  }
  return out;
}

// In occurrences of six bytes these start at displacements 0, 6, 12 and so on up to 36, so DDDD is
// at 18.
const std::vector<std::string> kLetters = {"AAAA", "BBBB", "CCCC", "DDDD", "EEEE", "FFFF", "GGGG"};
// A type that none of the numeric branches of plan_key accepts, so a key and an argument of this
// type reach character_method.
constexpr uint8_t kCharacters = 0;

// One recorded search with a single key at offset 2. The table and the argument are hexadecimal
// text, and expected is the displacement of the match or a negative number when there is none. The
// included rows fill the fields by position, so the order of the members must stay as it is.
struct CobcCase {
  const char* name;
  uint8_t key_type, argument_type, attributes, flags;
  int16_t scale, key_length;
  int32_t size, count;
  const char* table;
  const char* argument;
  int32_t expected;
};
const CobcCase kCobcCases[] = {
#include "runtime/nucleus/datamanip/search/tests/cobc_search_all.inc"
};

// The keys have to be unique for a comparison of displacements: among equal keys the search
// reports whichever occurrence it probes first, and another search could properly report a
// different one.
TEST(SearchAll, FindsWhatGnuCobolFindsInTablesOfUniqueKeys) {
  for (const CobcCase& c : kCobcCases) {
    Program program;
    Search search(from_hex(c.table), c.size, c.count);
    search.key(c.key_type, c.argument_type, 2, c.key_length, from_hex(c.argument), c.flags, c.attributes, c.scale);
    const int32_t result = search.run(program);
    if (c.expected < 0) {
      EXPECT_EQ(result, kSearchAtEnd) << c.name;
      EXPECT_EQ(search.index, -99) << c.name << ": the index is written only when found";
    } else {
      EXPECT_EQ(result, kSearchFound) << c.name;
      EXPECT_EQ(search.index, c.expected) << c.name;
    }
  }
}

// CCCD lies between two keys: the probes go to DDDD, BBBB and CCCC, then low is 3 and high is 2
// and the search ends. A longer argument matches if its excess is spaces, as in DDDD with two
// behind it, while a shorter one such as DD does not match DDDD.
TEST(SearchAll, CharacterKeysAscendingAndDescending) {
  struct Case {
    const char* argument;
    bool descending;
    int32_t expected;
  } cases[] = {{"DDDD", false, 18}, {"AAAA", false, 0},  {"GGGG", false, 36}, {"CCCD", false, -1},
               {"AAAA", true, 36},  {"GGGG", true, 0},   {"DDDD  ", false, 18}, {"DDDDX ", false, -1},
               {"DD", false, -1},   {"A", false, -1}};
  for (const Case& c : cases) {
    std::vector<std::string> keys = kLetters;
    // The table must be ordered the way the key's flag says. Reversed, AAAA is last: the probes at
    // 3 and 5 meet higher keys, which for a descending key moves the search up, and the third
    // probe finds it at 6 * 6 = 36.
    if (c.descending) std::reverse(keys.begin(), keys.end());
    Program program;
    Search search(occurrences(keys, 6), 6, 7);
    search.key(kCharacters, kCharacters, 2, 4, bytes(c.argument), c.descending ? 0 : SEARCH_ASCENDING);
    const int32_t result = search.run(program);
    EXPECT_EQ(result, c.expected < 0 ? kSearchAtEnd : kSearchFound) << c.argument;
    if (c.expected >= 0) {
      EXPECT_EQ(search.index, c.expected) << c.argument;
    }
  }
}

TEST(SearchAll, CountsAndKeyLists) {
  Program program;
  // No occurrences: not found, nothing written, no memory even for three keys.
  Search empty(occurrences(kLetters, 6), 6, 0);
  for (int i = 0; i < 3; ++i) empty.key(kCharacters, kCharacters, 2, 4, bytes("AAAA"));
  EXPECT_EQ(empty.run(program), kSearchAtEnd);
  EXPECT_EQ(empty.index, -99);
  // Three keys are more than the plans held on the stack, so a request for memory would show here
  // if the occurrence count were not tested first.
  EXPECT_EQ(service_log().allocations, 0);

  // All keys equal: the first probe, the fifth of ten occurrences.
  Search equal(occurrences(std::vector<std::string>(10, "SAME"), 6), 6, 10);
  equal.key(kCharacters, kCharacters, 2, 4, bytes("SAME"));
  EXPECT_EQ(equal.run(program), kSearchFound);
  // Low is 0 and high is 9, so the first middle is 9 / 2 = 4, the lower of the two central
  // occurrences.
  EXPECT_EQ(equal.index, 4 * 6);

  // No keys: the middle occurrence.
  Search none(occurrences(kLetters, 6), 6, 7);
  // With no key to compare, the order stays 0 and the first probe counts as a match, at 6 / 2 = 3.
  EXPECT_EQ(none.run(program), kSearchFound);
  EXPECT_EQ(none.index, 3 * 6);
  // A count of -1 would also fit the stack plans and skip the key loop, so without the test on
  // entry it would match the middle occurrence just as zero keys do. The index still holds 18 from
  // the run before, so only the result is checked.
  none.layout.block.key_count = -1;
  EXPECT_EQ(none.run(program), kSearchAtEnd) << "a negative key count matches nothing";

  // First key ascending, second descending: the second decides among equal firsts.
  const std::vector<std::string> pairs = {"A9", "A5", "A1", "B8", "B4", "B2", "C7"};
  // B5 shows both directions at work. The probe of B8 ties on B, and its higher second key moves
  // the search up because that key is descending. B2 and then B4 are lower and move it down, until
  // low is 4 and high is 3.
  for (auto [argument, expected] : std::vector<std::pair<std::string, int32_t>>{
           {"A1", 2 * 4}, {"A9", 0}, {"B2", 5 * 4}, {"B8", 3 * 4}, {"C7", 6 * 4}, {"B5", -1}}) {
    Search mixed(occurrences(pairs, 4), 4, 7);
    mixed.key(kCharacters, kCharacters, 2, 1, bytes(argument.substr(0, 1)));
    mixed.key(kCharacters, kCharacters, 3, 1, bytes(argument.substr(1)), 0);
    const int32_t result = mixed.run(program);
    EXPECT_EQ(result, expected < 0 ? kSearchAtEnd : kSearchFound) << argument;
    if (expected >= 0) {
      EXPECT_EQ(mixed.index, expected) << argument;
    }
  }
}

TEST(SearchAll, ThreeKeysOrMoreTakeTheirPlansFromTheRunUnitAndGiveThemBack) {
  const std::vector<std::string> keys = {"ABC", "ABD", "BCD"};
  for (auto [argument, found] : std::vector<std::pair<std::string, bool>>{{"ABD", true}, {"ABE", false}}) {
    Program program;
    Search search(occurrences(keys, 5), 5, 3);
    // Splits the argument into three keys of one byte each, at offsets 2, 3 and 4. ABD and ABE
    // differ in the last one, so all three plans are used.
    for (int i = 0; i < 3; ++i) search.key(kCharacters, kCharacters, 2 + i, 1, bytes(argument.substr(i, 1)));
    EXPECT_EQ(search.run(program), found ? kSearchFound : kSearchAtEnd) << argument;
    // Constructing a Program clears the service log, so these counts belong to this one search.
    // The work area must be given back after a miss as well as after a match.
    EXPECT_EQ(service_log().allocations, 1) << argument;
    EXPECT_EQ(service_log().last_request, 0x80008000u) << "a work area that is not cleared";
    EXPECT_EQ(service_log().frees, 1) << argument;
  }
}

// --------------------------------------------------------- binary keys

TEST(SearchAllBinaryKeys, QTR2SABBReadsByTheKindsLengthsAndSignedness) {
  // Equal bytes can give unequal values here, since the flags and attributes decide whether each
  // side is signed. In the row of kind 107 the key is 256 with its high byte first and the
  // argument is 256 with its low byte first, so they are equal only when each is read in its own
  // byte order. In the last row the key is -2^63; read as unsigned it would be higher than the
  // argument instead of lower.
  struct Case {
    int32_t kind;
    uint8_t key_type, flags, attributes;
    Bytes key, argument;
    int32_t expected;
  } cases[] = {
      {0, TYPE_BINARY_BIG_ENDIAN, 0x80, KEY_SIGNED, {0xFF, 0xFF}, {0xFF, 0xFF}, kKeyEqual},
      {0, TYPE_BINARY_BIG_ENDIAN, 0x82, 0, {0xFF, 0xFF}, {0xFF, 0xFF}, kKeyHigher},
      {61, TYPE_BINARY_NATIVE, 0x80, KEY_SIGNED, {0x00, 0x01}, {0xFF}, kKeyHigher},
      {61, TYPE_BINARY_NATIVE, 0x8A, KEY_SIGNED, {0x00, 0x01}, {0xFF}, kKeyHigher},
      {61, TYPE_BINARY_NATIVE, 0x8A, 0, {0xFF, 0x00}, {0xFF}, kKeyEqual},
      {53, TYPE_BINARY_BIG_ENDIAN, 0x80, KEY_SIGNED, {0xFF}, {0xFF}, kKeyEqual},     // -1 and -1
      {53, TYPE_BINARY_BIG_ENDIAN, 0x84, 0, {0xFF}, {0xFF}, kKeyHigher},              // 255 and -1
      {53, TYPE_BINARY_BIG_ENDIAN, 0x8C, 0, {0xFF}, {0xFF}, kKeyEqual},               // 255 and 255
      {53, TYPE_BINARY_BIG_ENDIAN, 0x8C, KEY_SIGNED, {0xFF}, {0xFF}, kKeyLower},      // -1 and 255
      {8, TYPE_BINARY_NATIVE, 0x86, 0, Bytes(8, 0xFF), Bytes(8, 0xFF), kKeyHigher},   // 2^64 - 1 and -1
      {8, TYPE_BINARY_NATIVE, 0x8E, 0, Bytes(8, 0xFF), Bytes(8, 0xFF), kKeyEqual},
      {107, TYPE_BINARY_BIG_ENDIAN, 0x80, KEY_SIGNED, {0, 0, 0, 0, 0, 0, 1, 0}, {0, 1, 0, 0, 0, 0, 0}, kKeyEqual},
      {103, TYPE_BINARY_BIG_ENDIAN, 0x80, KEY_SIGNED, {0x80, 0, 0, 0, 0, 0, 0, 0}, {0x80}, kKeyLower},
  };
  for (const Case& c : cases) {
    // The lengths stay zero in this descriptor, because QTR2SABB takes them from the kind.
    SEARCH_KEY key{};
    key.search_flags = c.flags;
    key.attributes = c.attributes;
    key.key_type = c.key_type;
    key.argument = c.argument.data();
    EXPECT_EQ(QTR2SABB(c.key.data(), &key, c.kind), c.expected) << "kind " << c.kind;
  }
}

TEST(SearchAllBinaryKeys, KindsThatAreNotBinaryNeverCompareEqual) {
  const Bytes value = {0, 0, 0, 0, 0, 0, 0, 0};
  SEARCH_KEY key{};
  key.key_type = TYPE_BINARY_NATIVE;
  key.argument = value.data();
  for (int32_t kind : {9, 30, 52, 108, 200, -1})
    EXPECT_EQ(QTR2SABB(value.data(), &key, kind), kKeyNotComparable) << kind;
  // A search whose binary lengths have no kind finds nothing, even when
  // every byte is equal.
  Program program;
  // Nine bytes exceed the eight that a binary kind covers, so plan_key gets a negative kind,
  // chooses never_equal, and the search ends before its first probe.
  Search search(Bytes(9 * 3, 0), 9, 3);
  search.key(TYPE_BINARY_NATIVE, TYPE_BINARY_NATIVE, 0, 9, Bytes(9, 0));
  EXPECT_EQ(search.run(program), kSearchAtEnd);
}

// -------------------------------------------------------- decimal keys

TEST(SearchAllDecimalKeys, PackedKeysCompareByValueRightAligned) {
  Bytes table;
  // Ascending by signed value, which is not the order of the bytes: -123 is 12 3D and stands
  // first, although 45 is 04 5C. A comparison of raw bytes would steer the search the wrong way.
  for (const char* v : {"-123", "-5", "0", "7", "45", "999"}) {
    Bytes item = packed(v, 2);
    table.insert(table.end(), item.begin(), item.end());
  }
  // Zero has to match whatever its sign half-byte is, so 00 0D and 00 0F both find the stored 00
  // 0C at displacement 4. The three-byte 999 is 00 99 9C and matches the two-byte 99 9C once both
  // are aligned on the right.
  struct Case {
    Bytes argument;
    int32_t expected;
  } cases[] = {{{0x00, 0x0D}, 2 * 2}, {packed("999", 3), 5 * 2}, {packed("-5", 2), 1 * 2},
               {packed("-124", 2), -1}, {{0x00, 0x0F}, 2 * 2}};
  for (const Case& c : cases) {
    Program program;
    Search search(table, 2, 6);
    search.key(TYPE_PACKED, TYPE_PACKED, 0, 2, c.argument, SEARCH_ASCENDING, KEY_SIGNED);
    const int32_t result = search.run(program);
    EXPECT_EQ(result, c.expected < 0 ? kSearchAtEnd : kSearchFound) << packed_value(c.argument.data(), int(c.argument.size()));
    if (c.expected >= 0) {
      EXPECT_EQ(search.index, c.expected);
    }
  }
}

TEST(SearchAllDecimalKeys, ZonedKeysReadTheirSignsAsThePackedFieldWould) {
  // An embedded sign shares its byte with a digit: C is 0x43, digit 3 and positive, while S is
  // 0x53, digit 3 and negative. At the front, Q is 0x51, so Q23 is -123. A separate sign that is a
  // space reads as negative, and zero matches -0.
  struct Case {
    std::string key;
    uint8_t attributes;
    const char* value;  // the packed argument that matches
  } cases[] = {
      {"12C", KEY_SIGNED, "123"},
      {"12S", KEY_SIGNED, "-123"},
      {"123", KEY_SIGNED, "-123"},  // zone 0x3 with its high bit set reads negative
      {"123", 0, "123"},
      {"C23", KEY_SIGNED | KEY_SIGN_LEADING, "323"},
      {"Q23", KEY_SIGNED | KEY_SIGN_LEADING, "-123"},
      {"123+", KEY_SIGNED | KEY_SIGN_SEPARATE, "123"},
      {"123-", KEY_SIGNED | KEY_SIGN_SEPARATE, "-123"},
      {"123 ", KEY_SIGNED | KEY_SIGN_SEPARATE, "-123"},
      {"-123", KEY_SIGNED | KEY_SIGN_SEPARATE | KEY_SIGN_LEADING, "-123"},
      {"+000", KEY_SIGNED | KEY_SIGN_SEPARATE | KEY_SIGN_LEADING, "-0"},
      {"00000000000000000000123", KEY_SIGNED, "-123"},  // longer than the 19-digit work field
  };
  for (const Case& c : cases) {
    Program program;
    // The occurrence size of 1 has no effect, because the single probe is at occurrence 0 and its
    // displacement is 0 for any size.
    Search search(bytes(c.key), 1, 1);
    search.key(TYPE_ZONED, TYPE_PACKED, 0, int16_t(c.key.size()), packed(c.value, 3), SEARCH_ASCENDING,
               c.attributes);
    EXPECT_EQ(search.run(program), kSearchFound) << c.key << " = " << c.value;
  }
  // EBCDIC-type: the separate plus is 0x4E.
  Program ebcdic(kEbcdic);
  Search search(Bytes{0xF1, 0xF2, 0x4E}, 3, 1);
  search.key(TYPE_ZONED, TYPE_PACKED, 0, 3, packed("12", 2), SEARCH_ASCENDING, KEY_SIGNED | KEY_SIGN_SEPARATE);
  EXPECT_EQ(search.run(ebcdic), kSearchFound);
}

// ------------------------------------------------------ floating arguments

Bytes double_bytes(double value) {
  // Copies the bits unchanged in the host's byte order, which is how floating_argument reads them
  // back. This also carries a NaN through intact.
  Bytes out(8);
  std::memcpy(out.data(), &value, 8);
  return out;
}

TEST(SearchAllFloatingArguments, ExternalFloatingKeysWithAndWithoutAPoint) {
  // The same value may be written with or without a point: -12345E-02 is -12345 times 10^-2, or
  // -123.45. Neither that nor 0.05 has an exact binary form, so these rows also exercise the
  // rounding of decimal text to a double.
  struct Case {
    std::string key;
    uint8_t attributes;
    int16_t fraction_digits;  // the key's scale
    double value;
  } cases[] = {{"+1.25E+02", EF_HAS_POINT, 2, 125.0},
               {"-12345E-02", 0, 0, -123.45},
               {"+0.5E-01", EF_HAS_POINT, 1, 0.05},
               {"-1,5E+00", EF_HAS_POINT | EF_POINT_IS_COMMA, 1, -1.5}};
  for (const Case& c : cases) {
    Program program;
    Search search(bytes(c.key), int32_t(c.key.size()), 1);
    search.key(TYPE_EXTERNAL_FLOAT, TYPE_DOUBLE_FLOAT, 0, int16_t(c.key.size()), double_bytes(c.value),
               SEARCH_ASCENDING, c.attributes, c.fraction_digits);
    EXPECT_EQ(search.run(program), kSearchFound) << c.key;
  }
  // No "E" in the key: not a number, never found.
  Program program;
  Search search(bytes("+12345678"), 9, 1);
  // The key type does allow a floating comparison, so the plan is made as usual and the miss comes
  // from comparing the occurrence itself.
  search.key(TYPE_EXTERNAL_FLOAT, TYPE_DOUBLE_FLOAT, 0, 9, double_bytes(12345678.0));
  EXPECT_EQ(search.run(program), kSearchAtEnd);
}

TEST(SearchAllFloatingArguments, KeysAreRoundedToASingleArgumentsPrecision) {
  // 16777217 is no single-precision value: as a single it is 16777216.
  Bytes key(4);
  const int32_t value = 16777217;
  std::memcpy(key.data(), &value, 4);
  float single = 16777216.0f;
  Bytes argument(4);
  std::memcpy(argument.data(), &single, 4);
  Program program;
  // plan_key widens the single argument to a double without changing it, so the two match only if
  // the key is rounded to single precision before the comparison.
  Search as_single(key, 4, 1);
  as_single.key(TYPE_BINARY_NATIVE, TYPE_SINGLE_FLOAT, 0, 4, argument, SEARCH_ASCENDING, KEY_SIGNED);
  EXPECT_EQ(as_single.run(program), kSearchFound);
  // A double holds 16777217 exactly, so against a double argument the key keeps its last unit and
  // differs from 16777216.
  Search as_double(key, 4, 1);
  as_double.key(TYPE_BINARY_NATIVE, TYPE_DOUBLE_FLOAT, 0, 4, double_bytes(16777216.0), SEARCH_ASCENDING, KEY_SIGNED);
  EXPECT_EQ(as_double.run(program), kSearchAtEnd);
}

TEST(SearchAllFloatingArguments, FullRangeUnsignedKeysStayPositive) {
  Program program;
  // As an unsigned number these bytes are 2^64 - 1, which becomes 2^64 as a double, and the
  // literal below rounds to the same value. Read as signed they would be -1.
  Search search(Bytes(8, 0xFF), 8, 1);
  search.key(TYPE_BINARY_NATIVE, TYPE_DOUBLE_FLOAT, 0, 8, double_bytes(18446744073709551615.0),
             SEARCH_ASCENDING | 0x02, 0);
  EXPECT_EQ(search.run(program), kSearchFound);
}

TEST(SearchAllFloatingArguments, ValuesThatAreNotNumbersMatchNothing) {
  const double nan = std::nan("");
  Program program;
  // A NaN argument: nothing can equal it, not even a NaN key.
  Search nan_argument(double_bytes(nan), 8, 1);
  nan_argument.key(TYPE_DOUBLE_FLOAT, TYPE_DOUBLE_FLOAT, 0, 8, double_bytes(nan));
  EXPECT_EQ(nan_argument.run(program), kSearchAtEnd);
  // NaN keys are never taken for a match; the search steers past them.
  Bytes table;
  // The NaN is in the middle of five, so the first probe meets it. Finding 1.0 requires that probe
  // to steer down, as a higher key would. The search for 3.0 goes the same way, passes 1.0 and
  // 2.0, and ends.
  for (double v : {1.0, 2.0, nan, 4.0, 5.0}) {
    Bytes b = double_bytes(v);
    table.insert(table.end(), b.begin(), b.end());
  }
  for (double v : {1.0, 3.0}) {
    Search search(table, 8, 5);
    search.key(TYPE_DOUBLE_FLOAT, TYPE_DOUBLE_FLOAT, 0, 8, double_bytes(v));
    EXPECT_EQ(search.run(program), v == 1.0 ? kSearchFound : kSearchAtEnd) << v;
  }
  // A character key with a floating argument has no comparison.
  Search characters(bytes("1.0 "), 4, 1);
  // The text reads as a number, but a character type is not among those floating_key_type accepts,
  // so the key is planned as never_equal.
  characters.key(kCharacters, TYPE_DOUBLE_FLOAT, 0, 4, double_bytes(1.0));
  EXPECT_EQ(characters.run(program), kSearchAtEnd);
}

// ---------------------------------------------------------- character keys

TEST(SearchAllCharacterKeys, WeightsApplyOnlyToSingleByteOperands) {
  uint8_t weights[256];
  for (int i = 0; i < 256; ++i) weights[i] = uint8_t(i);
  // Z now weighs the same as D, so ZZZZ finds DDDD at 18. The letters A to G keep their own
  // weights, which leaves the table in order under the weighted comparison.
  weights[uint8_t('Z')] = 'D';
  Program program(kShiftJis, 0, weights);
  Search weighted(occurrences(kLetters, 6), 6, 7);
  weighted.key(kCharacters, kCharacters, 2, 4, bytes("ZZZZ"));
  EXPECT_EQ(weighted.run(program), kSearchFound);
  EXPECT_EQ(weighted.index, 18);
  Search national(occurrences(kLetters, 6), 6, 7);
  // National operands bypass the weights. Compared as they are, the Z of the argument is higher
  // than every key and nothing matches.
  national.key(TYPE_NATIONAL, TYPE_NATIONAL, 2, 4, bytes("ZZZZ"));
  EXPECT_EQ(national.run(program), kSearchAtEnd);
}

TEST(SearchAllCharacterKeys, SignedZonedKeysCompareOnTheirDigitsWhenTheProgramAsks) {
  // The last byte of each key holds a digit and a positive sign, so the digits are 005, 012, 123,
  // 456 and 789 and the table is in order on them too.
  const std::vector<std::string> keys = {"00E", "01B", "12C", "45F", "78I"};
  // With the flag, the key 12C stands for 123 and no longer matches by its bytes, so an argument
  // that itself ends in a sign letter, such as 12S, finds nothing. Without it the bytes are
  // compared, and 12C matches while 123 does not.
  for (auto [digits_only, argument, found] : std::vector<std::tuple<bool, std::string, bool>>{
           {true, "123", true}, {true, "12S", false}, {false, "123", false}, {false, "12C", true}}) {
    Program program;
    if (digits_only) program.area.flags = 0x40;
    Search search(occurrences(keys, 5), 5, 5);
    search.key(TYPE_ZONED, kCharacters, 2, 3, bytes(argument), SEARCH_ASCENDING, KEY_SIGNED);
    EXPECT_EQ(search.run(program), found ? kSearchFound : kSearchAtEnd) << digits_only << " " << argument;
    if (found) {
      EXPECT_EQ(search.index, 10);
    }
  }
  // The sign is not compared: the key -123 finds the argument 123.
  Program program;
  program.area.flags = 0x40;
  Search negative(bytes("12S"), 3, 1);
  negative.key(TYPE_ZONED, kCharacters, 0, 3, bytes("123"), SEARCH_ASCENDING, KEY_SIGNED);
  EXPECT_EQ(negative.run(program), kSearchFound);
  Search separate(bytes("+123"), 4, 1);
  // The separate sign takes up a byte of the key, so a key of four bytes matches an argument of
  // three digits.
  separate.key(TYPE_ZONED, kCharacters, 0, 4, bytes("123"), SEARCH_ASCENDING,
               KEY_SIGNED | KEY_SIGN_SEPARATE | KEY_SIGN_LEADING);
  EXPECT_EQ(separate.run(program), kSearchFound);
  // Through the weights: 'X' weighs as '2'.
  uint8_t weights[256];
  for (int i = 0; i < 256; ++i) weights[i] = uint8_t(i);
  // The collating table together with the flag selects weighted_unsigned_display: the digits 123
  // taken from 12C equal 1X3 once X has the weight of 2.
  weights[uint8_t('X')] = '2';
  Program weighed(kShiftJis, 0, weights);
  weighed.area.flags = 0x40;
  Search through(bytes("12C"), 3, 1);
  through.key(TYPE_ZONED, kCharacters, 0, 3, bytes("1X3"), SEARCH_ASCENDING, KEY_SIGNED);
  EXPECT_EQ(through.run(weighed), kSearchFound);
}

TEST(SearchAllCharacterKeys, FullWidthSpacesEqualTwoSpacesWhenAsked) {
  const Bytes key = {'A', 0x81, 0x40, 'B'};
  for (bool equivalent : {true, false}) {
    Program program(kShiftJis);
    Search search(key, 4, 1);
    // Without the flag the bytes are compared as they stand, and 0x81 differs from a space.
    search.key(kCharacters, kCharacters, 0, 4, bytes("A  B"), equivalent ? SEARCH_ASCENDING | SEARCH_FULL_WIDTH_SPACE : SEARCH_ASCENDING);
    EXPECT_EQ(search.run(program), equivalent ? kSearchFound : kSearchAtEnd);
  }
  // A trailing full-width space of a longer argument equals the key's padding.
  Program program(kShiftJis);
  Search longer(bytes("AB"), 2, 1);
  longer.key(kCharacters, kCharacters, 0, 2, Bytes{'A', 'B', 0x81, 0x40}, SEARCH_ASCENDING | SEARCH_FULL_WIDTH_SPACE);
  EXPECT_EQ(longer.run(program), kSearchFound);
  // After a lead byte from 0xE0 up, 0x81 is its trailing byte, not a space.
  Search trail(Bytes{0xE0, 0x81, 0x40, 'B'}, 4, 1);
  trail.key(kCharacters, kCharacters, 0, 4, Bytes{0xE0, 0x81, ' ', 'B'}, SEARCH_ASCENDING | SEARCH_FULL_WIDTH_SPACE);
  EXPECT_EQ(trail.run(program), kSearchAtEnd);
  // Unicode: U+3000 in the program's byte order.
  for (uint8_t flags : {uint8_t(0x00), uint8_t(0x20)}) {
    Program unicode(kUnicode, flags);
    // The flag 0x20 puts the high byte of a national character first, so U+3000 is 30 00 with it
    // and 00 30 without it. The argument has two bytes of 0x20 in its place.
    const Bytes space = flags ? Bytes{0x30, 0x00} : Bytes{0x00, 0x30};
    Bytes national = {0x00, 'A'};
    if (!flags) std::swap(national[0], national[1]);
    national.insert(national.end(), space.begin(), space.end());
    Search search(national, 4, 1);
    Bytes argument = flags ? Bytes{0x00, 'A', ' ', ' '} : Bytes{'A', 0x00, ' ', ' '};
    search.key(TYPE_NATIONAL, TYPE_NATIONAL, 0, 4, argument, SEARCH_ASCENDING | SEARCH_FULL_WIDTH_SPACE);
    EXPECT_EQ(search.run(unicode), kSearchFound) << int(flags);
  }
}

TEST(SearchAllCharacterKeys, NationalKeysCompareByCodeUnitAndPadWithNationalSpaces) {
  // Little-endian U+00FF, U+0100, U+0201: U+00FF is lower than U+0100.
  const Bytes table = {0xFF, 0x00, 0x00, 0x01, 0x01, 0x02};
  Program little(kUnicode, 0x00);
  // The first probe is U+0100. For the argument U+00FF it must count as higher and move the search
  // down; compared byte by byte, its leading 00 would be lower than FF and the match at 0 would be
  // missed. U+0200 falls between two keys.
  for (auto [argument, expected] : std::vector<std::pair<Bytes, int32_t>>{
           {{0xFF, 0x00}, 0}, {{0x00, 0x01}, 2}, {{0x01, 0x02}, 4}, {{0x00, 0x02}, -1}}) {
    Search search(table, 2, 3);
    search.key(TYPE_NATIONAL, TYPE_NATIONAL_2, 0, 2, argument);
    const int32_t result = search.run(little);
    EXPECT_EQ(result, expected < 0 ? kSearchAtEnd : kSearchFound);
    if (expected >= 0) {
      EXPECT_EQ(search.index, expected);
    }
  }
  // A short national key is padded with the national space of the program.
  struct Case {
    // Each argument spells out the padding its shorter key is expected to get: U+3000 in either
    // byte order, U+0020 for the flags 0xA0, 81 40 for Shift-JIS and 40 40 for EBCDIC. The
    // full-width space flag is not set, so another kind of space would not match.
    uint8_t code_set, national_flags;
    Bytes key, argument;
  } cases[] = {
      {kUnicode, 0x00, {'A', 0x00}, {'A', 0x00, 0x00, 0x30}},
      {kUnicode, 0x20, {0x00, 'A'}, {0x00, 'A', 0x30, 0x00}},
      {kUnicode, 0xA0, {0x00, 'A'}, {0x00, 'A', 0x00, 0x20}},
      {kShiftJis, 0x00, {0x82, 0x60}, {0x82, 0x60, 0x81, 0x40}},
      {kEbcdic, 0x00, {0x42, 0xC1}, {0x42, 0xC1, 0x40, 0x40}},
  };
  for (const Case& c : cases) {
    Program program(c.code_set, c.national_flags);
    Search search(c.key, 2, 1);
    search.key(TYPE_NATIONAL, TYPE_NATIONAL, 0, 2, c.argument);
    EXPECT_EQ(search.run(program), kSearchFound) << int(c.code_set) << "/" << int(c.national_flags);
  }
}

TEST(SearchAllCharacterKeys, KeysLongerThanTheClassicBuffersCompareWhole) {
  std::vector<std::string> keys;
  // The keys differ only in their 300th byte. If the comparison stopped earlier, all would look
  // equal and the first probe, the one ending in C, would be returned for each argument.
  for (char c : std::string("ABCDE")) keys.push_back(std::string(299, 'M') + c);
  Program program;
  for (char c : std::string("ACEX")) {
    Search search(occurrences(keys, 302), 302, 5);
    // The argument has 320 bytes, 20 more than the key, so its trailing spaces have to equal the
    // padding of the key.
    search.key(kCharacters, kCharacters, 2, 300, bytes(std::string(299, 'M') + c + std::string(20, ' ')));
    const int32_t result = search.run(program);
    EXPECT_EQ(result, c == 'X' ? kSearchAtEnd : kSearchFound) << c;
    if (c != 'X') {
      EXPECT_EQ(search.index, (c - 'A') * 302);
    }
  }
}

}  // namespace
