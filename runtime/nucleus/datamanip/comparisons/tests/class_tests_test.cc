// Class tests on double-byte, Japanese and national items, with the
// kanji-class and national repertoire tables checked against glibc iconv.
#include <gtest/gtest.h>
#include <iconv.h>

#include <set>

#include "runtime/nucleus/datamanip/tests/nucleus_fixture.h"

namespace {

using namespace nucleus_test;

// The block points into `item`, which may be a temporary from a braced list; it lives until the
// call returns, and the block is not kept beyond that.
int32_t class_test(int32_t (*entry)(const PROGRAM_CONTROL_AREA*, const CLASS_TEST*), const Program& program,
                   uint8_t flags, const Bytes& item) {
  CLASS_TEST block{};
  block.flags = flags;
  block.item = item.data();
  block.length = static_cast<int32_t>(item.size());
  return entry(&program, &block);
}

// `national` chooses between UTF-16 and UTF-8 data; the length is in bytes for both.
int32_t unicode_test(const Program& program, uint8_t kind, bool national, const Bytes& item) {
  UNICODE_CLASS_TEST block{};
  block.kind = kind;
  block.item_flags = national ? UCLASS_NATIONAL : 0;
  block.item = item.data();
  block.length = static_cast<uint32_t>(item.size());
  return QTR2UCLS(&program, &block);
}

// Whether glibc iconv converts a sequence of bytes between two code sets.
class Converter {
 public:
  // iconv_open takes the target first. If it fails, `converts` answers false for every input,
  // which the comparisons with the tables then report as differences.
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != iconv_t(-1)) iconv_close(cd_);
  }
  bool converts(const Bytes& input) {
    if (cd_ == iconv_t(-1)) return false;
    // Puts the descriptor back into its initial state, so that an input that failed before cannot
    // affect this one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char out[16];
    char* in = reinterpret_cast<char*>(const_cast<uint8_t*>(input.data()));
    char* o = out;
    size_t in_left = input.size(), out_left = sizeof out;
    // A result other than -1 may count inexact conversions, which still pass. Invalid and
    // incomplete input gives -1.
    return iconv(cd_, &in, &in_left, &o, &out_left) != size_t(-1) && in_left == 0;
  }

 private:
  iconv_t cd_;
};

struct PairCase {
  uint8_t code_set;
  uint8_t first, second;
  int32_t expected;
};

// The pairs sit on both sides of each limit: 0x80, 0xA0 and 0xFD are just outside the Shift-JIS
// lead ranges, 0xFF just past the EBCDIC ones. Trail bytes 0x00 and 0xFF pass in Shift-JIS because
// only the lead is tested.
TEST(ClassTests, DoubleByteCharacters) {
  const PairCase cases[] = {
      {kShiftJis, 0x81, 0x00, kClassTrue},  {kShiftJis, 0xFC, 0x40, kClassTrue},
      {kShiftJis, 0x9F, 0xFF, kClassTrue},  {kShiftJis, 0xE0, 0x40, kClassTrue},
      {kShiftJis, 0xA0, 0x40, kClassFalse}, {kShiftJis, 0xFD, 0x40, kClassFalse},
      {kShiftJis, 0x80, 0x40, kClassFalse}, {kUnicode, 0x81, 0x40, kClassTrue},
      {kEbcdic, 0x40, 0x40, kClassTrue},    {kEbcdic, 0x41, 0xA1, kClassTrue},
      {kEbcdic, 0xFE, 0xFE, kClassTrue},    {kEbcdic, 0x40, 0xA1, kClassFalse},
      {kEbcdic, 0xFF, 0xA1, kClassFalse},   {kEbcdic, 0x41, 0xA0, kClassFalse},
      {kEbcdic24, 0x41, 0xA1, kClassTrue},  {kEbcdic24, 0x40, 0xA1, kClassFalse},
  };
  for (const PairCase& c : cases) {
    Program program(c.code_set);
    // The character alone, and after a good one: the first failure decides.
    EXPECT_EQ(class_test(QTR2DBCS, program, CLASS_DOUBLE_BYTE, {c.first, c.second}), c.expected)
        << int(c.code_set) << " " << std::hex << int(c.first) << " " << int(c.second);
    // 0x40 0x40 is a good character only in EBCDIC, where the second pair then decides. For the
    // other code sets 0x40 is no lead byte, so the item fails at once whatever follows.
    EXPECT_EQ(class_test(QTR2DBCS, program, CLASS_DOUBLE_BYTE, {0x40, 0x40, c.first, c.second}),
              c.code_set == kShiftJis || c.code_set == kUnicode ? kClassFalse : c.expected);
  }
  Program program;
  EXPECT_EQ(class_test(QTR2DBCS, program, CLASS_DOUBLE_BYTE, {}), kClassTrue);
}

// Mostly the last pair of a table range and the one after it: 0xEA 0xA2 is in and 0xEA 0xA3 out,
// 0x98 0x72 is in and 0x98 0x73 out. First bytes without a row, such as 0x85 and 0xEB, are false.
TEST(ClassTests, KanjiClassCharacters) {
  const PairCase cases[] = {
      {kShiftJis, 0x81, 0x40, kClassTrue},  {kShiftJis, 0x82, 0xF4, kClassTrue},
      {kShiftJis, 0x88, 0x9F, kClassTrue},  {kShiftJis, 0xEA, 0xA2, kClassTrue},
      {kShiftJis, 0x98, 0x72, kClassTrue},  {kShiftJis, 0x81, 0xAD, kClassFalse},
      {kShiftJis, 0x88, 0x9E, kClassFalse}, {kShiftJis, 0x98, 0x73, kClassFalse},
      {kShiftJis, 0xEA, 0xA3, kClassFalse}, {kShiftJis, 0x85, 0x40, kClassFalse},
      {kShiftJis, 0x87, 0x9F, kClassFalse}, {kShiftJis, 0xEB, 0x40, kClassFalse},
      {kShiftJis, 0xFC, 0x40, kClassFalse}, {kEbcdic, 0x77, 0xF4, kClassTrue},
      {kEbcdic, 0xCF, 0xD3, kClassTrue},    {kEbcdic, 0x40, 0x40, kClassTrue},
      {kEbcdic, 0xB0, 0xA1, kClassTrue},    {kEbcdic, 0x77, 0xE8, kClassFalse},
      {kEbcdic, 0xCF, 0xD4, kClassFalse},   {kEbcdic, 0xF4, 0xA1, kClassFalse},
      {kEbcdic, 0xA2, 0xAF, kClassFalse},   {kEbcdic24, 0xCF, 0xD3, kClassTrue},
  };
  for (const PairCase& c : cases) {
    Program program(c.code_set);
    EXPECT_EQ(class_test(QTR2KCLS, program, CLASS_DOUBLE_BYTE, {c.first, c.second}), c.expected)
        << int(c.code_set) << " " << std::hex << int(c.first) << " " << int(c.second);
  }
}

// The kanji class of a Shift-JIS program is the JIS X 0208:1983 repertoire;
// glibc's SHIFT_JIS is JIS X 0208:1990. The table differs from it only in
// these characters.
TEST(ClassTests, KanjiClassIsShiftJisAsGlibcConvertsIt) {
  // Pairs on which the two may disagree. Taking one out makes the test fail if the table and glibc
  // still differ there.
  const std::set<std::pair<int, int>> intended = {
      {0x81, 0x7F},                              // inside the table's first range; no character
      {0x82, 0xF2}, {0x82, 0xF3}, {0x82, 0xF4},  // three kana beyond JIS X 0208, in the table
      {0xEA, 0xA3}, {0xEA, 0xA4},                // the two kanji added in 1990
  };
  Program program(kShiftJis);
  Converter shift_jis("UTF-16BE", "SHIFT_JIS");
  int differences = 0;
  for (int first = 0x81; first <= 0xFC; ++first) {
    // These values are not lead bytes in Shift-JIS, so they start no pair.
    if (first >= 0xA0 && first <= 0xDF) continue;
    for (int second = 0x40; second <= 0xFC; ++second) {
      const Bytes pair = {uint8_t(first), uint8_t(second)};
      const bool glibc = shift_jis.converts(pair);
      const bool kanji = class_test(QTR2KCLS, program, CLASS_DOUBLE_BYTE, pair) == kClassTrue;
      // The box-drawing row 0x84 0x9F-0xBE is not in the class.
      const bool box_drawing = first == 0x84 && second >= 0x9F && second <= 0xBE;
      if (glibc != kanji && !intended.count({first, second}) && !box_drawing) {
        ADD_FAILURE() << std::hex << first << " " << second << " glibc " << glibc;
        // Gives up at the eleventh difference, so that a wrong table or a missing converter does
        // not flood the output.
        if (++differences > 10) return;
      }
    }
  }
}

// The end of the run does not return, so each failing call runs in a child process whose exit
// status and message are matched. The empty item at the end shows that length zero counts as even.
TEST(ClassTests, DoubleByteItemsMustBeMarkedAndEven) {
  Program program;
  for (auto entry : {QTR2DBCS, QTR2KCLS}) {
    EXPECT_EXIT(class_test(entry, program, 0, {0x81, 0x40}), testing::ExitedWithCode(255), "code 210");
    EXPECT_EXIT(class_test(entry, program, CLASS_DOUBLE_BYTE, {0x81, 0x40, 0x81}), testing::ExitedWithCode(255),
                "code 211");
    EXPECT_EQ(class_test(entry, program, CLASS_DOUBLE_BYTE, {}), kClassTrue);
  }
}

TEST(ClassTests, JapaneseCharacters) {
  // Half-width katakana, a kanji, a space and a kanji whose trail byte is ASCII.
  const Bytes mixed = {0xB1, 0xB2, 0x93, 0xFA, 0x20, 0x96, 0x7B, 0xDF};
  Program program;
  // The walk takes B1, B2, the pair 93 FA, the space, the pair 96 7B and DF. Without the spaces
  // flag it stops at 0x20, the fifth byte, which makes the next result false.
  EXPECT_EQ(class_test(QTR2JCLS, program, CLASS_DOUBLE_BYTE | CLASS_SPACES_ALLOWED, mixed), kClassTrue);
  EXPECT_EQ(class_test(QTR2JCLS, program, CLASS_DOUBLE_BYTE, mixed), kClassFalse);
  EXPECT_EQ(class_test(QTR2JCLS, program, 0, {0xB1}), kClassFalse);
  EXPECT_EQ(class_test(QTR2JCLS, program, CLASS_DOUBLE_BYTE, {'A'}), kClassFalse);
  EXPECT_EQ(class_test(QTR2JCLS, program, CLASS_DOUBLE_BYTE, {0xB1, 0x81}), kClassTrue)
      << "a lead byte in the last position ends the walk";
  EXPECT_EQ(class_test(QTR2JCLS, program, CLASS_DOUBLE_BYTE, {}), kClassTrue);
  // The mark outweighs emptiness: an empty item is true when marked and false when not.
  EXPECT_EQ(class_test(QTR2JCLS, program, 0, {}), kClassFalse);
}

// A character beyond U+FFFF is already two units in the string, and each is swapped on its own.
// "A" becomes 00 41 in big-endian order and 41 00 otherwise.
Bytes utf16(std::u16string text, bool big_endian) {
  Bytes out;
  for (char16_t u : text) {
    const uint8_t high = uint8_t(u >> 8), low = uint8_t(u);
    out.push_back(big_endian ? high : low);
    out.push_back(big_endian ? low : high);
  }
  return out;
}

TEST(ClassTests, UnicodePlaneTest) {
  // 0x20 is the national flag for big-endian data, so `big` must follow it for the item to match
  // its program.
  for (uint8_t flags : {uint8_t(0x00), uint8_t(0x20)}) {
    Program program(kUnicode, flags);
    const bool big = flags != 0;
    // U+1F600 is the pair D83D DE00, and the high byte 0xD8 gives it away. In UTF-8 the same
    // character starts with 0xF0.
    EXPECT_EQ(unicode_test(program, UCLASS_PLANE, true, utf16(u"A\U0001F600", big)), kClassFalse);
    // The repertoire refuses U+0080 and U+2016, so this result shows that the plane kind does not
    // consult it.
    EXPECT_EQ(unicode_test(program, UCLASS_PLANE, true, utf16(u"A\u0080\u2016", big)), kClassTrue);
    EXPECT_EQ(unicode_test(program, UCLASS_REPERTOIRE, true, utf16(u"A\U0001F600", big)), kClassFalse);
  }
  Program program(kUnicode);
  EXPECT_EQ(unicode_test(program, UCLASS_PLANE, false, bytes("caf\xC3\xA9")), kClassTrue);
  EXPECT_EQ(unicode_test(program, UCLASS_PLANE, false, bytes("\xF0\x9F\x98\x80")), kClassFalse);
  EXPECT_EQ(unicode_test(program, UCLASS_PLANE, true, {}), kClassTrue);
  EXPECT_EQ(unicode_test(program, UCLASS_REPERTOIRE, false, {}), kClassTrue);
}

// Several units are neighbours across a limit: 0xFFEE is admitted and 0xFFEF is not, 0x00FF is and
// 0x0080 is not. Each is tried in both byte orders.
TEST(ClassTests, UnicodeRepertoireTest) {
  struct Case {
    char16_t unit;
    int32_t expected;
  } cases[] = {{u'A', kClassTrue},     {0x0080, kClassFalse}, {0x2016, kClassFalse}, {0xE758, kClassTrue},
               {0x3000, kClassTrue},   {0x4E00, kClassTrue},  {0x9FA6, kClassFalse}, {0x4E02, kClassTrue}, {0xFFEE, kClassTrue},
               {0xFFEF, kClassFalse},  {0xF929, kClassTrue},  {0x00FF, kClassTrue},  {0x0180, kClassFalse}};
  for (uint8_t flags : {uint8_t(0x00), uint8_t(0x20)}) {
    Program program(kUnicode, flags);
    for (const Case& c : cases) {
      EXPECT_EQ(unicode_test(program, UCLASS_REPERTOIRE, true, utf16(std::u16string(1, c.unit), flags != 0)),
                c.expected)
          << std::hex << int(c.unit);
    }
  }
  Program program(kUnicode);
  // Three UTF-8 bytes become the two units 0x0041 and 0x00E9, both admitted.
  EXPECT_EQ(unicode_test(program, UCLASS_REPERTOIRE, false, bytes("A\xC3\xA9")), kClassTrue);
  EXPECT_EQ(service_log().last_request, 0x8000A000u);
  // Equal counts mean that the work area taken for the conversion was given back on the way out.
  EXPECT_EQ(service_log().allocations, service_log().frees);
  // C2 80 is U+0080, which the table of cases above also refuses, so both forms of item give the
  // same answer.
  EXPECT_EQ(unicode_test(program, UCLASS_REPERTOIRE, false, bytes("A\xC2\x80")), kClassFalse);
}

// 21,397 units; the CJK ideographs among them are those glibc converts to
// code page 932 or to EUC-JP (JIS X 0208 and JIS X 0212).
TEST(ClassTests, NationalRepertoireAgainstGlibc) {
  // The flag makes the program big-endian, so the same two bytes, high one first, serve the entry
  // and the UTF-16BE converters.
  Program program(kUnicode, 0x20);
  Converter cp932("CP932", "UTF-16BE"), euc_jp("EUC-JP", "UTF-16BE");
  int admitted = 0;
  // Covers every 16-bit value. The surrogates among them fail the plane check and so never add to
  // the count.
  for (uint32_t u = 0; u <= 0xFFFF; ++u) {
    const Bytes unit = {uint8_t(u >> 8), uint8_t(u)};
    const bool in = unicode_test(program, UCLASS_REPERTOIRE, true, unit) == kClassTrue;
    admitted += in;
    // Only this block is compared with glibc unit by unit; the rest of the repertoire is held by
    // the total below.
    if (u >= 0x4E00 && u <= 0x9FFF) {
      const bool glibc = cp932.converts(unit) || euc_jp.converts(unit);
      EXPECT_EQ(in, glibc) << std::hex << u;
    }
  }
  EXPECT_EQ(admitted, 21397);
}

TEST(ClassTests, UnicodeTestFailures) {
  Program shift_jis(kShiftJis);
  // The code set is checked before the item, so even a plain "A" ends the run.
  EXPECT_EXIT(unicode_test(shift_jis, UCLASS_PLANE, true, {0, 'A'}), testing::ExitedWithCode(255), "code 9999");
  Program program(kUnicode);
  // Neither kind matches a case of the switch. The item has no byte in 0xD8-0xDF, so it passes the
  // plane check in either byte order and the kind is reached.
  for (uint8_t kind : {uint8_t(0x00), uint8_t(0xC0)})
    EXPECT_EXIT(unicode_test(program, kind, true, {0, 'A'}), testing::ExitedWithCode(255), "code 9999");
  // The lone lead byte C3 is below 0xF0 and passes the plane check; the conversion then fails with
  // the work area already taken. The message proves it was given back before the run ended.
  EXPECT_EXIT(unicode_test(program, UCLASS_REPERTOIRE, false, bytes("A\xC3")), testing::ExitedWithCode(255),
              "code 9999, work areas taken 1, given back 1");
}

}  // namespace
