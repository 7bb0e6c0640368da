// The walk over a text print file's assignment text: the printer name
// behind "PRTNAME:", the groups after ",,", and their limits.
#include <gtest/gtest.h>

#include <string>

#include "print/files/text/print_assignment.h"

namespace {

using printfiles::AssignmentGroups;
using printfiles::parse_assignment;
using printfiles::StreamKind;
using Outcome = AssignmentGroups::Outcome;

// One row of WalkTable: the text, then what parse_assignment must return for it. An empty string
// means that the group is absent or, after a failed outcome, that the row says nothing about it.
struct WalkCase {
  std::string text;
  Outcome outcome;
  std::string printer;
  std::string information;
  std::string font;
  std::string parameters;
};

TEST(PrintAssignmentTest, WalkTable) {
  // With 63 characters PRTPARM is still accepted; the row that adds Q makes 64 and gets
  // kPrintParametersBad, the same outcome as a group without its closing parenthesis.
  std::string p63(63, 'P');
  const WalkCase cases[] = {
      {"PRTNAME:Office", Outcome::kParsed, "Office", "", "", ""},
      {"PRTNAME:Office,,INF(/tmp/a.inf)", Outcome::kParsed, "Office", "/tmp/a.inf", "", ""},
      {"PRTNAME:Office,,,,", Outcome::kParsed, "Office", "", "", ""},
      {"PRTNAME:Office,,,FONT(fonts.tbl),PRTPARM(FORM=A4)", Outcome::kParsed, "Office", "", "fonts.tbl", "FORM=A4"},
      {"PRTNAME:Lpt,,", Outcome::kParsed, "Lpt", "", "", ""},
      // A text shorter than its prefix, or with ",," inside it, names no
      // printer, and nothing before the text is read.
      {"PRT", Outcome::kParsed, "", "", "", ""},
      {"", Outcome::kParsed, "", "", "", ""},
      {",,INF(x.inf)", Outcome::kParsed, "", "x.inf", "", ""},
      {"out,,FONT(f)", Outcome::kParsed, "", "", "f", ""},
      {"12345678,,", Outcome::kParsed, "", "", "", ""},
      {"123456789,,", Outcome::kParsed, "9", "", "", ""},
      {"PRTNAME:Office,,FONT(fonts.tbl", Outcome::kFontTableNotClosed, "Office", "", "", ""},
      {"PRTNAME:A,,PRTPARM(" + p63 + ")", Outcome::kParsed, "A", "", "", p63},
      {"PRTNAME:A,,PRTPARM(" + p63 + "Q)", Outcome::kPrintParametersBad, "A", "", "", ""},
      {"PRTNAME:A,,PRTPARM(open", Outcome::kPrintParametersBad, "A", "", "", ""},
      // The groups are looked for after the first ",," only.
      {"PRTNAME:A,FONT(x),,INF(i)", Outcome::kParsed, "A,FONT(x)", "i", "", ""},
  };
  for (const WalkCase& c : cases) {
    AssignmentGroups groups = parse_assignment(c.text);
    EXPECT_EQ(groups.outcome, c.outcome) << c.text;
    // The name is compared after a failed outcome too, since a bad group does not take it away. It
    // is cut out by position: the text up to the first ",,", less eight characters, so
    // "123456789,," leaves "9" and "12345678,," leaves nothing.
    EXPECT_EQ(groups.printer_name, c.printer) << c.text;
    if (c.outcome != Outcome::kParsed) continue;
    EXPECT_EQ(groups.print_information, c.information) << c.text;
    EXPECT_EQ(groups.font_table, c.font) << c.text;
    EXPECT_EQ(groups.print_parameters, c.parameters) << c.text;
  }
}

// Letter case makes no difference, but SIA needs its part in parentheses: alone it is kNone, just
// like the unknown "PR".
TEST(PrintAssignmentTest, StreamKinds) {
  EXPECT_EQ(printfiles::stream_kind_of("lw"), StreamKind::kLw);
  EXPECT_EQ(printfiles::stream_kind_of("JW"), StreamKind::kJw);
  EXPECT_EQ(printfiles::stream_kind_of("sia(rwn)"), StreamKind::kSiaRwn);
  EXPECT_EQ(printfiles::stream_kind_of("SIA(TZD)"), StreamKind::kSiaTzd);
  EXPECT_EQ(printfiles::stream_kind_of("SIA"), StreamKind::kNone);
  EXPECT_EQ(printfiles::stream_kind_of("PR"), StreamKind::kNone);
}

}  // namespace
