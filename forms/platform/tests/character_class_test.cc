// Character classes of every code set, and the width lookup they use.
#include <gtest/gtest.h>

#include "forms/platform/tests/text_test_support.h"

namespace {

using text_testing::Bytes;

class CharacterClass : public text_testing::JapaneseContext {};

uint8_t type_of(ExZqTbl* context, Bytes text, uint8_t code_set, uint8_t mode = 0, uint8_t* shift = nullptr) {
  text.resize(text.size() + 8, 0);
  return ExZqStrCharType(context, reinterpret_cast<const char*>(text.data()), mode, shift, code_set);
}

TEST_F(CharacterClass, EveryCodeSet) {
  set_wide(0x3042);
  struct Row {
    Bytes text;
    uint8_t code_set;
    uint8_t type;
  } rows[] = {
      // System code: lead bytes of the ANSI code page, four-byte escapes.
      {{'A'}, 0, 0x11},
      {{0x05}, 0, 0x11},
      {{0x82, 0xA0}, 0, 0x22},
      {{0xE0, 0x40}, 0, 0x22},
      {{0xB1}, 0, 0x11},  // half-width katakana
      {{0xFF, 0x01, 0x81, 0x40}, 0, 0x24},
      {{0xFF, 0x23, 0xFF, 0x30}, 0, 0x24},
      {{0xFF, 0xA2, 0xE9, 0xFF}, 0, 0x34},
      {{0xFF, 0x24, 0x40, 0xD8, 0xFF, 0x25, 0x00, 0xDC}, 0, 0x74},  // no plane bitmap: double width
      // EUC.
      {{0x8E, 0xB1}, 1, 0x12},
      {{0x8F, 0xA1, 0xA1}, 11, 0x23},
      {{0xA4, 0xA2}, 1, 0x22},
      {{0xFF, 0xA1, 0x01, 0x02}, 1, 0x34},
      {{0xFF, 0x24, 0, 0}, 1, 0x24},
      {{'z'}, 1, 0x11},
      // UCS-2, native (7) and the other order (6).
      {{0x41, 0x00}, 7, 0x12},
      {{0x00, 0x41}, 6, 0x12},
      {{0x42, 0x30}, 7, 0x22},
      {{0xE9, 0x00}, 7, 0x32},
      {{0x3D, 0xD8, 0x00, 0xDE}, 7, 0x74},
      {{0xD8, 0x3D, 0xDE, 0x00}, 6, 0x74},
      {{0x3D, 0xD8, 0x41, 0x00}, 7, 0x32},  // a lone high surrogate
      // UTF-8.
      {{0x41}, 8, 0x41},
      {{0xC3, 0xA9}, 8, 0x42},
      {{0xE3, 0x81, 0x82}, 8, 0x43},
      {{0xF0, 0x9F, 0x98, 0x80}, 8, 0x44},
      {{0xF8, 0x88, 0x80, 0x80, 0x80}, 8, 0x45},
      {{0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, 8, 0x46},
      {{0xE3, 0x81, 0x41}, 8, 0x53},
      {{0xC0}, 8, 0x52},
      {{0x80}, 8, 0x51},
      {{0xFE}, 8, 0x51},
      {{0xFF}, 8, 0x51},
      // Code sets without multi-byte characters.
      {{0x82, 0xA0}, 5, 0x11},
      {{0xFF, 0x24}, 9, 0x11},
      {{0x82, 0xA0}, 12, 0x11},
      {{0x82, 0xA0}, 255, 0x11},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(type_of(context(), row.text, row.code_set), row.type)
        << "code set " << int(row.code_set) << " first byte " << std::hex << int(row.text[0]);
  }
}

TEST_F(CharacterClass, PlaneBitmapsDecideSurrogatePairs) {
  uint8_t plane[8192] = {};
  // U+20000 (plane 2, code 0): narrow until its bit is set.
  context()->plane_bitmaps[1] = plane;
  const Bytes escape = {0xFF, 0x24, 0x40, 0xD8, 0xFF, 0x25, 0x00, 0xDC};
  const Bytes units = {0x40, 0xD8, 0x00, 0xDC};
  EXPECT_EQ(type_of(context(), escape, 0), 0x64);
  EXPECT_EQ(type_of(context(), units, 7), 0x64);
  EXPECT_EQ(ExZqUniGetWidth(context(), units.data(), 12), 1);
  plane[0] = 0x80;
  EXPECT_EQ(type_of(context(), escape, 0), 0x74);
  EXPECT_EQ(type_of(context(), units, 7), 0x74);
  EXPECT_EQ(ExZqUniGetWidth(context(), units.data(), 12), 2);
  context()->plane_bitmaps[1] = nullptr;
}

TEST_F(CharacterClass, WidthLookup) {
  // ASCII is single width whatever the bitmap says; other units follow it.
  context()->current_bitmap[0x41 >> 3] = 0xFF;
  const uint8_t a[2] = {0x41, 0x00}, e_acute[2] = {0xE9, 0x00};
  EXPECT_EQ(ExZqUniGetWidth(context(), a, 2), 1);
  EXPECT_EQ(ExZqUniGetWidth(context(), e_acute, 2), 1);
  set_wide(0xE9);
  EXPECT_EQ(ExZqUniGetWidth(context(), e_acute, 2), 2);
  // Kind 0: the system code's byte class.
  const uint8_t control = 0x05, lead = 0x82, single = 'A';
  EXPECT_EQ(ExZqUniGetWidth(context(), &control, 0), 0);
  EXPECT_EQ(ExZqUniGetWidth(context(), &lead, 0), 2);
  EXPECT_EQ(ExZqUniGetWidth(context(), &single, 0), 1);
}

// The system code's characters are as long as the ANSI code page says,
// whatever the country: Shift-JIS text in a country-1 session keeps its
// double-byte characters; a single-byte code page has none.
TEST_F(CharacterClass, SystemCodeFollowsTheCodePageNotTheCountry) {
  struct Case {
    const char* country;
    const char* code_page;
    uint8_t lead_type;
  } cases[] = {{"1", "932", 0x22}, {"86", "932", 0x22}, {"81", "1252", 0x11}, {"1", "1252", 0x11}};
  for (const Case& c : cases) {
    testing_support::ScopedEnv country("COBPLAT_COUNTRY", c.country), page("COBPLAT_ANSI_CODEPAGE", c.code_page);
    charwidths::MdwCountryInfo info{};
    MdwGetCountryInfo(&info);
    const uint8_t lead = 0x81;
    EXPECT_EQ(type_of(context(), {0x81, 0x40}, 0), c.lead_type) << c.country << " " << c.code_page;
    EXPECT_EQ(type_of(context(), {0x8A, 0x94}, 0), c.lead_type) << c.country << " " << c.code_page;
    EXPECT_EQ(ExZqUniGetWidth(context(), &lead, 0), c.lead_type == 0x22 ? 2 : 1);
    EXPECT_EQ(type_of(context(), {0xB1}, 0), 0x11);
  }
  charwidths::MdwCountryInfo info{};
  MdwGetCountryInfo(&info);
}

TEST_F(CharacterClass, YmkShiftStateAndModes) {
  uint8_t shift = 0;
  EXPECT_EQ(type_of(context(), {0x41}, 2, 0, &shift), 0x11);
  EXPECT_EQ(type_of(context(), {0x28}, 2, 0, &shift), 0x81);
  EXPECT_EQ(shift, 0x28);
  EXPECT_EQ(type_of(context(), {0x41, 0x42}, 3, 0, &shift), 0x22);
  EXPECT_EQ(type_of(context(), {0x29}, 4, 0, &shift), 0x81);
  EXPECT_EQ(shift, 0x29);
  EXPECT_EQ(type_of(context(), {0x41, 0x42}, 4, 0, &shift), 0x11);
  for (uint8_t control : {0xC0, 0xC1, 0xC4, 0xC7}) EXPECT_EQ(type_of(context(), {0x30, control}, 2, 0, &shift), 0x82);
  EXPECT_EQ(type_of(context(), {0x30, 0xC2}, 2, 1, &shift), 0x22);
  EXPECT_EQ(type_of(context(), {0x00}, 2, 1, &shift), 0x11);
  EXPECT_EQ(type_of(context(), {0x41}, 2, 2, &shift), 0x11);
  EXPECT_EQ(shift, 0x29);
}

TEST(CharacterClassWithoutContext, Ucs2ByLengthOnly) {
  const uint8_t unit[4] = {0x42, 0x30, 0, 0};
  EXPECT_EQ(ExZqStrCharType(nullptr, reinterpret_cast<const char*>(unit), 0, nullptr, 7), 0x02);
  EXPECT_EQ(ExZqStrCharType(nullptr, reinterpret_cast<const char*>(unit), 0, nullptr, 6), 0x02);
}

}  // namespace
