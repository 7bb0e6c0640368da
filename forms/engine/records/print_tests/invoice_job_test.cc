// An invoice through printapi, printed in a session of country 1 (a Linux
// machine's defaults: LANG=C.UTF-8, no COBPLAT_COUNTRY) and of country 81:
// a Shift-JIS heading, a text field of 10 columns given 30 characters,
// edited amounts with a minus option. The words are read back with
// pdftotext -bbox, the cells of the XLSX book with an XML parse.
#include "forms/engine/records/print_tests/print_job_fixture.h"
#include "forms/engine/records/print_tests/word_pixels.h"

namespace {

using form_model_testing::FileField;
using form_model_testing::FormFileBuilder;
using print_testing::PrintJob;
using print_testing::word_pixels;
using print_testing::WordPixels;

// A numeric field's 32-byte attribute record: edit flags (word 8),
// decimal places (byte 11), the minus option (byte 24, read with edit
// flag 0x1000) with its text (byte 26 bytes from 28), the colour of its
// characters (byte 6) and of negative values (byte 25; both with bit 7 a
// colour code in the low six bits).
std::vector<uint8_t> numeric_record(uint16_t flags, uint8_t decimals, uint8_t minus, const std::string& text = "",
                                    uint8_t colour = 0, uint8_t sign_colour = 0) {
  std::vector<uint8_t> r(32, 0);
  r[6] = colour;
  r[8] = static_cast<uint8_t>(flags >> 8), r[9] = static_cast<uint8_t>(flags);
  r[11] = decimals;
  r[24] = minus;
  r[25] = sign_colour;
  r[26] = static_cast<uint8_t>(text.size());
  std::copy(text.begin(), text.end(), r.begin() + 28);
  return r;
}

// A text field's 24-byte attribute record with its byte 14 (bit 0 the
// first underline kind, bit 1 the second, bit 6 italic).
std::vector<uint8_t> text_record(uint8_t byte14) {
  std::vector<uint8_t> r(24, 0);
  r[14] = byte14;
  return r;
}

// Colour codes of the standard colours blue and red; byte 14's bits.
constexpr uint8_t kBlue = 0x80 | 15, kRed = 0x80 | 8;
constexpr uint8_t kFirstUnderline = 0x01, kItalic = 0x40;
// Bit 8 of the word at 12 makes a field bold.
constexpr uint16_t kBoldWord = 0x0100;

constexpr uint16_t kZeroSuppressed = 0x8000, kThousands = 0x4000, kSigned = 0x1000;

// 株式会社テスト 御中 in Shift-JIS.
const std::string kHeading = "\x8a\x94\x8e\xae\x89\xef\x8e\xd0\x83\x65\x83\x58\x83\x67 \x8c\xe4\x92\x86";

class InvoiceJob : public PrintJob, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    PrintJob::SetUp();
    FormFileBuilder f(0x8C, true, 66, 136);
    const uint16_t amount_flags = kZeroSuppressed | kThousands | kSigned;
    f.field({.name = "HEAD", .type = 0x22, .line = 0, .column = 10, .width = 24, .length = 24})
        .field({.name = "ITEM", .type = 0x22, .line = 0, .column = 2, .width = 10, .length = 30})
        .field({.name = "AMOUNT", .type = 0x21, .line = 0, .column = 39, .width = 13, .length = 9,
                .record_offset = 30, .record = numeric_record(amount_flags, 2, 1, "", kBlue, kRed)})
        .field({.name = "SUM", .type = 0x21, .line = 0, .column = 39, .width = 13, .length = 9,
                .record = numeric_record(amount_flags, 0, 255, "CR")})
        .field({.name = "NOTE", .type = 0x23, .line = 0, .column = 2, .width = 10, .length = 30})
        .field({.name = "PLAIN", .type = 0x22, .line = 0, .column = 2, .width = 10, .length = 8})
        .field({.name = "BOLD", .type = 0x22, .line = 0, .column = 14, .width = 10, .length = 8, .record_offset = 8,
                .size_word = kBoldWord, .record = text_record(0)})
        .field({.name = "UNDER", .type = 0x22, .line = 0, .column = 26, .width = 10, .length = 8, .record_offset = 16,
                .record = text_record(kFirstUnderline)})
        .field({.name = "SLANT", .type = 0x22, .line = 0, .column = 38, .width = 10, .length = 8, .record_offset = 24,
                .record = text_record(kItalic)});
    f.group({.name = "HEAD", .record = true, .start = 1, .height = 2, .fields = {0}});
    f.group({.name = "DETAIL", .record = true, .flags = 1, .spacing = 1, .height = 1, .fields = {1, 2}});
    f.group({.name = "TOTAL", .record = true, .flags = 1, .spacing = 1, .height = 1, .fields = {3}});
    f.group({.name = "REMARK", .record = true, .flags = 1, .spacing = 1, .height = 1, .fields = {4}});
    f.group({.name = "STYLED", .record = true, .flags = 1, .spacing = 1, .height = 1, .fields = {5, 6, 7, 8}});
    ASSERT_GE(f.write(dir_.file("forms/BILL.pmd")), 0);
  }
  bool japan() const { return std::string(GetParam()) == "81"; }

  // The invoice's records: the heading, three details, the total.
  void print(const std::string& out, const std::string& more = "") {
    const intptr_t job = ZelpOpen(&open_, &ctl_, info(out, more).c_str(), nullptr);
    ASSERT_NE(job, -1) << status();
    std::string heading = kHeading;
    heading.resize(24, ' ');
    ASSERT_EQ(write(job, "  ", "HEAD", "    ", heading, "BILL"), 0) << status();
    for (const std::string& detail : {pad("APPLE", 30) + "000012345", pad("PEAR", 30) + "00038230P",
                                      pad("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", 30) + "000000300"}) {
      // A field that does not fit is the write's warning: -1 and its status.
      const int32_t result = write(job, "PW", "DETAIL", "A001", detail, "BILL");
      statuses_.push_back(status());
      ASSERT_EQ(result, status() == "00" ? 0 : -1) << status();
    }
    ASSERT_EQ(write(job, "PW", "TOTAL", "A001", "00003703U", "BILL"), 0) << status();
    ASSERT_EQ(ZelpClose(job, &ctl_), 0) << status();
  }
  static std::string pad(std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
  }
  // The column (from 0, 1/10 inch) where a word of half-width glyphs starts.
  static double column(const Word& w) { return (w.x * 100 - 1417 - (720 - 525) / 2.0) / 720; }

  // Country 1 is what a Linux machine gives without settings.
  testing_support::ScopedEnv country_{"COBPLAT_COUNTRY", GetParam() == std::string("1") ? nullptr : GetParam()};
  testing_support::ScopedEnv lang_{"LANG", "C.UTF-8"};
  testing_support::ScopedEnv all_{"LC_ALL", nullptr};
  testing_support::ScopedEnv ctype_{"LC_CTYPE", nullptr};
  std::vector<std::string> statuses_;
};

TEST_P(InvoiceJob, PdfWords) {
  ASSERT_NO_FATAL_FAILURE(print("bill.pdf"));
  const std::string lines = words("bill.pdf");
  SCOPED_TRACE(lines);
  // Blank positions print as blanks: no half of a double-byte blank.
  EXPECT_EQ(lines.find('@'), std::string::npos);
  EXPECT_EQ(lines.find('?'), std::string::npos);
  // The heading's ideographs, each two columns wide.
  const Word company = word(lines, "株式会社テスト"), onchu = word(lines, "御中");
  ASSERT_EQ(company.page, 1);
  ASSERT_EQ(onchu.page, 1);
  EXPECT_NEAR((onchu.x - company.x) * 100, 15 * 720, 50);
  // Amounts end at their field's right edge (column 52): nine digits with
  // two decimal places, separators and a sign take 13 columns, without
  // decimal places but with a minus text of two characters too.
  EXPECT_NEAR(column(word(lines, "123.45")), 52 - 6, 0.1);
  EXPECT_NEAR(column(word(lines, "3.00")), 52 - 4, 0.1);
  EXPECT_NEAR(column(word(lines, "CR37,035")), 52 - 8, 0.1);
  // A credit shows the field's minus option: the white triangle; the
  // total its minus text.
  const Word credit = word(lines, "3,823.00"), mark = word(lines, "△");
  EXPECT_EQ(mark.page, 1);
  EXPECT_NEAR((credit.x - mark.x) * 100, 1440 - (1440 - 1050) / 2.0 + (720 - 525) / 2.0, 1);
  EXPECT_NEAR(column(credit), 52 - 8, 0.1);
}

// A text of 30 characters in a field of 10 columns: cut to the field by
// default, with a warning, shrunk into it, or replaced by substitutes as
// the printer information asks.
TEST_P(InvoiceJob, TextWithinItsField) {
  struct Case {
    const char* settings;
    const char* word;     // what the field shows
    double last_column;   // where its last glyph ends at the most
    const char* status;   // of the write of the long text
  } cases[] = {
      {"", "ABCDEFGHIJ", 12, "00"},
      {"OVERFLOWWARNING Y\n", "ABCDEFGHIJ", 12, "6D"},
      {"AREAOVERFLOW C\n", "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", 12, "6D"},
      {"AREAOVERFLOW S\n", "##########", 12, "6D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    statuses_.clear();
    ASSERT_NO_FATAL_FAILURE(print("text.pdf", c.settings));
    const std::string lines = words("text.pdf");
    const Word w = word(lines, c.word);
    EXPECT_EQ(w.page, 1) << lines;
    EXPECT_NEAR(column(w), 2, 0.1) << lines;
    const size_t end = lines.find("xMax=\"", lines.find(std::string(">") + c.word + "<") - 120);
    EXPECT_LE((std::stod(lines.substr(end + 6)) * 100 - 1417) / 720, c.last_column + 0.01) << lines;
    ASSERT_EQ(statuses_.size(), 3u);
    EXPECT_EQ(statuses_[2], c.status);
    EXPECT_EQ(statuses_[0], "00");
  }
}

// Fifteen full-width characters in a field of 10 columns: the five that
// fit, two columns each.
TEST_P(InvoiceJob, FullWidthTextWithinItsField) {
  const intptr_t job = ZelpOpen(&open_, &ctl_, info("note.pdf").c_str(), nullptr);
  ASSERT_NE(job, -1) << status();
  std::string note;
  for (const uint8_t cell : {0xA0, 0xA2, 0xA4, 0xA6, 0xA8, 0xA9, 0xAB, 0xAD, 0xAF, 0xB1, 0xB3, 0xB5, 0xB7, 0xB9, 0xBB})
    note += std::string{'\x82', static_cast<char>(cell)};
  ASSERT_EQ(write(job, "PW", "REMARK", "A001", note, "BILL"), 0) << status();
  ASSERT_EQ(ZelpClose(job, &ctl_), 0) << status();
  const std::string lines = words("note.pdf");
  const Word w = word(lines, "あいうえお");
  EXPECT_EQ(w.page, 1) << lines;
  EXPECT_NEAR((w.x * 100 - 1417) / 720, 2, 0.5) << lines;
  EXPECT_EQ(lines.find("か"), std::string::npos) << lines;
}

// A credit amount in the sign colour of its field (red), a debit in the
// field's own colour (blue), on the page as poppler draws it.
TEST_P(InvoiceJob, CreditInItsSignColour) {
  ASSERT_NO_FATAL_FAILURE(print("bill.pdf"));
  const std::string pixels = print_testing::page_pixels(dir_, dir_.file("bill.pdf"), "3,823.00 123.45 APPLE");
  SCOPED_TRACE(pixels);
  const WordPixels credit = word_pixels(pixels, "3,823.00"), debit = word_pixels(pixels, "123.45"),
                   text = word_pixels(pixels, "APPLE");
  EXPECT_GT(credit.red, 20);
  EXPECT_EQ(credit.blue, 0);
  EXPECT_GT(debit.blue, 20);
  EXPECT_EQ(debit.red, 0);
  EXPECT_GT(text.dark, 20);
  EXPECT_EQ(text.red + text.blue, 0);
}

// A bold field's text in the bold face (drawn heavier than the plain
// field's), an italic one's slanted, an underlined one with a line under
// it across its width, as poppler reads and draws the page.
TEST_P(InvoiceJob, BoldItalicAndUnderlinedFields) {
  const intptr_t job = ZelpOpen(&open_, &ctl_, info("styled.pdf").c_str(), nullptr);
  ASSERT_NE(job, -1) << status();
  ASSERT_EQ(write(job, "PW", "STYLED", "A001", "PLAIN   STRONG  LINED   SLANTED ", "BILL"), 0) << status();
  ASSERT_EQ(ZelpClose(job, &ctl_), 0) << status();
  const std::string pixels = print_testing::page_pixels(dir_, dir_.file("styled.pdf"), "PLAIN STRONG LINED SLANTED");
  SCOPED_TRACE(pixels);
  const WordPixels plain = word_pixels(pixels, "PLAIN"), bold = word_pixels(pixels, "STRONG"),
                   lined = word_pixels(pixels, "LINED"), slanted = word_pixels(pixels, "SLANTED");
  ASSERT_GT(plain.density, 1);
  EXPECT_GT(bold.density, 1.8 * plain.density);
  EXPECT_LT(slanted.density, 1.3 * plain.density);
  EXPECT_GT(lined.longest_row, 0.9);
  for (const WordPixels& p : {plain, bold, slanted}) EXPECT_LT(p.longest_row, 0.5);
  EXPECT_NE(pixels.find("slanted 1\n"), std::string::npos);
}

// With record control first (RECCNTLPRIOR Y) a record field's underline is
// record control's to draw: the field's own underline is not drawn.
TEST_P(InvoiceJob, RecordControlFirstLeavesOutTheFieldsUnderline) {
  const intptr_t job = ZelpOpen(&open_, &ctl_, info("controlled.pdf", "RECCNTLPRIOR Y\n").c_str(), nullptr);
  ASSERT_NE(job, -1) << status();
  ASSERT_EQ(write(job, "PW", "STYLED", "A001", "PLAIN   STRONG  LINED   SLANTED ", "BILL"), 0) << status();
  ASSERT_EQ(ZelpClose(job, &ctl_), 0) << status();
  const std::string pixels = print_testing::page_pixels(dir_, dir_.file("controlled.pdf"), "LINED STRONG");
  EXPECT_LT(word_pixels(pixels, "LINED").longest_row, 0.5) << pixels;
  EXPECT_GT(word_pixels(pixels, "STRONG").density, 8) << pixels;
}

// Every cell's text of a book, from its sheet XML and shared strings.
constexpr const char* kCellTexts = R"(import sys, zipfile, re
import xml.etree.ElementTree as ET
ns = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
z = zipfile.ZipFile(sys.argv[1])
shared = []
if 'xl/sharedStrings.xml' in z.namelist():
    shared = [''.join(t.text or '' for t in si.iter(ns + 't')) for si in ET.fromstring(z.read('xl/sharedStrings.xml'))]
for name in sorted(n for n in z.namelist() if re.match(r'xl/worksheets/sheet\d+\.xml$', n)):
    for c in ET.fromstring(z.read(name)).iter(ns + 'c'):
        v = c.find(ns + 'v')
        inline = c.find(ns + 'is')
        if inline is not None: print(''.join(t.text or '' for t in inline.iter(ns + 't')))
        elif v is not None: print(shared[int(v.text)] if c.get('t') == 's' else v.text)
)";

// The book's cells hold the invoice's texts as Unicode: the heading's
// ideographs, not its Shift-JIS bytes taken for UTF-16 units.
TEST_P(InvoiceJob, XlsxCells) {
  std::ofstream(dir_.file("book.env")) << "cells=1\n";
  const std::string path = dir_.file("book.ini");
  std::ofstream(path) << "STREAM XLSX\nSTREAMENV " << dir_.file("book.env") << "\nSTREAMFILE " << dir_.file("bill.xlsx")
                      << "\nMEDCNT 4\nMEDDIR " << dir_.file("forms") << "\nMEDSUF pmd\n";
  const intptr_t job = ZelpOpen(&open_, &ctl_, path.c_str(), nullptr);
  ASSERT_NE(job, -1) << status();
  std::string heading = kHeading;
  heading.resize(24, ' ');
  ASSERT_EQ(write(job, "  ", "HEAD", "    ", heading, "BILL"), 0) << status();
  ASSERT_EQ(write(job, "PW", "DETAIL", "A001", pad("APPLE", 30) + "000012345", "BILL"), 0) << status();
  ASSERT_EQ(ZelpClose(job, &ctl_), 0) << status();
  std::ofstream(dir_.file("cells.py")) << kCellTexts;
  const std::string cells = run("/usr/bin/python3 -S '" + dir_.file("cells.py") + "' '" + dir_.file("bill.xlsx") + "'");
  // The heading's full-width and half-width runs.
  EXPECT_NE(cells.find("株式会社テスト\n 御中\n"), std::string::npos) << cells;
  EXPECT_NE(cells.find("APPLE\n"), std::string::npos) << cells;
  // The amount's leading blanks: in Japan pairs of them are ideographic
  // spaces, in a country without a double-byte blank they stay blanks.
  EXPECT_NE(cells.find(japan() ? "\n\u3000\u3000\u3000 123.45\n" : "\n       123.45\n"), std::string::npos) << cells;
}

// Every cell's text of a book with its font: bold (b), italic (i),
// underline (u) and colour, a line a cell.
constexpr const char* kCellFonts = R"py(import sys, zipfile, re
import xml.etree.ElementTree as ET
ns = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
z = zipfile.ZipFile(sys.argv[1])
styles = ET.fromstring(z.read('xl/styles.xml'))
fonts = list(styles.find(ns + 'fonts'))
formats = list(styles.find(ns + 'cellXfs'))
shared = []
if 'xl/sharedStrings.xml' in z.namelist():
    shared = [''.join(t.text or '' for t in si.iter(ns + 't')) for si in ET.fromstring(z.read('xl/sharedStrings.xml'))]
for name in sorted(n for n in z.namelist() if re.match(r'xl/worksheets/sheet\d+\.xml$', n)):
    for c in ET.fromstring(z.read(name)).iter(ns + 'c'):
        v, inline = c.find(ns + 'v'), c.find(ns + 'is')
        if inline is not None: text = ''.join(t.text or '' for t in inline.iter(ns + 't'))
        elif v is not None: text = shared[int(v.text)] if c.get('t') == 's' else v.text
        else: continue
        font = fonts[int(formats[int(c.get('s', '0'))].get('fontId', '0'))]
        colour = font.find(ns + 'color')
        print(text.strip(), ''.join(k for k in 'biu' if font.find(ns + k) is not None) or '-',
              colour.get('rgb', '-') if colour is not None else '-')
)py";

// The book's cells have the fonts of their fields: a credit in the sign
// colour (red), the bold, underlined and italic fields in bold, underlined
// and italic fonts.
TEST_P(InvoiceJob, XlsxFontsOfTheFields) {
  std::ofstream(dir_.file("book.env")) << "cells=1\n";
  const std::string path = dir_.file("book.ini");
  std::ofstream(path) << "STREAM XLSX\nSTREAMENV " << dir_.file("book.env") << "\nSTREAMFILE " << dir_.file("fonts.xlsx")
                      << "\nMEDCNT 4\nMEDDIR " << dir_.file("forms") << "\nMEDSUF pmd\n";
  const intptr_t job = ZelpOpen(&open_, &ctl_, path.c_str(), nullptr);
  ASSERT_NE(job, -1) << status();
  ASSERT_EQ(write(job, "  ", "HEAD", "    ", pad("HEAD", 24), "BILL"), 0) << status();
  ASSERT_EQ(write(job, "PW", "DETAIL", "A001", pad("PEAR", 30) + "00038230P", "BILL"), 0) << status();
  ASSERT_EQ(write(job, "PW", "STYLED", "A001", "PLAIN   STRONG  LINED   SLANTED ", "BILL"), 0) << status();
  ASSERT_EQ(ZelpClose(job, &ctl_), 0) << status();
  std::ofstream(dir_.file("fonts.py")) << kCellFonts;
  const std::string cells = run("/usr/bin/python3 -S '" + dir_.file("fonts.py") + "' '" + dir_.file("fonts.xlsx") + "'");
  for (const char* cell : {"\nPEAR - -\n", "3,823.00 - FFFF0000\n", "\nPLAIN - -\n", "\nSTRONG b -\n",
                           "\nLINED u -\n", "\nSLANTED i -\n"})
    EXPECT_NE(("\n" + cells).find(cell), std::string::npos) << cell << "\n" << cells;
}

INSTANTIATE_TEST_SUITE_P(Countries, InvoiceJob, ::testing::Values("1", "81"),
                         [](const auto& info) { return std::string("Country") + info.param; });

}  // namespace
