// The text of LW stream records: the attribute list and text record of
// each run, for plain records and records described item by item (gaps,
// items, print columns, national items, the font table), and the failures
// of the text output.
#include "print/files/lw/tests/lw_test_fixture.h"

namespace {

using namespace lw_testing;
using printfiles::lw::TextAttributeList;

constexpr const char* kMsGothicHex = "826C827220835383568362834E";
constexpr const char* kMsMinchoHex = "826C82722096BE92A9";

// A text attribute list built from the layout's 32-bit offsets; offsets
// behind the two face addresses move by what native addresses add. The
// addresses themselves are logged as zeros.
class ExpectedAttributes {
 public:
  ExpectedAttributes() {
    put(0, 116, 2).put(2, 20, 2).put(4, 0x8001, 2).put(8, 2, 2).put(10, 1, 2).put(14, 15, 2);
    put(24, 3, 2).put(26, 1, 2).put(28, 0x8004, 2).put(32, 0x8005, 2).put(38, 0x8006, 2);
    put(48, 7, 2).put(50, 1, 2).put(54, 0x8008, 2);
    for (uint32_t i = 0; i < 5; ++i) put(62 + 4 * i, 0x8009 + i, 2);
    put(82, 0x800E, 2).put(90, 0x10, 2).put(94, 0x11, 2).put(98, 0x12, 2).put(102, 0x8013, 2).put(106, 0x8014, 2);
  }
  ExpectedAttributes& put(size_t offset, uint32_t value, size_t width) {
    size_t at = offset <= 16 ? offset : offset < 24 ? offset + 4 : offset + 8;
    for (size_t i = 0; i < width; ++i) bytes_.at(at + i) = static_cast<char>(value >> (8 * i));
    return *this;
  }
  ExpectedAttributes& size(uint32_t s) { return put(12, s, 2); }
  ExpectedAttributes& pitch(uint32_t p) { return put(52, p, 2); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_ = std::string(118, '\0');
};

struct PrintedRun {
  std::string attributes;
  std::string single_face, double_face;  // hexadecimal
  int x, y;
  std::string text;
};
std::vector<PrintedRun> runs(const std::vector<LoggedCall>& calls) {
  std::vector<PrintedRun> out;
  auto attributes = calls_of(calls, "msettfat");
  auto texts = calls_of(calls, "mputtf");
  for (size_t i = 0; i < texts.size() && i < attributes.size(); ++i) {
    out.push_back({attributes[i].bytes("list"), attributes[i].fields.at("single"), attributes[i].fields.at("double"),
                   texts[i].number("x"), texts[i].number("y"), texts[i].bytes("text")});
  }
  return out;
}
uint32_t list_value(const PrintedRun& run, size_t native_offset) { return value_at(run.attributes, native_offset, 2); }
constexpr size_t kSizeAt = 12, kFormAt = offsetof(TextAttributeList, form), kPitchAt = offsetof(TextAttributeList, pitch),
                 kHalfTagAt = offsetof(TextAttributeList, half_width_tag), kBoldAt = offsetof(TextAttributeList, bold),
                 kItalicAt = offsetof(TextAttributeList, italic), kVerticalAt = offsetof(TextAttributeList, vertical);

class StreamTextTest : public LwTest {
 protected:
  std::vector<PrintedRun> print_one(uint32_t length, const std::string& text, uint8_t kind = 0) {
    auto file = opened(length);
    EXPECT_EQ(write(*file, text, kAfter | kLines | kind, 1), 0) << last_report();
    EXPECT_EQ(close(*file), 0) << last_report();
    return runs(log());
  }
};

TEST_F(StreamTextTest, PlainRecordWithTheAnkSizeOfTheOption) {
  ScopedEnv size("@ZEV_PrinterANK_Size", "TYPE-PC");
  auto printed = print_one(10, "PLAIN");
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].attributes, ExpectedAttributes().size(105).pitch(1000).bytes());
  EXPECT_EQ(printed[0].single_face, kMsGothicHex) << "the second face, by default";
  EXPECT_EQ(printed[0].double_face, kMsMinchoHex) << "the first face, by default";
  EXPECT_EQ(printed[0].x, 0);
  EXPECT_EQ(printed[0].y, 959);
  EXPECT_EQ(printed[0].text, "PLAIN     ");
}

TEST_F(StreamTextTest, AnkSizes) {
  struct Case {
    const char* value;
    uint32_t size;
  };
  const Case cases[] = {{nullptr, 72}, {"TYPE-COBOL", 72}, {"TYPE-M", 96}, {"TYPE-G", 108}, {"type-m", 72}};
  for (const Case& c : cases) {
    std::remove(log_path_.c_str());
    ScopedEnv size("@ZEV_PrinterANK_Size", c.value);
    auto printed = print_one(4, "A");
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(list_value(printed[0], kSizeAt), c.size) << (c.value ? c.value : "not set");
  }
}

TEST_F(StreamTextTest, FaceNamesOfPrinterFontName) {
  struct Case {
    const char* value;
    std::string first, second;  // hexadecimal
  };
  const Case cases[] = {
      {"(A,B)", "41", "42"},
      {"A", "41", kMsGothicHex},
      {",B", kMsMinchoHex, "42"},
      {"(A(1),B)", "41283129", "42"},
  };
  for (const Case& c : cases) {
    std::remove(log_path_.c_str());
    ScopedEnv faces("@PrinterFontName", c.value);
    auto printed = print_one(4, "A");
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].double_face, c.first) << c.value;
    EXPECT_EQ(printed[0].single_face, c.second) << c.value;
  }
}

TEST_F(StreamTextTest, BlankPositioningRecord) {
  auto printed = print_one(6, "XYZ", kPositioning);
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].text, "      ");
}

TEST_F(StreamTextTest, UnicodeProgramsSendUtf16) {
  area_.code_set = CODE_SET_UNICODE;
  auto printed = print_one(4, "A\xC3\x84");
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].text, std::string("A\0\xC4\0 \0", 6));
}

TEST_F(StreamTextTest, LibraryRefusingText) {
  auto file = opened();
  ScopedEnv script("LWPRINTLIB_SCRIPT", "mputtf=8060");
  EXPECT_EQ(write(*file, "A", kAfter | kLines, 1), -1);
  EXPECT_EQ(last_report(), "39 *NO MEMOR*");
  EXPECT_TRUE(printfiles::lw::stream_area_of(file->fwa())->failures & printfiles::lw::kTextOutputFailed);
  ASSERT_EQ(close(*file), 0);
}

// A record described item by item, in the address form of the description.
class DescribedTest : public StreamTextTest {
 protected:
  void SetUp() override {
    StreamTextTest::SetUp();
    area_.format_level = 40;
    nodes_.reserve(16);
  }
  PRINT_ITEM_DESCRIPTOR* node(PRINT_ITEM_DESCRIPTOR* parent, uint8_t flags, uint32_t offset, uint32_t length,
                              const CHARACTER_ATTRIBUTE_ENTRY* attributes = nullptr) {
    nodes_.push_back(std::make_unique<PRINT_ITEM_DESCRIPTOR>());
    PRINT_ITEM_DESCRIPTOR* n = nodes_.back().get();
    n->flags = flags;
    n->offset = offset;
    n->length = length;
    n->occurrences = 1;
    if (attributes != nullptr) {
      tables_.push_back(std::make_unique<uintptr_t>(reinterpret_cast<uintptr_t>(attributes)));
      n->attribute_table = reinterpret_cast<uintptr_t>(tables_.back().get());
      n->largest_index = 1;
    }
    if (parent != nullptr) {
      n->parent = reinterpret_cast<uintptr_t>(parent);
      uintptr_t* link = &parent->first_child;
      while (*link != 0) link = &reinterpret_cast<PRINT_ITEM_DESCRIPTOR*>(*link)->next_sibling;
      *link = reinterpret_cast<uintptr_t>(n);
    }
    return n;
  }
  // Prints `data` described by the tree under `root`.
  std::vector<PrintedRun> print_described(const std::string& data, PRINT_ITEM_DESCRIPTOR* root, uint32_t printable,
                                   uint8_t kind = 0, int32_t expected = 0) {
    auto file = opened(static_cast<uint32_t>(data.size()));
    data_ = data;
    PrintFileExtension& e = file->storage.extension;
    e.layout_flags = PRINT_DESCRIBED_RECORD;
    e.described_data = data_.data();
    e.described_length = static_cast<uint32_t>(data_.size());
    e.root_descriptor = root;
    e.printable_count = printable;
    EXPECT_EQ(write(*file, data, kAfter | kLines | kind, 1), expected) << last_report();
    EXPECT_EQ(close(*file), 0) << last_report();
    return runs(log());
  }

  std::vector<std::unique_ptr<PRINT_ITEM_DESCRIPTOR>> nodes_;
  std::vector<std::unique_ptr<uintptr_t>> tables_;
  std::string data_;
};

TEST_F(DescribedTest, PrintColumnAndNationalItemOfModeTwo) {
  ScopedEnv mode("@ZEV_PRINT_MODE_DEFAULT", "N");
  ScopedEnv national("@ZEV_PRINT_NATIONAL_MODE", "MODE-2");
  CHARACTER_ATTRIBUTE_ENTRY kanji{1, 0, {0, 0}, -1, 0, -1, 0, 0, 0};
  PRINT_ITEM_DESCRIPTOR* root = node(nullptr, 0, 0, 20);
  PRINT_ITEM_DESCRIPTOR* item = node(root, PRINT_ITEM_PRINTABLE, 5, 10, &kanji);
  item->print_column = 11;
  item->column_pitch = 1000;
  auto printed = print_described("GAP  0123456789TAIL ", root, 1);
  ASSERT_EQ(printed.size(), 3u);
  EXPECT_EQ(printed[0].text, "GAP  ");
  EXPECT_EQ(printed[0].x, 0);
  EXPECT_EQ(list_value(printed[0], kSizeAt), 72u) << "the ANK template";
  EXPECT_EQ(printed[1].text, "0123456789");
  EXPECT_EQ(printed[1].x, 1440) << "column 11 at 10 characters per inch";
  EXPECT_EQ(list_value(printed[1], kSizeAt), 90u);
  EXPECT_EQ(list_value(printed[1], kPitchAt), 800u);
  EXPECT_EQ(printed[1].single_face, kMsMinchoHex) << "size -1 in national mode: both the first face";
  EXPECT_EQ(printed[1].double_face, kMsMinchoHex);
  EXPECT_EQ(printed[2].text, "TAIL ");
  EXPECT_EQ(printed[2].x, 1440 + 900) << "5 characters of 180 twips";
}

// A group's print column holds for the first run inside it, the gap before
// its first item included; a column of pitch 0 counts in the default pitch.
TEST_F(DescribedTest, ColumnOfAGroupStartsTheNextRunOnce) {
  CHARACTER_ATTRIBUTE_ENTRY ank{2, 0, {0, 0}, 72, 1000, 3, 0, 0, 0};
  PRINT_ITEM_DESCRIPTOR* root = node(nullptr, 0, 0, 16);
  PRINT_ITEM_DESCRIPTOR* group = node(root, 0, 2, 14);
  group->print_column = 21;
  node(group, PRINT_ITEM_PRINTABLE, 4, 4, &ank);
  PRINT_ITEM_DESCRIPTOR* last = node(group, PRINT_ITEM_PRINTABLE, 8, 4, &ank);
  last->print_column = 2;
  auto printed = print_described("..GGAAAABBBBTAIL", root, 2);
  ASSERT_EQ(printed.size(), 5u);
  std::vector<std::pair<std::string, int>> placed;
  for (const PrintedRun& run : printed) placed.emplace_back(run.text, run.x);
  EXPECT_EQ(placed, (std::vector<std::pair<std::string, int>>{
                        {"..", 0}, {"GG", 2880}, {"AAAA", 2880 + 288}, {"BBBB", 144}, {"TAIL", 144 + 576}}));
}

TEST_F(DescribedTest, AttributesOfItems) {
  CHARACTER_ATTRIBUTE_ENTRY wide{1, 0, {0, 0}, 0, 0, 3, 90, 1, 3};     // national, vertical, half width, magnified
  CHARACTER_ATTRIBUTE_ENTRY sized{2, 0, {0, 0}, 0, 1500, 1, 0, 2, 0};  // pitch 15 cpi, half width 2
  CHARACTER_ATTRIBUTE_ENTRY halved{2, 0, {0, 0}, -5, 0, 2, 0, 0, 2};   // a pitch of 1 from the size, halved
  PRINT_ITEM_DESCRIPTOR* root = node(nullptr, 0, 0, 12);
  node(root, PRINT_ITEM_PRINTABLE, 0, 4, &wide);
  node(root, PRINT_ITEM_PRINTABLE, 4, 4, &sized);
  node(root, PRINT_ITEM_PRINTABLE, 8, 4, &halved);
  auto printed = print_described("WWWWSSSSHHHH", root, 3);
  ASSERT_EQ(printed.size(), 3u);
  // Size 0, pitch 0, national: 120 and 600; layout bit 0x40 with half
  // width 1 and magnification 3 leaves the pitch; bit 0x80 doubles it for
  // vertical half-width characters.
  EXPECT_EQ(list_value(printed[0], kSizeAt), 120u);
  EXPECT_EQ(list_value(printed[0], kPitchAt), 1200u);
  EXPECT_EQ(list_value(printed[0], kFormAt), 2u);
  EXPECT_EQ(list_value(printed[0], kHalfTagAt), 4u);
  EXPECT_EQ(list_value(printed[0], kVerticalAt), 1u);
  EXPECT_EQ(printed[0].single_face, kMsGothicHex) << "font number 3";
  // Size from the pitch; half width 2 doubles the pitch under bit 0x80.
  EXPECT_EQ(list_value(printed[1], kSizeAt), 48u);
  EXPECT_EQ(list_value(printed[1], kPitchAt), 3000u);
  EXPECT_EQ(printed[1].x, 2 * 120) << "two national characters at 12 characters per inch";
  EXPECT_EQ(printed[2].x, 240 + 4 * 48) << "four characters at 30 characters per inch";
  // A size of -5 gives the pitch 1, which magnification 2 halves to 0: the
  // default pitch stands in.
  EXPECT_EQ(list_value(printed[2], kPitchAt), 1000u);
  EXPECT_EQ(list_value(printed[2], kFormAt), 5u);
}

TEST_F(DescribedTest, FontTableFaces) {
  std::string table = information_file("fonts.ini", "[FONT-005]\nFontName=Courier\nStyle=BI\n"
                                                    "[FONT-006]\nFontName=Broken\nStyle=BB\n");
  ScopedEnv font_table("@ZEV_PrintFontTable", table.c_str());
  CHARACTER_ATTRIBUTE_ENTRY from_table{2, 0x80, {0, 0}, 100, 1000, 5, 0, 0, 0};
  CHARACTER_ATTRIBUTE_ENTRY missing{2, 0x80, {0, 0}, 100, 1000, 7, 0, 0, 0};
  PRINT_ITEM_DESCRIPTOR* root = node(nullptr, 0, 0, 8);
  node(root, PRINT_ITEM_PRINTABLE, 0, 4, &from_table);
  node(root, PRINT_ITEM_PRINTABLE, 4, 4, &missing);
  auto printed = print_described("FONTNONE", root, 2);
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_EQ(printed[0].single_face, "436F7572696572") << "Courier";
  EXPECT_EQ(printed[0].double_face, "436F7572696572");
  EXPECT_EQ(list_value(printed[0], kBoldAt), 1u);
  EXPECT_EQ(list_value(printed[0], kItalicAt), 1u);
  EXPECT_EQ(printed[1].single_face, kMsMinchoHex) << "no entry: the first face";
  EXPECT_EQ(list_value(printed[1], kBoldAt), 0u);
}

TEST_F(DescribedTest, BadStyleOfTheFontTable) {
  std::string table = information_file("fonts.ini", "[FONT-006]\nFontName=Broken\nStyle=BB\n");
  ScopedEnv font_table("@ZEV_PrintFontTable", table.c_str());
  CHARACTER_ATTRIBUTE_ENTRY broken{2, 0x80, {0, 0}, 100, 1000, 6, 0, 0, 0};
  PRINT_ITEM_DESCRIPTOR* root = node(nullptr, 0, 0, 8);
  node(root, PRINT_ITEM_PRINTABLE, 4, 4, &broken);
  auto printed = print_described("GAP ITEM", root, 1, 0, -1);
  EXPECT_EQ(last_report(), "104 FONT      ");
  ASSERT_EQ(printed.size(), 1u) << "the gap before it stays printed";
}

TEST_F(DescribedTest, IndexOutOfRangeAndBrokenDescriptions) {
  int32_t index = 2;
  CHARACTER_ATTRIBUTE_ENTRY ank{2, 0, {0, 0}, 72, 1000, 3, 0, 0, 0};
  PRINT_ITEM_DESCRIPTOR* root = node(nullptr, 0, 0, 8);
  PRINT_ITEM_DESCRIPTOR* item = node(root, PRINT_ITEM_PRINTABLE, 0, 4, &ank);
  item->index_reference = reinterpret_cast<uintptr_t>(&index);
  print_described("ABCDEFGH", root, 1, 0, -1);
  EXPECT_EQ(status_reports().back().result, 97);
  // An item outside the record.
  std::remove(log_path_.c_str());
  PRINT_ITEM_DESCRIPTOR* far_root = node(nullptr, 0, 0, 8);
  node(far_root, PRINT_ITEM_PRINTABLE, 100, 4, &ank);
  print_described("ABCDEFGH", far_root, 1, 0, -1);
  EXPECT_EQ(status_reports().back().result, 97);
}

TEST_F(DescribedTest, BlankPositioningRunsKeepTheirLengths) {
  CHARACTER_ATTRIBUTE_ENTRY ank{2, 0, {0, 0}, 72, 1000, 3, 0, 0, 0};
  PRINT_ITEM_DESCRIPTOR* root = node(nullptr, 0, 0, 8);
  node(root, PRINT_ITEM_PRINTABLE, 3, 2, &ank);
  auto printed = print_described("ABCDEFGH", root, 1, kPositioning);
  ASSERT_EQ(printed.size(), 3u);
  EXPECT_EQ(printed[0].text, "   ");
  EXPECT_EQ(printed[1].text, "  ");
  EXPECT_EQ(printed[2].text, "   ");
}

}  // namespace
