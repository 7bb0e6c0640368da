// Country selection, the five records and the character classes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "forms/aux/charwidths/charwidths.h"
#include "platform/os/codepages/charset_converter.h"

namespace charwidths {
namespace {

// Sets the country setting (nullptr: unset) and the locale for one test.
class CountryInfoTest : public ::testing::Test {
 protected:
  // Only the environment is put back. The country chosen by the last select() stays selected in
  // the process, so a test that depends on it selects its own.
  void TearDown() override {
    unsetenv("COBPLAT_COUNTRY");
    unsetenv("LC_ALL");
  }
  static MdwCountryInfo select(const char* setting, const char* locale = "C") {
    if (setting != nullptr) {
      setenv("COBPLAT_COUNTRY", setting, 1);
    } else {
      unsetenv("COBPLAT_COUNTRY");
    }
    // LC_ALL is looked at before LC_CTYPE and LANG, so the machine's own locale cannot influence
    // the result.
    setenv("LC_ALL", locale, 1);
    MdwCountryInfo info;
    // A filler other than zero makes any byte the call fails to write show up in the comparison.
    std::memset(&info, 0xEE, sizeof info);
    const int32_t result = MdwGetCountryInfo(&info);
    // An EXPECT, since the fatal ASSERT forms cannot be used in a function that returns a value.
    EXPECT_EQ(result, static_cast<int32_t>(info.secondFontLength));
    return info;
  }
};

std::string slot(const char (&s)[16]) { return std::string(s, strnlen(s, 16)); }

std::string in_code_page(const char* code_page, const char* utf8) {
  platform::os::CharsetConverter converter(code_page, "UTF-8");
  // The fallback text is 17 characters long, so a failed conversion also trips the length check in
  // the record test.
  return converter.convert_all(utf8).value_or("(not convertible)");
}

TEST_F(CountryInfoTest, SettingSelectsTheEntry) {
  struct Case {
    const char* setting;
    const char* locale;
    // The number is what was read from the setting, the code that of the entry found for it; they
    // differ when no entry matches.
    uint16_t number, code;
  };
  // The first case shows that an empty setting still beats a Japanese locale: it reads as 0 and
  // selects the default entry.
  const Case cases[] = {
      {"", "ja_JP.UTF-8", 0, 1}, {"1", "C", 1, 1},        {"33", "C", 33, 1},
      {"49", "C", 49, 1},        {"852", "C", 852, 1},    {"81", "C", 81, 81},
      {"86", "C", 86, 86},       {"886", "C", 886, 886},  {"82", "C", 82, 82},
      // Without the setting, the locale's territory.
      {nullptr, "ja_JP.UTF-8", 81, 81}, {nullptr, "zh_TW.Big5", 886, 886},
      {nullptr, "ko_KR", 82, 82},       {nullptr, "zh_CN.GB2312@x", 86, 86},
      {nullptr, "de_DE.UTF-8", 1, 1},   {nullptr, "C", 1, 1},
      // Each character's low four bits, by place; 16 bits kept.
      {"8A", "C", 81, 81}, {"65617", "C", 81, 81},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.setting ? k.setting : "(unset)") + " " + k.locale);
    MdwCountryInfo info = select(k.setting, k.locale);
    EXPECT_EQ(info.countryCode, k.number);
    EXPECT_EQ(MdfGetCountryCode(), k.code);
    // The text in the record follows the entry, not the number: "1" for a setting of 33.
    EXPECT_EQ(slot(info.code), std::to_string(k.code));
  }
}

// Every record byte for byte: the texts of the entry (checked through glibc
// in the country's code page), zero everywhere else, the sixteen lengths.
TEST_F(CountryInfoTest, FiveRecordsByteForByte) {
  struct Texts {
    const char* setting;
    const char* code_page;
    const char* utf8[16];  // the slots at 18 ... 354, then 386; null: bytes checked below
  };
  const Texts entries[] = {
      {"81", "SHIFT_JIS",
       {"　", "挿入", "　　", "英字", "数字", "カナ", "編集", "複写", "貼り付け", "通信中",
        "ＭＳ 明朝", "帳票印刷", "印刷中", "取消", "ＭＳ 明朝", "ＭＳ ゴシック"}},
      {"86", "GB2312",
       {"　", "插入", "　　", "Alphabetic", "Numeric   ", "          ", "EDIT", "COPY", "PASTE",
        "Access Now...", "宋体", "Glentor", "Printing", "Cancel", "宋体", "黑体"}},
      {"886", "BIG5",
       {"　", "INS", "   ", "Alphabetic", "Numeric   ", "          ", "EDIT", "COPY", "PASTE",
        "Access Now...", "Courier New", "Glentor", "Printing", "Cancel", "新細明體", "新細明體"}},
      {"82", "EUC-KR",
       {"　", "삽입", "　　", "영자", "숫자", "    ", "편집", "복사", "붙여넣기", "통신중",
        "Courier New", nullptr, "인쇄중...", nullptr, "Courier New", "FixedSys"}},
      {"1", "ASCII",
       {"  ", "INS", "   ", "Alphabetic", "Numeric   ", "          ", "EDIT", "COPY", "PASTE",
        "Access Now...", "Courier New", "Glentor", "Printing", "Cancel", "Courier New", "FixedSys"}},
  };
  // Written out as numbers rather than taken from the struct, so a moved field fails the test.
  const size_t offsets[16] = {18, 34, 50, 66, 82, 98, 114, 130, 146, 162, 178, 306, 322, 338, 354, 386};
  for (const Texts& e : entries) {
    SCOPED_TRACE(e.setting);
    MdwCountryInfo info = select(e.setting);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&info);
    // Starting from zeros means the reserved areas and the tail of each slot are checked as well.
    std::string expected(728, '\0');
    // Low byte first: 886 is 0x0376, stored as 0x76 and 0x03.
    expected[0] = static_cast<char>(std::atoi(e.setting) & 0xFF);
    expected[1] = static_cast<char>(std::atoi(e.setting) >> 8);
    std::memcpy(&expected[2], e.setting, std::strlen(e.setting));
    for (int i = 0; i < 16; ++i) {
      // For a null text the record's own bytes are used, so this pass checks only the zeros after
      // them and the length; the bytes themselves are compared after the loop.
      std::string text = e.utf8[i] != nullptr
                             ? in_code_page(e.code_page, e.utf8[i])
                             : std::string(reinterpret_cast<const char*>(bytes + offsets[i]),
                                           strnlen(reinterpret_cast<const char*>(bytes + offsets[i]), 16));
      // Keeps the copy below inside its slot and leaves room for the terminating zero.
      ASSERT_LT(text.size(), 16u);
      std::memcpy(&expected[offsets[i]], text.data(), text.size());
      const uint32_t length = static_cast<uint32_t>(text.size());
      // Three runs of lengths: slot 10 has its length at 636, slot 11 at 664, slot 14 at 676 and
      // the last at 680.
      const size_t length_at = i < 11 ? 596 + 4 * i : i < 15 ? 664 + 4 * (i - 11) : 680;
      std::memcpy(&expected[length_at], &length, 4);
    }
    // Compared as strings of explicit length, because the records are full of zero bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 728), expected);
  }
  // The two Korean progress texts that are not Wansung text, as bytes.
  MdwCountryInfo korea = select("82");
  EXPECT_EQ(slot(korea.progressTitle), "\xc0\x45\xc7\xa5\xc0\xce\xbc\x81\x45");
  EXPECT_EQ(slot(korea.cancelLabel), "\xc3\x81\x45\xd2");
}

TEST_F(CountryInfoTest, CharacterClassesByCountry) {
  struct Case {
    const char* setting;
    uint8_t byte;
    int32_t type;
  };
  // Mostly the edges of the ranges: in Japan 0x80 and 0xA0 are single while 0x9F and 0xE0 lead a
  // pair, and in Korea 0xA1 leads but 0xA0 and 0xFF do not.
  const Case cases[] = {
      {"81", 0x82, 2}, {"81", 0xA0, 1}, {"81", 0xE0, 2}, {"81", 0x1F, 0}, {"81", 0x80, 1},
      {"81", 0x9F, 2}, {"81", 0xFF, 2}, {"82", 0xA1, 2}, {"82", 0xFF, 1}, {"82", 0xA0, 1},
      {"86", 0x80, 2}, {"886", 0x7F, 1}, {"886", 0xFF, 2}, {"49", 0x20, 1}, {"49", 0xFF, 1},
      {"49", 0x00, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.setting) + " " + std::to_string(k.byte));
    // Called for its effect on the selected country, which MdwGetCharType consults; the record is
    // not needed.
    select(k.setting);
    EXPECT_EQ(MdwGetCharType(&k.byte), k.type);
  }
  EXPECT_EQ(MdfGetUcs2DoubleSpace(), 0x3000);
}

}  // namespace
}  // namespace charwidths
