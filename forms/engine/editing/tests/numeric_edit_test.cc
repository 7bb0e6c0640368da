// Numeric editing: every edit-flag combination that a COBOL PICTURE can
// express is compared with what GnuCOBOL prints for the same values moved
// to that edited item; the rules without a PICTURE (grouping, the fixed
// layouts, fraction trimming, minus marks, the edit picture) by tables.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "forms/engine/editing/numeric_edit.h"
#include "testing/local_processes.h"
#include "testing/temp_dir.h"

namespace formengine {
namespace {

// Edits zoned digits, whose last byte may carry the sign, into print text with edit_numeric and
// compares the result with a reference. For flags that match a PICTURE, the first test generates a
// COBOL program, compiles and runs it, and compares its lines one by one with the edited texts.
// Both sides walk the pictures in the outer loop and the values in the inner one, and this shared
// order is all that pairs them. The other tests use tables for sign conventions, layouts, minus
// marks and edit_picture, which writes the flags out as a picture.
struct PictureCase {
  const char* picture;
  uint16_t flags;
  uint8_t floating;
  int integer;
  int decimals;
};

constexpr uint16_t Z = kEditSuppress, S = kEditSign, C = kEditCurrency;
constexpr uint8_t kFixed = kFloatFixedCurrency;

// The integer count covers digit places only. In "----9.99" the first "-" can hold just the sign,
// so the other three and the 9 make 4. A single "$" stays in its column and needs kFixed; a row of
// them floats. The clause BLANK WHEN ZERO can stand in the picture text because it is copied into
// the declaration as it is.
const PictureCase kPictures[] = {
    {"9999", 0, 0, 4, 0},
    {"ZZZ9", Z, 0, 4, 0},
    {"ZZZZ", Z | kEditSuppressAll, 0, 4, 0},
    {"Z,ZZ9", Z | kEditThousands, 0, 4, 0},
    {"*,**9", Z | kEditThousands | kEditCheckProtect, 0, 4, 0},
    {"9999.99", 0, 0, 4, 2},
    {"ZZZ9.99", Z, 0, 4, 2},
    {"ZZZZ.ZZ", Z | kEditSuppressAll, 0, 4, 2},
    {"ZZZ9.99CR", Z | S | kEditCredit, 0, 4, 2},
    {"ZZZ9.99DB", Z | S | kEditDebit, 0, 4, 2},
    {"ZZZ9.99-", Z | S | kEditTrailingSign, 0, 4, 2},
    {"ZZZ9.99+", Z | S | kEditTrailingSign | kEditPlus, 0, 4, 2},
    {"-ZZZ9.99", Z | S | kEditLeadingSign, 0, 4, 2},
    {"+ZZZ9.99", Z | S | kEditLeadingSign | kEditPlus, 0, 4, 2},
    {"----9.99", Z | S, 0, 4, 2},
    {"++++9.99", Z | S | kEditPlus, 0, 4, 2},
    {"-(4)9", Z | S, 0, 4, 0},
    {"Z,ZZ9.99-", Z | kEditThousands | S | kEditTrailingSign, 0, 4, 2},
    {"$ZZZ9.99", Z | C, kFixed, 4, 2},
    {"$$$$9.99", Z | C, 0, 4, 2},
    {"$$,$$9.99", Z | C | kEditThousands, 0, 4, 2},
    {"$***9.99", Z | C | kEditCheckProtect, kFixed, 4, 2},
    {"$ZZZ9.99CR", Z | C | S | kEditCredit, kFixed, 4, 2},
    {"$ZZZ9.99-", Z | C | S | kEditTrailingSign, kFixed, 4, 2},
    {"**,**9.99", Z | kEditThousands | kEditCheckProtect, 0, 5, 2},
    {"--,--9.99", Z | kEditThousands | S, 0, 4, 2},
    {"++,++9", Z | kEditThousands | S | kEditPlus, 0, 4, 0},
    {"$$,$$9.99CR", Z | C | kEditThousands | S | kEditCredit, 0, 4, 2},
    {"ZZ,ZZ9.99DB", Z | kEditThousands | S | kEditDebit, 0, 5, 2},
    {"$$$$$", Z | kEditSuppressAll | C, 0, 4, 0},
    {"Z,ZZZ,ZZ9", Z | kEditThousands, 0, 7, 0},
    {"9999.99 BLANK WHEN ZERO", kEditZeroBlank, 0, 4, 2},
    {"$ZZZ9.99CR BLANK WHEN ZERO", Z | C | S | kEditCredit | kEditZeroBlank, kFixed, 4, 2},
};

// Some values are too long on purpose: 98765.43 loses its first digit in a field of four. Others
// vanish, as -0.5 does without decimals.
const char* const kValues[] = {"0",    "5",    "-5",    "12.34", "-1234.56", "9999.99",
                               "0.05", "-0.05", "1000", "-0.5",  "98765.43", "-1234567"};

// The zoned data a field of `integer` and `decimals` digits holds after a
// COBOL MOVE of the literal: high digits and low fraction digits cut, the
// sign overpunched in the last byte ("P" to "Y" for a negative 0 to 9).
std::string zoned(const std::string& literal, int integer, int decimals) {
  const bool negative = literal[0] == '-';
  std::string body = negative ? literal.substr(1) : literal;
  const size_t point = body.find('.');
  std::string whole = body.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : body.substr(point + 1);
  // The difference is negative when the value has more digits than the field, 4 - 7 for "1234567",
  // and as an unsigned count it would ask for a huge string.
  whole = std::string(std::max<int>(0, integer - static_cast<int>(whole.size())), '0') + whole;
  // Keeps the low digits, as a MOVE does: "1234567" becomes "4567" in four places.
  whole = whole.substr(whole.size() - integer);
  fraction = (fraction + std::string(decimals, '0')).substr(0, decimals);
  std::string digits = whole + fraction;
  // A negative value whose kept digits are zeros gets no sign: "-0.05" without decimals is "0000".
  // Otherwise the last digit is shifted: "-1234.56" gives "123456", and the 6 becomes 'P' + 6 =
  // "V".
  if (negative && digits.find_first_not_of('0') != std::string::npos)
    digits.back() = static_cast<char>('P' + (digits.back() - '0'));
  return digits;
}

NumericEdit attributes(const PictureCase& c) {
  NumericEdit edit;
  edit.flags = c.flags;
  edit.floating = c.floating;
  edit.decimals = static_cast<uint8_t>(c.decimals);
  edit.currency = "$";
  return edit;
}

// The program moves each value to a signed item of the case's digits and
// that item to the edited one, and displays the result in brackets.
std::vector<std::string> gnucobol_lines(const testing_support::TempDir& dir) {
  std::ostringstream source;
  source << "IDENTIFICATION DIVISION.\nPROGRAM-ID. EDITS.\nDATA DIVISION.\nWORKING-STORAGE SECTION.\n";
  // Each case gets its own pair of items, numbered by its index, because the names in the program
  // must differ.
  for (size_t i = 0; i < std::size(kPictures); ++i) {
    const PictureCase& c = kPictures[i];
    source << "01 S" << i << " PIC S9(" << c.integer << ")" << (c.decimals ? "V9(" + std::to_string(c.decimals) + ")" : "")
           << ".\n01 E" << i << " PIC " << c.picture << ".\n";
  }
  source << "PROCEDURE DIVISION.\n";
  for (size_t i = 0; i < std::size(kPictures); ++i) {
    // One DISPLAY for each value makes one output line, so the line number is the case index times
    // the number of values plus the value index.
    for (const char* value : kValues)
      source << "MOVE " << value << " TO S" << i << " MOVE S" << i << " TO E" << i << " DISPLAY \"[\" E" << i
             << " \"]\"\n";
  }
  source << "STOP RUN.\n";
  // The stream is a temporary and closes at the end of this statement, so the source is complete
  // on disk before the compiler opens it.
  std::ofstream(dir.file("edits.cob")) << source.str();
  // Compiler messages are sent to the same output, and the program runs only if the compile
  // succeeds. A failed compile therefore shows up as a wrong number of lines.
  const std::string output = testing_support::command_output(
      "cd '" + dir.path().string() + "' && cobc -x -free -o edits edits.cob 2>&1 && ./edits");
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(NumericEdit, PicturesPrintAsGnuCobolPrints) {
  testing_support::TempDir dir;
  const std::vector<std::string> lines = gnucobol_lines(dir);
  // This must stop the test, because the loops below index the lines without a check. The first
  // line is shown since it may be a compiler message.
  ASSERT_EQ(lines.size(), std::size(kPictures) * std::size(kValues)) << (lines.empty() ? "" : lines[0]);
  size_t line = 0;
  for (const PictureCase& c : kPictures) {
    const NumericEdit edit = attributes(c);
    for (const char* value : kValues) {
      const std::string data = zoned(value, c.integer, c.decimals);
      // The last argument is false because zoned writes negative digits as "P" to "Y", not in the
      // EBCDIC manner.
      const EditedValue edited = edit_numeric(edit, data, false);
      EXPECT_EQ(edited.status, 0);
      EXPECT_EQ("[" + edited.text + "]", lines[line]) << c.picture << " " << value << " data " << data;
      // The bound must cover signs, currency and separators, not just the digits.
      EXPECT_LE(edited.text.size(), max_edit_length(edit, data.size()));
      ++line;
    }
  }
}

TEST(NumericEdit, SignConventionsAndUnusableData) {
  // The same byte can mean another digit in each convention: "R" is a negative 9 with EBCDIC signs
  // but a negative 2 without, and "Q" is 8 or 1. Data that cannot be read gives status -1 and
  // comes back unchanged, the empty string included.
  struct Case {
    const char* data;
    bool ebcdic;
    int32_t status;
    const char* text;
  } cases[] = {
      {"12}", true, 0, "-120"},  {"12P", false, 0, "-120"}, {"12A", true, 0, "+121"},
      {"12A", false, 0, "+121"}, {"12{", true, 0, "+120"},  {"12@", false, 0, "+120"},
      {"12R", true, 0, "-129"},  {"12Y", false, 0, "-129"},
      // The other convention's signs, blanks, a sign in the middle: raw bytes.
      {"12Q", true, 0, "-128"},  {"12}", false, -1, "12}"}, {"12@", true, -1, "12@"},  {"   ", false, -1, "   "},
      {"1-2", false, -1, "1-2"}, {"", false, -1, ""},
  };
  NumericEdit edit;
  edit.flags = kEditSign | kEditLeadingSign | kEditPlus;
  for (const Case& c : cases) {
    const EditedValue edited = edit_numeric(edit, c.data, c.ebcdic);
    EXPECT_EQ(edited.status, c.status) << c.data;
    EXPECT_EQ(edited.text, c.text) << c.data;
  }
}

TEST(NumericEdit, RulesWithoutAPicture) {
  struct Case {
    const char* name;
    NumericEdit edit;
    const char* data;
    const char* text;
  };
  // Starts each case from a fresh NumericEdit, so a setting changed for one case does not reach
  // another unless the object is copied.
  auto with = [](uint16_t flags, uint8_t decimals = 0) {
    NumericEdit e;
    e.flags = flags;
    e.decimals = decimals;
    e.currency = "$";
    return e;
  };
  NumericEdit trim = with(Z, 3);
  // Zeros at the end of the fraction go: 12.300 becomes 12.3. When no fraction is left the point
  // goes too, unless kFloatKeepPoint is added as below.
  trim.floating = kFloatTrimFraction;
  NumericEdit trim_point = trim;
  trim_point.floating |= kFloatKeepPoint;
  NumericEdit grouped = with(kEditGroup | Z);
  // Groups are counted from the right: 0012345 splits as 0-01-23-45, and suppression then blanks
  // the zeros and the separators in front of the 1.
  grouped.grouping = 2;
  grouped.layout_separator = '-';
  NumericEdit first_group = grouped;
  // With 0x08 added only the group at the right end is split off: four digits, then one separator,
  // and none further left.
  first_group.grouping = 0x08 | 4;
  NumericEdit layout = with(kEditLayout224 | Z);
  NumericEdit layout422 = with(kEditLayout422 | Z);
  // Without suppression the zeros stay. A layout wants plain digits, so "09300P" comes back as it
  // is, although "P" would be a valid sign in other edits.
  NumericEdit layout222 = with(kEditLayout222);
  layout222.layout_separator = ':';
  // Swaps the two characters: 1234560 with two decimals prints as 12.345,60. Its "P" is a negative
  // 0, but no minus appears because kEditSign is not set.
  NumericEdit comma = with(Z | kEditThousands, 2);
  comma.decimal_char = ',';
  comma.thousands_char = '.';
  NumericEdit sign_first = with(Z | C | S | kEditLeadingSign, 2);
  sign_first.currency = "EUR";
  // Decides the order of two fixed parts: "-EUR1234.50" with this bit, and "EUR-1234.50" in the
  // copy below without it.
  sign_first.floating = kFixed | kFloatSignFirst;
  NumericEdit sign_after = sign_first;
  sign_after.floating = kFixed;
  NumericEdit gap_free = with(Z | kEditThousands, 2);
  gap_free.attribute_count = 1;
  // These attributes leave the decimal point out but keep the thousands separator, so 12,345.67
  // prints as 12,34567.
  gap_free.attribute_bits = 0x04;
  const Case cases[] = {
      {"zero with one decimal", with(Z, 1), "000", " 0.0"},
      {"zero blank", with(Z | kEditZeroBlank, 1), "000", "    "},
      {"seven digits, two separators", with(Z | kEditThousands), "1234567", "1,234,567"},
      {"two separators, the first suppressed", with(Z | kEditThousands), "0004567", "    4,567"},
      {"decimal comma", comma, "123456P", "12.345,60"},
      {"fraction trimmed", trim, "012300", "   12.3"},
      {"fraction trimmed away", trim, "012000", "     12"},
      {"point kept", trim_point, "012000", "    12."},
      {"grouping by two", grouped, "0012345", "   1-23-45"},
      {"first group only", first_group, "0012345", "  1-2345"},
      {"layout 2-2-4 suppressed", layout, "01022024", " 1/ 2/2024"},
      {"layout 4-2-2 suppressed", layout422, "00240105", "  24/ 1/ 5"},
      {"layout 2-2-2", layout222, "093005", "09:30:05"},
      {"layout with a non-digit", layout222, "09300P", "09300P"},
      {"sign before fixed currency", sign_first, "12345P", "-EUR1234.50"},
      {"fixed currency before sign", sign_after, "12345P", "EUR-1234.50"},
      {"leading sign, floating currency", with(Z | C | S | kEditLeadingSign, 2), "01234P", "- $123.40"},
      {"gap-free without the point", gap_free, "1234567", "12,34567"},
  };
  for (const Case& c : cases) EXPECT_EQ(edit_numeric(c.edit, c.data, false).text, c.text) << c.name;
}

TEST(NumericEdit, MinusMarks) {
  // "012R" is -122. The mark takes the place of the floating minus, so a mark of two bytes makes
  // the text one byte longer than "-" would.
  NumericEdit edit;
  edit.flags = Z | S;
  edit.decimals = 0;
  edit.minus_option = 1;
  EXPECT_EQ(edit_numeric(edit, "012R", false).text, " \x81\xA2" "122");
  edit.minus_option = 2;
  EXPECT_EQ(edit_numeric(edit, "012R", false).text, " \x81\xA3" "122");
  // An EUC session gives the marks in its own code.
  edit.minus_marks[1] = "\xA2\xA3";
  EXPECT_EQ(edit_numeric(edit, "012R", false).text, " \xA2\xA3" "122");
  edit.minus_option = 255;
  edit.minus_text = "(-)";
  EXPECT_EQ(edit_numeric(edit, "012R", false).text, " (-)122");
  EXPECT_EQ(edit_numeric(edit, "0122", false).text, "  122") << "no mark for a positive value";
  // An option without a mark of its own falls back to the plain minus.
  edit.minus_option = 7;
  EXPECT_EQ(edit_numeric(edit, "012R", false).text, " -122");
  // With currency only the sign of the currency layout is replaced; a CR stays.
  edit.flags = Z | C | S;
  // The currency is set to "-" so that a replacement of the wrong character would be seen. In "
  // m-122" the "m" stands for the sign and the "-" is the currency.
  edit.currency = "-";
  edit.minus_option = 255;
  edit.minus_text = "m";
  EXPECT_EQ(edit_numeric(edit, "012R", false).text, " m-122");
  edit.flags = Z | C | S | kEditCredit;
  EXPECT_EQ(edit_numeric(edit, "012R", false).text, " -122CR");
  // The replacement text can be longer than the digits, so the bound has to count its 20 bytes as
  // well.
  edit.minus_text = std::string(20, 'm');
  edit.flags = Z | C | S;
  EXPECT_LE(edit_numeric(edit, "012R", false).text.size(), max_edit_length(edit, 4));
}

TEST(NumericEdit, EditPictures) {
  // A floating sign or currency adds one place in front of the digits: four integer digits give
  // "----9", five characters. A sign at the end is added after the digits, and the layouts
  // suppress within each part, as in "Z9/Z9/ZZZ9".
  struct Case {
    uint16_t flags;
    uint8_t decimals;
    const char* picture;
  } cases[] = {
      {Z, 2, "ZZZ9.99"},
      {Z | kEditSuppressAll, 2, "ZZZZ.ZZ"},
      {Z | kEditThousands | kEditCheckProtect, 0, "*,**9"},
      {Z | C, 2, "$$$$9.99"},
      {Z | S, 2, "----9.99"},
      {Z | S | kEditPlus, 2, "++++9.99"},
      {Z | S | kEditTrailingSign, 2, "ZZZ9.99-"},
      {Z | S | kEditCredit, 2, "ZZZ9.99CR"},
      {Z | S | kEditDebit, 0, "ZZZ9DB"},
      {Z | S | kEditLeadingSign, 0, "-ZZZ9"},
      {0, 2, "9999.99"},
      {kEditGroup | Z, 0, "Z/ZZ9"},
      {kEditLayout222 | Z, 0, "Z9/Z9/Z9"},
      {kEditLayout422 | Z, 0, "ZZZ9/Z9/Z9"},
      {kEditLayout224 | Z, 0, "Z9/Z9/ZZZ9"},
  };
  for (const Case& c : cases) {
    NumericEdit edit;
    edit.flags = c.flags;
    edit.decimals = c.decimals;
    edit.currency = "$";
    // The fixed layouts need their full digit count, 4+2+2 or 2+2+4 = 8 and 2+2+2 = 6. The other
    // cases have four integer digits plus their decimals.
    const size_t digits = (c.flags & (kEditLayout422 | kEditLayout224)) ? 8 : (c.flags & kEditLayout222) ? 6 : 4 + c.decimals;
    EXPECT_EQ(edit_picture(edit, digits), c.picture) << c.picture;
  }
}

}  // namespace
}  // namespace formengine
