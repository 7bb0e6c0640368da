// Line text output of GDI print files: the advances and the x each record
// leaves, print columns, described records drawn run by run with their
// character attributes, and the walk's failures; checked on the file state
// and in the printed document.
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <random>
#include <string_view>

#include "print/files/gdi/described_record/described_record.h"
#include "print/files/gdi/tests/gdi_write_fixture.h"
#include "testing/read_file.h"

namespace {

using namespace gdi_testing;
using testing_support::ScopedEnv;

CHARACTER_ATTRIBUTE_ENTRY ank(int16_t size, uint16_t pitch, int16_t font = 1) {
  return {2, 0, {0, 0}, size, pitch, font, 0, 0, 0};
}
CHARACTER_ATTRIBUTE_ENTRY national(int16_t size, uint16_t pitch, int16_t font = 1) {
  return {1, 0, {0, 0}, size, pitch, font, 0, 0, 0};
}

// A record's description as compiled code lays it out (addresses, format
// level below 48): a root group and its printable items in order.
struct Description {
  std::deque<PRINT_ITEM_DESCRIPTOR> nodes;
  std::deque<CHARACTER_ATTRIBUTE_ENTRY> attributes;
  std::deque<std::vector<uintptr_t>> tables;

  PRINT_ITEM_DESCRIPTOR* root(uint32_t length) {
    nodes.push_back({});
    nodes.back().occurrences = 1;
    nodes.back().offset = 100;  // the record's own offset: items count from it
    nodes.back().length = length;
    return &nodes.back();
  }
  PRINT_ITEM_DESCRIPTOR* item(PRINT_ITEM_DESCRIPTOR* parent, uint32_t offset, uint32_t length,
                              std::vector<CHARACTER_ATTRIBUTE_ENTRY> entries, uint16_t column = 0,
                              uint16_t pitch = 0) {
    nodes.push_back({});
    PRINT_ITEM_DESCRIPTOR* n = &nodes.back();
    n->parent = reinterpret_cast<uintptr_t>(parent);
    n->flags = PRINT_ITEM_PRINTABLE;
    n->occurrences = 1;
    n->offset = 100 + offset;
    n->length = length;
    n->print_column = column;
    n->column_pitch = pitch;
    n->largest_index = static_cast<uint32_t>(entries.size());
    tables.emplace_back();
    for (const auto& e : entries) {
      attributes.push_back(e);
      tables.back().push_back(reinterpret_cast<uintptr_t>(&attributes.back()));
    }
    n->attribute_table = reinterpret_cast<uintptr_t>(tables.back().data());
    // Children in order: the new node is the last child.
    if (parent->first_child == 0) {
      parent->first_child = reinterpret_cast<uintptr_t>(n);
    } else {
      auto* last = reinterpret_cast<PRINT_ITEM_DESCRIPTOR*>(parent->first_child);
      while (last->next_sibling != 0) last = reinterpret_cast<PRINT_ITEM_DESCRIPTOR*>(last->next_sibling);
      last->next_sibling = reinterpret_cast<uintptr_t>(n);
    }
    return n;
  }
};

class LineTextTest : public GdiWriteTest {
 protected:
  // The record is described: its data, the tree and the longest described
  // record (the description's print attributes).
  void* write_described(PrintFile& file, const std::string& data, const PRINT_ITEM_DESCRIPTOR* root, uint32_t items,
                        uint8_t advancing = kAfter | kLines, uint16_t count = 1) {
    PrintFileExtension& e = file.storage.extension;
    e.layout_flags = PRINT_DESCRIBED_RECORD;
    record_ = data;
    e.described_data = record_.data();
    e.described_length = static_cast<uint32_t>(record_.size());
    e.root_descriptor = root;
    e.printable_count = items;
    FileDescriptionBlock& d = file.compiled.description;
    d.key_table = static_cast<uint16_t>(offsetof(DescriptionWithLiteral, literal) + 1000);
    uint32_t longest = 200;
    std::memcpy(file.compiled.literal + 1000 + 40, &longest, sizeof longest);
    area_.format_level = 47;  // descriptor references are addresses
    FileControlBlock* b = file.block();
    b->statement_code = FILE_WRITE;
    b->phrase_flags = advancing;
    std::memcpy(&b->start_key_length, &count, sizeof count);
    return QTR5PGDI_ywrotsqa(&area_, b);
  }
  std::string record_;
};

TEST_F(LineTextTest, PlainRecordsAdvanceByTheirPitchInBothModels) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  for (const char* model : {"TYPE1", "TYPE0"}) {
    SCOPED_TRACE(model);
    ScopedEnv position("@ZEV_PrintTextPosition", model);
    PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha");
    ASSERT_TRUE(open_on_alpha(file));
    printfiles::GdiFileState* s = state(file);
    int32_t rh = s->dpi_x;
    write(file, "", kAfter | kLines, 1);
    EXPECT_FALSE(s->page_flags & PAGE_FLAG_STARTED) << "an empty record starts no page";
    EXPECT_EQ(s->page_state->pages_started, 0);
    write(file, "0123456789", kAfter | kLines, 1);
    EXPECT_EQ(s->x, rh);
    EXPECT_EQ(s->page_state->pages_started, 1);
    if (std::string(model) == "TYPE0") {
      // Eight lines per inch: characters at 13.33 per inch, x still a tenth
      // of an inch per character.
      s->write_flags |= WRITE_EIGHT_LPI;
      write(file, "0123456789", kAfter | kLines, 1);
      EXPECT_EQ(s->x, rh);
      uint32_t sum = 0;
      for (int i = 0; i < 10; ++i) sum += s->advance_widths[i];
      EXPECT_EQ(sum, static_cast<uint32_t>(10u * 720000u / 1333u * static_cast<uint32_t>(rh) / 7200u));
    }
    EXPECT_TRUE(status_reports().empty());
    EXPECT_EQ(close({&file}), 0);
    std::string pdf = document();
    ASSERT_FALSE(pdf.empty());
    std::vector<PdfWord> lines = pdf_words(pdf);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const PdfWord& w) { return w.text == "0123456789"; }));
    std::remove(pdf.c_str());
  }
}

TEST_F(LineTextTest, PrintColumnsPlaceItemsOnTheGridOfTheirPitch) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  for (const char* model : {"TYPE0", "TYPE1"}) {
    SCOPED_TRACE(model);
    ScopedEnv position("@ZEV_PrintTextPosition", model);
    PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha");
    ASSERT_TRUE(open_on_alpha(file));
    Description d;
    PRINT_ITEM_DESCRIPTOR* root = d.root(60);
    d.item(root, 0, 5, {ank(0, 1000)}, 1, 1000);
    d.item(root, 5, 5, {ank(0, 1000)}, 41, 1000);
    d.item(root, 10, 4, {ank(0, 1700)}, 0, 0);
    write_described(file, "FIRSTSECONDPITC", root, 3);
    EXPECT_TRUE(status_reports().empty());
    int32_t rh = state(file)->dpi_x;
    int32_t margin = state(file)->physical_offset_x;
    EXPECT_EQ(close({&file}), 0);
    std::string pdf = document();
    ASSERT_FALSE(pdf.empty());
    std::vector<PdfWord> lines = pdf_words(pdf);
    // x from the printable area's left edge, the sheet's left margin in.
    auto at = [&](const std::string& text) {
      auto found = std::find_if(lines.begin(), lines.end(), [&](const PdfWord& w) { return w.text == text; });
      return found == lines.end() ? -1.0 : found->x_min * rh / 72.0 - margin;
    };
    EXPECT_NEAR(at("FIRST"), 0, 1);
    EXPECT_NEAR(at("SECONDPITC"), 4 * rh, 1) << pdf_text(pdf);
    std::remove(pdf.c_str());
  }
}

}  // namespace

namespace {

TEST_F(LineTextTest, AttributeRunsAreDrawnInTheFacesAndSizesTheyAskFor) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  pcb_->language_number = 0;  // Japanese faces, not Courier New alone
  PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha");
  ASSERT_TRUE(open_on_alpha(file));
  Description d;
  PRINT_ITEM_DESCRIPTOR* root = d.root(40);
  d.item(root, 0, 3, {ank(100, 0, 1)});
  d.item(root, 3, 4, {national(120, 0, 1)});
  d.item(root, 7, 3, {ank(120, 0, 3)});
  printfiles::GdiFileState* s = state(file);
  int32_t rh = s->dpi_x;
  write_described(file, "ABC\x93\xFA\x96\x7BXYZ", root, 3);
  EXPECT_TRUE(status_reports().empty());
  // 10 points: 7.2 characters per inch; 12 points: 6 per inch, a national
  // character (two bytes) as wide as one ANK character of its size.
  int32_t expected = 3 * 720000 / 720 * rh / 7200 + 2 * 720000 / 600 * rh / 7200 + 3 * 720000 / 600 * rh / 7200;
  EXPECT_NEAR(s->x, expected, 2);
  EXPECT_EQ(close({&file}), 0);
  std::string pdf = document();
  ASSERT_FALSE(pdf.empty());
  EXPECT_TRUE(pdf_sound(pdf));
  std::string text = pdf_text(pdf);
  EXPECT_NE(text.find("日本"), std::string::npos) << text;
  std::string fonts = pdf_fonts(pdf);
  EXPECT_NE(fonts.find("IPA"), std::string::npos) << fonts;
  // A document of text without an overlay is written by the text PDF
  // writer, not by cairo, unless the setting leaves every document to cairo
  // (the GDI print tests pass on both paths).
  const char* writer = std::getenv("COBPLAT_GDI_TEXT_WRITER");
  bool cairo_asked = writer != nullptr && std::string_view(writer) == "0";
  EXPECT_EQ(testing_support::read_file(pdf).find("(cairo ") != std::string::npos, cairo_asked);
}

// Runs whose fonts come from the font table, made and deleted run by run:
// each run is drawn in its own face's weight and slant, and the document
// holds the same fonts whichever writer made it.
TEST_F(LineTextTest, FontTableRunsKeepTheirOwnStyles) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  if (command_output("command -v pdftohtml").empty()) GTEST_SKIP() << "pdftohtml missing";
  const char* styles[] = {"B", "", "I", "BI", "", "B", ""};
  std::string table;
  for (int i = 0; i < 7; ++i) {
    table += "[FONT-00" + std::to_string(i + 1) + "]\nFontName=Courier New\n";
    if (*styles[i] != '\0') table += std::string("Style=") + styles[i] + "\n";
  }
  std::string fonts = information_file("fonts.ini", table);
  auto from_table = [](int16_t number) {
    CHARACTER_ATTRIBUTE_ENTRY e = ank(70, 0, number);  // ten characters an inch: 70 on the line
    e.flags = 0x80;
    return e;
  };
  // Each run's text with the bold and italic marks poppler reads from its font.
  auto runs = [](const std::string& pdf) {
    return command_output("pdftohtml -xml -i -stdout '" + pdf +
                          "' 2>/dev/null | grep '<text' | sed 's/<text [^>]*>//; s/<\\/text>//' | tr -d ' ' | grep '[A-Z]'");
  };
  // Items of nine bytes, ten apart.
  auto record = [](std::initializer_list<std::string> texts) {
    std::string r;
    for (const std::string& t : texts) r += (t + std::string(10, ' ')).substr(0, 10);
    return r;
  };
  std::string written[2];
  std::string embedded[2];
  for (int cairo = 0; cairo < 2; ++cairo) {
    SCOPED_TRACE(cairo ? "cairo" : "text writer");
    ScopedEnv writer("COBPLAT_GDI_TEXT_WRITER", cairo ? "0" : nullptr);
    PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha,,FONT(" + fonts + ")");
    ASSERT_TRUE(open_on_alpha(file));
    Description d;
    PRINT_ITEM_DESCRIPTOR* root = d.root(70);
    for (int i = 0; i < 7; ++i) d.item(root, static_cast<uint32_t>(10 * i), 9, {from_table(static_cast<int16_t>(i + 1))});
    write_described(file, record({"BOLD", "PLAIN", "ITALIC", "BOLDITALI", "PLAIN", "BOLD", "PLAIN"}), root, 7);
    Description three;
    PRINT_ITEM_DESCRIPTOR* line = three.root(30);
    for (int i = 0; i < 3; ++i) three.item(line, static_cast<uint32_t>(10 * i), 9, {from_table(static_cast<int16_t>(i + 1))});
    write_described(file, record({"BOLD", "PLAIN", "ITALIC"}), line, 3);
    EXPECT_TRUE(status_reports().empty());
    EXPECT_EQ(close({&file}), 0);
    std::string pdf = document();
    ASSERT_FALSE(pdf.empty());
    written[cairo] = runs(pdf);
    embedded[cairo] = command_output("pdffonts '" + pdf + "' | tail -n +3 | sed 's/^[A-Z]\\{6\\}+//' | cut -c1-37 | sort");
    std::remove(pdf.c_str());
  }
  EXPECT_EQ(written[1], "<b>BOLD</b>\nPLAIN\n<i>ITALIC</i>\n<i><b>BOLDITALI</b></i>\nPLAIN\n<b>BOLD</b>\nPLAIN\n"
                        "<b>BOLD</b>\nPLAIN\n<i>ITALIC</i>\n");
  EXPECT_EQ(written[0], written[1]);
  EXPECT_EQ(embedded[0], embedded[1]);
}

// A face without a bold file (the IPA faces behind ＭＳ 明朝 and ＭＳ ゴシック)
// is made bold by stroking its outlines too: text render mode 2 for the
// bold runs and only for them, whatever run comes before or after. A face
// with a bold file (Courier New) is drawn from it, filled only. The mode
// in force at each TJ of the page's content, in drawing order.
TEST_F(LineTextTest, MadeBoldStrokesTheBoldRunsOnly) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  const std::string mincho = "\x82\x6C\x82\x72 \x96\xBE\x92\xA9";              // ＭＳ 明朝 in Shift-JIS
  const std::string gothic = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";  // ＭＳ ゴシック
  const std::pair<std::string, const char*> faces[] = {
      {mincho, "B"}, {gothic, ""}, {gothic, "B"}, {"Courier New", "B"}, {mincho, ""}};
  std::string table;
  for (int i = 0; i < 5; ++i) {
    table += "[FONT-00" + std::to_string(i + 1) + "]\nFontName=" + faces[i].first + "\n";
    if (*faces[i].second != '\0') table += std::string("Style=") + faces[i].second + "\n";
  }
  std::string fonts = information_file("fonts.ini", table);
  auto from_table = [](int16_t number) {
    CHARACTER_ATTRIBUTE_ENTRY e = ank(70, 0, number);
    e.flags = 0x80;
    return e;
  };
  auto line = [&](Description& d, std::initializer_list<int16_t> numbers) {
    PRINT_ITEM_DESCRIPTOR* root = d.root(static_cast<uint32_t>(10 * numbers.size()));
    uint32_t at = 0;
    for (int16_t number : numbers) d.item(root, 10 * at++, 10, {from_table(number)});
    return root;
  };
  auto modes_at_each_tj = [](const std::string& pdf) {
    std::string plain = pdf + ".qdf";
    command_output("qpdf --qdf --object-streams=disable '" + pdf + "' '" + plain + "'");
    std::string text = testing_support::read_file(plain);
    std::remove(plain.c_str());
    std::vector<int> saved, modes;
    int mode = 0;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      std::string_view l(text.data() + start, end - start);
      if (l == "q") saved.push_back(mode);
      if (l == "Q" && !saved.empty()) mode = saved.back(), saved.pop_back();
      if (l.size() > 3 && l.substr(l.size() - 3) == " Tr") mode = std::atoi(std::string(l).c_str());
      if (!l.empty() && l[0] == '[' && l.substr(l.size() - 2) == "TJ") modes.push_back(mode);
    }
    return modes;
  };
  PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha,,FONT(" + fonts + ")");
  ASSERT_TRUE(open_on_alpha(file));
  Description each, three;
  write_described(file, std::string(50, 'W'), line(each, {1, 2, 3, 4, 5}), 5);
  write_described(file, std::string(30, 'W'), line(three, {1, 2, 3}), 3);
  EXPECT_TRUE(status_reports().empty());
  EXPECT_EQ(close({&file}), 0);
  std::string pdf = document();
  ASSERT_FALSE(pdf.empty());
  EXPECT_EQ(modes_at_each_tj(pdf), (std::vector<int>{2, 0, 2, 0, 0, 2, 0, 2}));
  std::remove(pdf.c_str());
}

TEST_F(LineTextTest, AnIndexOutsideTheAttributeTableFailsTheWriteWith97) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha");
  ASSERT_TRUE(open_on_alpha(file));
  Description d;
  PRINT_ITEM_DESCRIPTOR* root = d.root(10);
  PRINT_ITEM_DESCRIPTOR* item = d.item(root, 0, 3, {ank(100, 0), ank(120, 0)});
  int32_t index = 3;
  item->index_reference = reinterpret_cast<uintptr_t>(&index);
  write_described(file, "ABC", root, 1);
  ASSERT_EQ(status_reports().size(), 1u);
  EXPECT_EQ(status_reports()[0].result, 97);
  // The line was moved all the same.
  EXPECT_EQ(state(file)->line, 5u);
  EXPECT_EQ(close({&file}), 0);
}

}  // namespace

namespace {

// A mutation run: random advancing bytes, counts, channels and described
// records (offsets, lengths, occurrences, columns, pitches, indexes, cycles)
// through the WRITE, in both line models. Nothing may crash or read outside
// its blocks (the sanitizer build watches); the document stays readable.
TEST_F(LineTextTest, MutatedWritesAndDescriptionsLeaveASoundDocument) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  std::mt19937 random(45);
  for (const char* model : {"TYPE0", "TYPE1"}) {
    SCOPED_TRACE(model);
    ScopedEnv position("@ZEV_PrintTextPosition", model);
    PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha");
    ASSERT_TRUE(open_on_alpha(file, 64));
    auto pick = [&](uint32_t bound) { return static_cast<uint32_t>(random() % bound); };
    for (int round = 0; round < 400; ++round) {
      static constexpr uint8_t kKinds[] = {kAfter, kBefore, kPositioning, kNoOutput, kPositioning | kBefore};
      auto advancing = static_cast<uint8_t>(kKinds[pick(5)] | pick(8));
      if (pick(2) == 0) {
        std::string record(pick(70), 'A');
        for (char& c : record) c = static_cast<char>(0x20 + pick(0x60));
        file.storage.extension.layout_flags = 0;
        FileControlBlock* b = file.block();
        std::memcpy(b->record_area, record.data(), std::min<size_t>(record.size(), 64));
        b->record_length = static_cast<int32_t>(record.size());
        b->statement_code = FILE_WRITE;
        b->phrase_flags = advancing;
        auto count = static_cast<uint16_t>(pick(2) ? pick(5) : pick(65536));
        std::memcpy(&b->start_key_length, &count, sizeof count);
        if ((advancing & 7) == kChannel) b->key_of_reference = static_cast<uint8_t>(pick(20));
        QTR5PGDI_ywrotsqa(&area_, b);
        continue;
      }
      Description d;
      PRINT_ITEM_DESCRIPTOR* root = d.root(pick(80));
      std::vector<PRINT_ITEM_DESCRIPTOR*> nodes{root};
      int32_t index = static_cast<int32_t>(pick(4));
      for (uint32_t n = pick(8); n > 0; --n) {
        PRINT_ITEM_DESCRIPTOR* parent = nodes[pick(static_cast<uint32_t>(nodes.size()))];
        CHARACTER_ATTRIBUTE_ENTRY e = pick(2) ? ank(static_cast<int16_t>(pick(300)) - 1, static_cast<uint16_t>(pick(3000)))
                                              : national(static_cast<int16_t>(pick(300)) - 1, static_cast<uint16_t>(pick(3000)),
                                                         static_cast<int16_t>(pick(21)) - 1);
        e.half_width = static_cast<uint8_t>(pick(3));
        e.magnification = static_cast<uint8_t>(pick(5));
        e.rotation = pick(4) == 0 ? 90 : 0;
        PRINT_ITEM_DESCRIPTOR* item = d.item(parent, pick(90), pick(12), {e, e}, static_cast<uint16_t>(pick(100)),
                                             static_cast<uint16_t>(pick(3) == 0 ? 0 : pick(3000)));
        item->occurrences = 1 + pick(3);
        item->flags = static_cast<uint8_t>(pick(4) == 0 ? 0 : pick(4) == 0 ? 0xA0 : 0x80);
        if (pick(3) == 0) item->index_reference = reinterpret_cast<uintptr_t>(&index);
        nodes.push_back(item);
      }
      // A cycle, once the tree is built: the last node leads back to the root.
      if (pick(20) == 0 && nodes.size() > 1) nodes.back()->next_sibling = reinterpret_cast<uintptr_t>(root);
      std::string data(pick(64), 'D');
      write_described(file, data, root, pick(12), advancing, static_cast<uint16_t>(pick(4)));
    }
    status_reports().clear();
    EXPECT_EQ(close({&file}), 0);
    EXPECT_TRUE(status_reports().empty());
    std::string pdf = document();
    ASSERT_FALSE(pdf.empty());
    EXPECT_TRUE(pdf_sound(pdf));
    std::remove(pdf.c_str());
  }
}

}  // namespace

namespace {

TEST_F(LineTextTest, AUnicodeProgramDrawsUtf8LinesAndNationalItemsInEitherByteOrder) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  pcb_->language_number = 0;
  area_.code_set = CODE_SET_UNICODE;
  PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha");
  ASSERT_TRUE(open_on_alpha(file));
  write(file, "Gr\xC3\xBC\xC3\x9F" "e", kAfter | kLines, 1);  // "Grüße": five characters, seven bytes
  EXPECT_EQ(state(file)->x, 5 * state(file)->dpi_x / 10);
  for (uint8_t order : {uint8_t{0x20}, uint8_t{0}}) {
    area_.national_flags = order;
    Description d;
    PRINT_ITEM_DESCRIPTOR* root = d.root(10);
    d.item(root, 0, 4, {national(120, 0)});
    std::string big_endian = "\x65\xE5\x67\x2C";  // 日本
    std::string little_endian = "\xE5\x65\x2C\x67";
    write_described(file, order ? big_endian : little_endian, root, 1);
  }
  area_.national_flags = 0;
  EXPECT_TRUE(status_reports().empty());
  EXPECT_EQ(close({&file}), 0);
  std::vector<PdfWord> lines = pdf_words(document());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "Grüße");
  EXPECT_EQ(lines[1].text, "日本");
  EXPECT_EQ(lines[2].text, "日本");
}

}  // namespace
