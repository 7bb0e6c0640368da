// ANSI text as drawn: characters of one and two bytes, their advances, the
// "?" of bytes without a character, a change of code page between runs, and
// the page a WRITE keeps from its start.
#include "print/files/gdi/write/ansi_units.h"

#include <gtest/gtest.h>

#include "testing/scoped_env.h"

namespace {

struct AnsiCase {
  const char* page;
  std::string bytes;
  std::u16string units;
  std::vector<int32_t> advances;        // of the units, from byte advances 10, 11, 12, ...
};

TEST(AnsiUnitsTest, CharactersTakeTheAdvancesOfTheirBytes) {
  const AnsiCase cases[] = {
      {"932", "AB", u"AB", {10, 11}},
      {"932", "A\x82\xa0Z", u"A\u3042Z", {10, 23, 13}},   // a double-byte character
      {"932", "\xb1", u"\uff71", {10}},                   // a half-width katakana
      {"932", "A\x82", u"A?", {10, 11}},                  // a lead byte at the end
      {"1252", "\xe9\x80", u"\u00e9\u20ac", {10, 11}},  // the same bytes in another code page
      {"1252", "\x82\xa0", u"\u201a\u00a0", {10, 11}},
      {"932", "\x82\xa0", u"\u3042", {21}},               // and back
  };
  std::u16string units;
  std::vector<int32_t> advances;
  for (const AnsiCase& c : cases) {
    SCOPED_TRACE(std::string(c.page) + " " + c.bytes);
    testing_support::ScopedEnv page("COBPLAT_ANSI_CODEPAGE", c.page);
    std::vector<int32_t> byte_advances;
    for (size_t i = 0; i < c.bytes.size(); ++i) byte_advances.push_back(static_cast<int32_t>(10 + i));
    printfiles::ansi_units(c.bytes, byte_advances.data(), units, advances);
    EXPECT_EQ(units, c.units);
    EXPECT_EQ(advances, c.advances);
  }
}

// A WRITE converts in the page read when it began; the setting changed in
// between counts from the next WRITE, and a nested scope gives back the
// outer one's page.
TEST(AnsiUnitsTest, AWriteKeepsTheCodePageItBeganIn) {
  testing_support::ScopedEnv page("COBPLAT_ANSI_CODEPAGE", "932");
  std::u16string units;
  std::vector<int32_t> advances;
  const int32_t byte_advances[] = {10};
  {
    printfiles::WriteCodePage write;
    setenv("COBPLAT_ANSI_CODEPAGE", "1252", 1);
    EXPECT_EQ(printfiles::ansi_code_page_in_force(), 932u);
    printfiles::ansi_units("\xb1", byte_advances, units, advances);
    EXPECT_EQ(units, u"\uff71");
    {
      printfiles::WriteCodePage inner;
      EXPECT_EQ(printfiles::ansi_code_page_in_force(), 1252u);
    }
    EXPECT_EQ(printfiles::ansi_code_page_in_force(), 932u);
  }
  EXPECT_EQ(printfiles::ansi_code_page_in_force(), 1252u);
  printfiles::ansi_units("\xb1", byte_advances, units, advances);
  EXPECT_EQ(units, u"\u00b1");
}

}  // namespace
