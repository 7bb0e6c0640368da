// Presentation items played through the driver and presdispatch into the
// QOLN driver's stand-in and back: short and long format names by format
// level, for programs of the system code set and EBCDIC-type programs.
#include <map>

#include "print/files/presdispatch/tests/destination_fixture.h"

namespace {

using namespace destination_testing;
using namespace spool_testing;

// The EBCDIC letters, digits and blank.
int32_t from_ebcdic_letter(int32_t c, int32_t, int32_t none) {
  if (c >= 0xC1 && c <= 0xC9) return 'A' + c - 0xC1;
  if (c >= 0xD1 && c <= 0xD9) return 'J' + c - 0xD1;
  if (c >= 0xE2 && c <= 0xE9) return 'S' + c - 0xE2;
  if (c >= 0xF0 && c <= 0xF9) return '0' + c - 0xF0;
  return c == 0x40 ? ' ' : none;
}
int32_t to_ebcdic_letter(int32_t c, int32_t, int32_t none) {
  if (c >= 'A' && c <= 'I') return 0xC1 + c - 'A';
  if (c >= 'J' && c <= 'R') return 0xD1 + c - 'J';
  if (c >= 'S' && c <= 'Z') return 0xE2 + c - 'S';
  if (c >= '0' && c <= '9') return 0xF0 + c - '0';
  return c == ' ' ? 0x40 : none;
}
std::string in_code_set(const std::string& text, bool ebcdic) {
  if (!ebcdic) return text;
  std::string converted = text;
  for (char& c : converted) c = static_cast<char>(to_ebcdic_letter(static_cast<unsigned char>(c), 0, '?'));
  return converted;
}

class PlayedItemsTest : public PlayedTest {};

TEST_F(PlayedItemsTest, ItemsTravelBothWaysByFormatLevelAndCodeSet) {
  CONVERSION_LIBRARY_TABLE table{};
  table.entries[CONVERSION_TO_YMK_CHARACTER] = reinterpret_cast<void*>(&to_ebcdic_letter);
  table.entries[CONVERSION_FROM_YMK_CHARACTER] = reinterpret_cast<void*>(&from_ebcdic_letter);
  pcb_->conversion_library_table = &table;
  struct Case {
    uint8_t level;
    bool ebcdic;
    const char* format;             // as the program holds it
    const char* seen_format;        // as the destination sees it
    const char* format_back;        // as the program gets it back
  } cases[] = {
      {34, false, "FORM1   ", "FORM1   ", "NEWFORM "},
      {36, false, "FORM1   ", "FORM1   ", "NEWFORM "},
      {68, false, "LONGFORMNAME", "LONGFORMNAME", "NEWFORM     "},
      {36, true, "FORM1   ", "FORM1   ", "NEWFORM "},
      {68, true, "LONGFORM    ", "LONGFORM", "NEWFORM     "},
  };
  StandIn qoln("destinations", "qolndriver");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + (c.ebcdic ? " EBCDIC" : ""));
    area_.format_level = c.level;
    area_.code_set = c.ebcdic ? CODE_SET_MAKER : CODE_SET_ANSI;
    SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "X", 2);
    file.destination(c.ebcdic ? "\xC1\xD7\xD3" : "APL");
    file.compiled.own.area2_length = 8;
    file.compiled.own.format_name_length = static_cast<uint32_t>(std::strlen(c.format));
    std::map<int, std::string> items = {{4, in_code_set(c.format, c.ebcdic)},
                                        {16, in_code_set("PARTNER1", c.ebcdic)},
                                        {28, in_code_set("AREA2 8 ", c.ebcdic)},
                                        {52, in_code_set("NW", c.ebcdic)}};
    for (auto& [slot, text] : items) file.storage.extension.presentation.items[PRESENTATION_ITEM(slot)] = text.data();
    ASSERT_EQ(open({&file}), 0);
    qoln.reset();
    qoln.script("qffnwrte", "show=items dest=BACK1 format=NEWFORM kind=WT");
    ASSERT_EQ(write(file), 0);
    std::string journal = qoln.journal();
    EXPECT_EQ(journal.substr(journal.find(" items=")),
              std::string(" items=PARTNER1|") + c.seen_format + "|NW|AREA2 8 \n");
    EXPECT_EQ(items[16], in_code_set("BACK1   ", c.ebcdic));
    EXPECT_EQ(items[4], in_code_set(c.format_back, c.ebcdic));
    EXPECT_EQ(items[52], in_code_set("WT", c.ebcdic));
    ASSERT_EQ(close({&file}), 0);
  }
  pcb_->conversion_library_table = nullptr;
}

}  // namespace
