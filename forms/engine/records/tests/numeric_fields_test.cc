// Numeric fields of a loaded form print their values edited by the item's
// edit attributes: the edit flags (word 118), the decimal places (byte
// 117), the currency sign (212) and the special character (208) that is a
// digit layout's separator or the field's own decimal point. Each case is
// one write of its own field, one below the other, read back from the PDF;
// the cases a COBOL PICTURE can express are checked against GnuCOBOL.
#include <cstring>
#include <fstream>
#include <sstream>

#include "forms/engine/editing/field_value.h"
#include "forms/engine/records/tests/records_fixture.h"
#include "testing/local_processes.h"

namespace records_testing {
namespace {

using formengine::form_model::PMedTextTail;
namespace fe = formengine;

constexpr uint16_t Z = fe::kEditSuppress, S = fe::kEditSign, C = fe::kEditCurrency, T = fe::kEditThousands;

struct EditCase {
  const char* picture;   // the COBOL PICTURE of the same editing
  uint16_t flags;
  int integer, decimals;
  const char* value;     // the literal the COBOL program moves
  const char* data;      // the field's zoned data for it
};

const EditCase kCases[] = {
    {"Z,ZZZ,ZZ9", Z | T, 7, 0, "1234567", "1234567"},
    {"ZZZ9.99-", Z | S | fe::kEditTrailingSign, 4, 2, "-12.34", "00123T"},
    {"$$,$$9.99CR", Z | C | T | S | fe::kEditCredit, 4, 2, "-1234.56", "12345V"},
    {"$$,$$9.99CR", Z | C | T | S | fe::kEditCredit, 4, 2, "7.5", "000750"},
    {"**,**9.99", Z | T | fe::kEditCheckProtect, 5, 2, "12.34", "0001234"},
    {"----9.99", Z | S, 4, 2, "-0.05", "00000U"},
    {"+ZZZ9.99", Z | S | fe::kEditLeadingSign | fe::kEditPlus, 4, 2, "5", "000500"},
    {"ZZZ9.99DB", Z | S | fe::kEditDebit, 4, 2, "-1", "00010P"},
    {"9999.99 BLANK WHEN ZERO", fe::kEditZeroBlank, 4, 2, "0", "000000"},
    {"ZZZZ.ZZ", Z | fe::kEditSuppressAll, 4, 2, "0.05", "000005"},
};
constexpr size_t kCount = std::size(kCases);

// The words of each line of the page, joined by one blank, by line.
std::vector<std::string> printed_lines(const std::vector<Word>& all) {
  std::vector<std::pair<double, std::string>> lines;
  for (const Word& w : all) {
    if (!lines.empty() && std::abs(lines.back().first - w.y_min) < 2) lines.back().second += " " + w.text;
    else lines.emplace_back(w.y_min, w.text);
  }
  std::vector<std::string> out;
  for (const auto& line : lines) out.push_back(line.second);
  return out;
}

// Runs of blanks as one blank, without blanks at the ends.
std::string squeezed(const std::string& text) {
  std::istringstream in(text);
  std::string out;
  for (std::string word; in >> word;) out += (out.empty() ? "" : " ") + word;
  return out;
}

class NumericFields : public RecordsSession {
 protected:
  void SetUp() override {
    RecordsSession::SetUp();
    FormFileBuilder f = plain_form();
    // Fields of 20 columns: the widest value, a date edited by a picture
    // of 18 characters, fits.
    for (uint16_t i = 0; i < kCount; ++i)
      f.field({.name = std::string(1, static_cast<char>('A' + i)), .type = 0x22, .line = static_cast<uint16_t>(2 + 2 * i),
               .column = 4, .width = 20, .length = 8});
    form("F", f);
    open_job();
    ASSERT_EQ(write("  ", record_name("A"), "F", "    ", "        "), 0) << status();
  }
  // A record name as the session takes it; UCS-2 sessions take UCS-2 names.
  virtual std::string record_name(const char* name) const { return name; }
  // A write of field `name` as a numeric field of `data`, its item's edit
  // attributes as `change` leaves them.
  template <typename Change>
  void write_numeric(const char* name, const std::string& data, Change change) {
    formengine::form_model::PMedItem* item = field_item(name);
    ASSERT_NE(item, nullptr);
    item->text.sub_kind = static_cast<uint8_t>(fe::kFieldNumeric);
    item->head.length = static_cast<uint16_t>(data.size());
    change(item->text);
    ASSERT_EQ(write("  ", record_name(name), "F", "    ", data), 0) << status();
  }
};

// GnuCOBOL's text of each case: its value moved to a signed item of the
// case's digits and on to the edited item.
std::vector<std::string> gnucobol_texts(const std::string& folder) {
  std::ostringstream source;
  source << "IDENTIFICATION DIVISION.\nPROGRAM-ID. EDITS.\nDATA DIVISION.\nWORKING-STORAGE SECTION.\n";
  for (size_t i = 0; i < kCount; ++i) {
    const EditCase& c = kCases[i];
    source << "01 S" << i << " PIC S9(" << c.integer << ")"
           << (c.decimals ? "V9(" + std::to_string(c.decimals) + ")" : "") << ".\n01 E" << i << " PIC " << c.picture
           << ".\n";
  }
  source << "PROCEDURE DIVISION.\n";
  for (size_t i = 0; i < kCount; ++i)
    source << "MOVE " << kCases[i].value << " TO S" << i << " MOVE S" << i << " TO E" << i << " DISPLAY \"[\" E" << i
           << " \"]\"\n";
  source << "STOP RUN.\n";
  std::ofstream(folder + "/edits.cob") << source.str();
  const std::string output =
      testing_support::command_output("cd '" + folder + "' && cobc -x -free -o edits edits.cob 2>&1 && ./edits");
  std::vector<std::string> texts;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') texts.push_back(line.substr(1, line.size() - 2));
  }
  return texts;
}

TEST_F(NumericFields, EditedAsGnuCobolEditsTheSamePicture) {
  for (size_t i = 0; i < kCount; ++i) {
    const EditCase& c = kCases[i];
    const std::string name(1, static_cast<char>('A' + i));
    write_numeric(name.c_str(), c.data, [&c](PMedTextTail& t) {
      t.attr_word118 = c.flags;
      t.attr117 = static_cast<uint8_t>(c.decimals);
      t.currency = '$';
      t.decimal_point = 0;
    });
  }
  finish();
  const std::vector<std::string> texts = gnucobol_texts(dir_.path().string());
  ASSERT_EQ(texts.size(), kCount);
  std::vector<std::string> expected;
  for (const std::string& text : texts)
    if (!squeezed(text).empty()) expected.push_back(squeezed(text));
  EXPECT_EQ(printed_lines(words()), expected);
}

// The special character is the separator of a digit layout, else the
// field's own decimal point; sign printing alone keeps the zeros and puts
// the minus in front; zoned data that is no number prints as it is.
TEST_F(NumericFields, SpecialCharacterDefaultSignAndUnusableData) {
  write_numeric("A", "20261229", [](PMedTextTail& t) {
    t.attr_word118 = fe::kEditLayout422 | Z;
    t.decimal_point = '-';
  });
  write_numeric("B", "001234", [](PMedTextTail& t) {
    t.attr_word118 = Z;
    t.attr117 = 2;
    t.decimal_point = ',';
  });
  write_numeric("C", "004R", [](PMedTextTail& t) { t.attr_word118 = S; });
  write_numeric("D", "12X4", [](PMedTextTail& t) { t.attr_word118 = Z | S; });
  finish();
  EXPECT_EQ(printed_lines(words()), (std::vector<std::string>{"2026-12-29", "12,34", "-0042", "12X4"}));
}

// A picture field edits its date by the definition's picture; a day that
// is not in its month prints nothing; a field without its picture text
// prints as a number.
TEST_F(NumericFields, PictureFieldsEditTheirDate) {
  static const char kPicture[] = "MMM DD, YYYY (WWW)";
  auto picture = [](PMedTextTail& t) {
    t.attr114 |= 0x80;
    t.attr_word118 = 0;
    t.definition_text = kPicture;
    t.definition_text_length = static_cast<uint16_t>(std::strlen(kPicture));
  };
  write_numeric("A", "20261229", picture);
  write_numeric("B", "20260230", picture);
  write_numeric("C", "20261231", [&picture](PMedTextTail& t) {
    picture(t);
    t.definition_text_length = 0;
  });
  finish();
  EXPECT_EQ(printed_lines(words()), (std::vector<std::string>{"Dec 29, 2026 (Tue)", "20261231"}));
}

// In a session of UCS-2 data (little-endian here) a numeric field's data
// is edited as its digits are, and printed as UCS-2 again.
class NumericFieldsOfUnicodeData : public NumericFields {
 protected:
  void SetUp() override {
    openblk_.head[0] = 16;
    openblk_.head[2] = 1;
    NumericFields::SetUp();
  }
  std::string record_name(const char* name) const override {
    std::string padded(name);
    padded.resize(4, ' ');
    std::string out;
    for (char c : padded) out += std::string{c, '\0'};
    return out;
  }
};

TEST_F(NumericFieldsOfUnicodeData, EditedAsTheirDigits) {
  std::string data;
  for (char c : std::string("12345V")) data += std::string{c, '\0'};
  write_numeric("A", data, [](PMedTextTail& t) {
    t.attr_word118 = Z | T | S | fe::kEditTrailingSign;
    t.attr117 = 2;
  });
  finish();
  EXPECT_EQ(printed_lines(words()), (std::vector<std::string>{"1,234.56-"}));
}

}  // namespace
}  // namespace records_testing
