/*
 * Checks the code set in two ways: the ymk functions directly against glibc's converters, and the
 * three built libraries through entries looked up by name. The fixture loads the libraries before
 * each of its tests and frees them afterwards, so entry pointers must not outlive a test. Its
 * convert helper opens a direction, converts and closes it again, because the library keeps the
 * open form per thread between calls. Tests that need an unopened direction rely on that closing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "outside/charsetlib/ymk_code.h"
#include "platform/os/codepages/charset_converter.h"
#include "platform/os/libraries/dynamic_library.h"
#include "testing/tree_paths.h"

namespace {

std::string glibc(const char* to, const char* from, const std::string& text) {
  platform::os::CharsetConverter converter(to, from);
  EXPECT_TRUE(converter.valid()) << from << " -> " << to;
  // A failed conversion becomes an empty string, which the caller's size check catches. The check
  // above is an EXPECT because ASSERT cannot be used in a function that returns a value.
  return converter.convert_all(text).value_or("");
}

TEST(YmkCode, SingleBytesAreThoseOfIbm930AndIbm939InGlibc) {
  struct Form {
    ymk::Form form;
    const char* charset;
    int last;
  } forms[] = {{ymk::kKana, "IBM930", 0xDF}, {ymk::kLatin, "IBM939", 0x7F}};
  for (const Form& f : forms) {
    int compared = 0;
    for (int pc = 0; pc <= f.last; ++pc) {
      // Skips the two shift bytes and the range that holds Shift-JIS lead bytes, none of which is
      // a character by itself.
      if (pc == 0x0E || pc == 0x0F || (pc >= 0x80 && pc <= 0xA0)) continue;
      std::string expected = glibc(f.charset, "CP932", std::string(1, static_cast<char>(pc)));
      ASSERT_EQ(expected.size(), 1u) << f.charset << " byte " << pc;
      EXPECT_EQ(ymk::ebcdic_of_pc(static_cast<uint8_t>(pc), f.form), static_cast<uint8_t>(expected[0]))
          << f.charset << " byte " << pc;
      EXPECT_EQ(ymk::pc_of_ebcdic(static_cast<uint8_t>(expected[0]), f.form), pc) << f.charset << " back " << pc;
      ++compared;
    }
    // 0x00 to 0x7F without the two shift bytes makes 126; the kana form adds the 63 bytes 0xA1 to
    // 0xDF, which makes 189. A wider skip above would show here.
    EXPECT_EQ(compared, f.form == ymk::kKana ? 189 : 126);
  }
  EXPECT_EQ(ymk::ebcdic_of_pc(0xB1, ymk::kLatin), -1) << "the Latin form has no kana";
  EXPECT_EQ(ymk::ebcdic_of_pc(0x0E, ymk::kKana), -1);
  EXPECT_EQ(ymk::pc_of_ebcdic(ymk::kShiftOut, ymk::kKana), -1) << "shift bytes are no characters";
}

// Double bytes carry the JIS X 0208 row and cell plus 0xA0 each: the bytes
// glibc's EUC-JP gives for the same Shift-JIS character.
TEST(YmkCode, DoubleBytesAreTheJisRowAndCellOfGlibc) {
  platform::os::CharsetConverter euc("EUC-JP", "SHIFT_JIS");
  int compared = 0;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!ymk::is_shift_jis_lead(static_cast<uint8_t>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      uint16_t shift_jis = static_cast<uint16_t>(lead << 8 | trail);
      auto expected = euc.convert_all(std::string{static_cast<char>(lead), static_cast<char>(trail)});
      // A first byte below 0xA1 is no JIS X 0208 row; EUC-JP puts 0x8E before half-width kana, for
      // example. Shift-JIS 0x889F passes as 0xB0A1, which is row 16, cell 1.
      if (!expected || expected->size() != 2 || static_cast<uint8_t>((*expected)[0]) < 0xA1) continue;
      uint16_t code = static_cast<uint16_t>(static_cast<uint8_t>((*expected)[0]) << 8 |
                                            static_cast<uint8_t>((*expected)[1]));
      ASSERT_EQ(ymk::ymk_of_shift_jis(shift_jis), code) << std::hex << shift_jis;
      ASSERT_EQ(ymk::shift_jis_of_ymk(code), shift_jis) << std::hex << code;
      ++compared;
    }
  }
  // Pairs that glibc cannot convert are skipped silently, so without this lower bound a converter
  // that failed throughout would let the test pass.
  EXPECT_GE(compared, 6879) << "every character of JIS X 0208";
  EXPECT_EQ(ymk::ymk_of_shift_jis(0xF040), 0) << "the user-defined area has no row";
  // Lead bytes 0xA0 and 0xFF lie just outside the valid range 0xA1 to 0xFE.
  EXPECT_EQ(ymk::shift_jis_of_ymk(0xA0A1), 0);
  EXPECT_EQ(ymk::shift_jis_of_ymk(0xFFA1), 0);
}

// The library's entries, loaded by name from their files as the runtime
// loads them.
class YmkLibraries : public testing::Test {
 protected:
  using Open = int32_t (*)(int32_t, int32_t);
  using Convert = int32_t (*)(const char*, int32_t, char*, int32_t, int32_t*);
  using Close = int32_t (*)();
  void SetUp() override {
    // The order fixes the indexes that tests pass to entry(): 0 for the text conversions, 1 for
    // single characters, 2 for display characters.
    for (const char* name : {CHARSETLIB_FILE, CHARSETBASE_FILE, CHARINFOLIB_FILE}) {
      std::string file = testing_support::built(name);
      libraries_.push_back(platform::os::load_library(file));
      ASSERT_NE(libraries_.back(), nullptr) << file;
    }
  }
  void TearDown() override {
    for (void* library : libraries_) platform::os::free_library(library);
  }
  // The cast is unchecked, so T must match the exported signature by hand. A missing name fails
  // the test but still returns null.
  template <typename T>
  T entry(size_t library, const char* name) {
    void* address = platform::os::find_symbol(libraries_[library], name);
    EXPECT_NE(address, nullptr) << name;
    return reinterpret_cast<T>(address);
  }
  // Converts `text` in one direction ("Je" to YMK, "Ej" back).
  int32_t convert(const std::string& direction, int32_t kind, const std::string& text, std::string& out,
                  int32_t capacity = 64) {
    EXPECT_EQ(entry<Open>(0, ("XCnv_" + direction + "open").c_str())(kind, 0), 0);
    out.assign(static_cast<size_t>(capacity), '\0');
    int32_t produced = -1;
    int32_t result = entry<Convert>(0, ("XCnv_" + direction + "conv").c_str())(
        text.data(), static_cast<int32_t>(text.size()), out.data(), capacity, &produced);
    // Cuts the buffer to what the entry reports, on failures too, so tests can look at partial
    // output.
    out.resize(static_cast<size_t>(produced));
    EXPECT_EQ(entry<Close>(0, ("XCnv_" + direction + "close").c_str())(), 0);
    return result;
  }
  std::vector<void*> libraries_;
};

TEST_F(YmkLibraries, TextsGoToYmkAndBackWithShiftBytesAroundDoubleBytes) {
  std::string ymk, pc;
  // The literal is split before the 1, which the hex escape would otherwise take in as a further
  // digit.
  const std::string mixed = "ab\x88\x9f\x82\xa0" "1 \xb1";  // a b 亜 あ 1 space ｱ
  EXPECT_EQ(convert("Je", 1, mixed, ymk), 0);
  // Both double-byte characters share one shift pair, 0x28 before and 0x29 after them; single
  // bytes follow unshifted.
  EXPECT_EQ(ymk, "\x62\x63\x28\xb0\xa1\xa4\xa2\x29\xf1\x40\x81");
  EXPECT_EQ(convert("Ej", 1, ymk, pc), 0);
  EXPECT_EQ(pc, mixed);

  // The Latin form has lower case in its usual places and no kana.
  EXPECT_EQ(convert("Je", 0, "ab\xb1", ymk), 258);
  EXPECT_EQ(ymk, "\x81\x82\x6f");
  EXPECT_EQ(convert("Je", 1, "\xf0\x40", ymk), 258) << "no row for the user-defined area";
  EXPECT_EQ(ymk, "\x28\xa2\xa2\x29");
  EXPECT_EQ(convert("Ej", 1, "\x38\xb0\xa1\x29\xff", pc), 258) << "0x38 shifts out as well";
  EXPECT_EQ(pc, "\x88\x9f?");
}

TEST_F(YmkLibraries, BrokenTextsShortTargetsAndUnopenedDirectionsFail) {
  std::string out;
  EXPECT_EQ(convert("Je", 1, "a\x88", out), 3) << "a lead byte without its second byte";
  EXPECT_EQ(convert("Ej", 1, "\x28\xb0\x29", out), 3) << "half a double byte";
  // The three letters and the shift byte take 4 of the 5 bytes; the double byte needs 2 more, so
  // conversion stops there with 4 counted.
  EXPECT_EQ(convert("Je", 1, "abc\x88\x9f", out, 5), 2);
  EXPECT_EQ(out, "\x62\x63\x64\x28") << "what fits is written and counted";

  int32_t produced = -1;
  char target[8];
  EXPECT_EQ(entry<Convert>(0, "XCnv_Jeconv")("a", 1, target, 8, &produced), 1) << "not open";
  // The count is reset from -1 even though the call is refused.
  EXPECT_EQ(produced, 0);
  EXPECT_EQ(entry<Close>(0, "XCnv_Ejclose")(), 1);
  // Kind 2 is neither form and option 7 is neither 0 nor 128. A refused open leaves the direction
  // closed, so no close follows.
  EXPECT_EQ(entry<Open>(0, "XCnv_Jeopen")(2, 0), 4);
  EXPECT_EQ(entry<Open>(0, "XCnv_Jeopen")(1, 7), 4);
}

TEST_F(YmkLibraries, SingleCharacterEntriesShareTheMapping) {
  using Byte = int32_t (*)(int32_t, int32_t, int32_t);
  using Pair = uint32_t (*)(uint32_t);
  EXPECT_EQ(entry<Byte>(1, "XCV_JISEBC")('a', 1, 255), 0x62);
  EXPECT_EQ(entry<Byte>(1, "XCV_JISEBC")('a', 0, 255), 0x81);
  EXPECT_EQ(entry<Byte>(1, "XCV_JISEBC")(0xB1, 0, 255), 255);
  EXPECT_EQ(entry<Byte>(1, "XCV_EBCJIS")(0xC1, 0, '.'), 'A');
  EXPECT_EQ(entry<Pair>(1, "XCV_SJIYMK")(0x889F), 0xB0A1u);
  EXPECT_EQ(entry<Pair>(1, "XCV_SJIYMK")(0x0041), 0u);
  EXPECT_EQ(entry<Pair>(1, "XCV_YMKSJI")(0xB0A1), 0x889Fu);
  // Looks the entry up without calling it.
  EXPECT_NE(entry<Close>(1, "XCV_CNVSTARTUP"), nullptr);

  using Info = int32_t (*)(uint32_t, int32_t, uint8_t*, int32_t*);
  uint8_t display[2] = {0, 0};
  int32_t font = -1;
  EXPECT_EQ(entry<Info>(2, "JFDspGetCharInfo")(0xA4A2, 2, display, &font), 0);
  EXPECT_EQ(display[0], 0x82);
  EXPECT_EQ(display[1], 0xA0);
  EXPECT_EQ(font, 0);
  EXPECT_EQ(entry<Info>(2, "JFDspGetCharInfo")(0x4040, 0, display, &font), -1);
  // The extra planes: row 16's characters in the special fonts 1 to 3;
  // the user-defined rows print the substitute.
  struct Plane {
    uint32_t code;
    int32_t result, font;
    // 0x81A1 takes cell 0xA1 of row 16, so it draws as 0x889F in font 0x81 - 0x80 = 1. The last
    // case has a trail byte just below the first cell, so it misses the extra planes and gets the
    // full-width question mark with -1.
    uint8_t first, second;
  } planes[] = {{0x81A1, 0, 1, 0x88, 0x9F}, {0x82A2, 0, 2, 0x88, 0xA0}, {0x83FE, 0, 3, 0x88, 0xFC},
                {0x84A1, 0xFF02, 0, 0x81, 0x48}, {0x9FFE, 0xFF02, 0, 0x81, 0x48}, {0x81A0, -1, 0, 0x81, 0x48}};
  for (const Plane& p : planes) {
    EXPECT_EQ(entry<Info>(2, "JFDspGetCharInfo")(p.code, 0, display, &font), p.result) << std::hex << p.code;
    EXPECT_EQ(font, p.font) << std::hex << p.code;
    EXPECT_EQ(display[0], p.first) << std::hex << p.code;
    EXPECT_EQ(display[1], p.second) << std::hex << p.code;
  }
}

}  // namespace
