// Pages and lines of LW streams: the page format list each page gets, byte
// for byte, from the latest print control record and the FCB in use; when
// pages begin (control records, PAGE and channel skips, ejects, overflow)
// and the line a record lands on.
#include "print/files/lw/tests/lw_test_fixture.h"

namespace {

using namespace lw_testing;

// A page format list built from the layout's 32-bit offsets, each past the
// overlay folder's address moved by the four more bytes of a native address.
class ExpectedFormat {
 public:
  // 282 bytes precede the form name. The last item adds 6 bytes (tag, length and line count) and 2
  // for each line, so 66 lines without a form name make 420 bytes. The list begins with its own
  // total length.
  ExpectedFormat(size_t form_name, size_t lines) : bytes_(282 + form_name + 6 + 2 * lines, '\0') {
    put(0, static_cast<uint32_t>(bytes_.size()), 4);
  }
  // Writes little-endian. Offset 16 holds the folder's address and stays; later ones move by 4, so
  // offset 20 is written at byte 24. A value past the end throws instead of growing the list.
  ExpectedFormat& put(size_t offset, uint32_t value, size_t width) {
    size_t at = offset <= 16 ? offset : offset + 4;
    for (size_t i = 0; i < width; ++i) bytes_.at(at + i) = static_cast<char>(value >> (8 * i));
    return *this;
  }
  // Only the value's own bytes are replaced, so a short name keeps the NULs behind it.
  ExpectedFormat& text(size_t offset, const std::string& value) {
    bytes_.replace(offset <= 16 ? offset : offset + 4, value.size(), value);
    return *this;
  }
  // An item is a 16-bit tag, a 16-bit length and that many bytes of value. The item at 4 with
  // length 4 therefore ends where the next begins, at 12.
  ExpectedFormat& item(size_t offset, uint16_t tag, uint16_t length) { return put(offset, tag, 2).put(offset + 2, length, 2); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// The list of a page without any control record: every field blank.
ExpectedFormat blank_page_format() {
  // Tags with 0x8000 set belong to items without a value: the overlay item is 0x8101 here and
  // 0x0101 once a control record names an overlay. Such items keep their place and length, so the
  // offsets stay fixed.
  ExpectedFormat e(0, 66);
  e.item(4, 0x0100, 4).put(8, 1, 2);
  e.item(12, 0x8101, 44);
  e.item(56, 0x0112, 4).put(60, 1, 4);
  e.item(64, 0x0200, 4).text(68, "    ");
  e.item(72, 0x8210, 4).item(80, 0x8212, 4).item(88, 0x8213, 40).item(132, 0x8214, 2).item(138, 0x8215, 2);
  e.item(144, 0x8221, 8).item(156, 0x8222, 4).text(160, "    ").item(164, 0x8223, 8);
  e.item(176, 0x8240, 4).item(184, 0x8241, 4).item(192, 0x0250, 4).item(200, 0x8255, 4).item(208, 0x8260, 4);
  e.item(216, 0x8261, 0).item(220, 0x0270, 4).put(224, 0xE1, 1).item(228, 0x8271, 12).item(244, 0x8280, 8);
  e.item(256, 0x8300, 4).item(264, 0x8211, 2).item(270, 0x0220, 4).put(274, 255, 1);
  e.item(278, 0x0400, 2 + 2 * 66).put(282, 66, 2);
  // One entry per line giving its density in lines per inch: 66 lines at 6 are 11 inches.
  for (size_t line = 1; line <= 66; ++line) e.put(282 + 2 * line, 6, 2);
  return e;
}

// Each formatting makes two msetbwp calls, first a short 8-byte start and then the page's list.
// Index 1 is thus the first page's list and index 3 the second's.
std::string page_formats(const std::vector<LoggedCall>& calls, size_t index) {
  return calls_of(calls, "msetbwp").at(index).bytes("list");
}
// The y of each record printed, in twips.
std::vector<int> printed_y(const std::vector<LoggedCall>& calls) {
  std::vector<int> ys;
  for (const LoggedCall& call : calls_of(calls, "mputtf")) ys.push_back(call.number("y"));
  return ys;
}
constexpr int bottom_of(int line) { return 240 * line - 1; }

// The tests write to a stream, close it and then judge the logged calls: msetbwp carries the page
// lists, mchgpag starts a further page and mputtf prints a record. Loops that pick calls by
// position remove the log first, so that positions count from the current case.
class StreamPagesTest : public LwTest {};

TEST(PageFormatFields, NumbersAndBindingBytes) {
  using printfiles::lw::binding_byte;
  using printfiles::lw::print_field_number;
  // The number is read from the right end up to the first byte that is no digit. A trailing blank
  // therefore ends it at once, and an empty field cannot be told from a zero.
  EXPECT_EQ(print_field_number(" 12", 3), 12u);
  EXPECT_EQ(print_field_number("1 2", 3), 2u) << "digits from the right end only";
  EXPECT_EQ(print_field_number("12 ", 3), 0u);
  EXPECT_EQ(print_field_number("\0\0\0", 3), 0u);
  EXPECT_EQ(print_field_number("   ", 3), 0u);
  EXPECT_EQ(print_field_number("9999", 4), 9999u);
  // Each letter takes two bits, the first letter the highest: U is 00, D 01, R 10 and L 11. Blanks
  // fall back to L, R, U, D, which is 11 10 00 01 or 0xE1. In "D?x " only the first position is
  // given, so the byte becomes 01 10 00 01 or 0x61.
  EXPECT_EQ(binding_byte("    "), 0xE1) << "L, R, U, D in place of what is no letter";
  EXPECT_EQ(binding_byte("UDRL"), 0x1B);
  EXPECT_EQ(binding_byte("D?x "), 0x61);
}

TEST_F(StreamPagesTest, FirstPageOfAFileWithoutControlRecords) {
  auto file = opened();
  ASSERT_EQ(write(*file, "HELLO", kAfter | kLines, 1), 0) << last_report();
  ASSERT_EQ(close(*file), 0) << last_report();
  auto calls = log();
  EXPECT_EQ(entries(calls), "load minqlwk mintlwk mgeterr msetbwp msetbwp msettfat mputtf mtrmlwk")
      << "the first page needs no new page";
  EXPECT_EQ(page_formats(calls, 0), std::string("\x08\0\0\0\x01\0\0\0", 8));
  EXPECT_EQ(page_formats(calls, 1), blank_page_format().bytes());
  EXPECT_EQ(printed_y(calls), std::vector<int>{bottom_of(4)}) << "channel 1 at line 4, one line down from line 3";
  // The text is padded with blanks to the record length of 20.
  EXPECT_EQ(calls_of(calls, "mputtf").at(0).bytes("text"), "HELLO" + std::string(15, ' '));
}

TEST_F(StreamPagesTest, ControlRecordFieldsInThePageFormat) {
  // "none" switches off the name's prefix and its suffix in either case of letters, so the overlay
  // is plain "AB" in the expected list.
  ScopedEnv overlay_type("FOVLTYPE", "none");
  ScopedEnv suffix("OVD_SUFFIX", "NONE");
  ScopedEnv folder("FOVLDIR", "/forms/overlays");
  ScopedEnv fcb("FCBLP8", "LPI((8))");
  // control() cuts the record to the file's record length, so the default of 20 would lose the
  // fields from offset 20 on.
  auto file = opened(100);
  ControlRecord record;
  record.set(3, "AB  ").set(10, "002").set(13, "LP8 ").set(33, "FRM1").set(53, "D").set(54, "O").set(55, "LZ");
  record.set(57, "A4 ").set(60, "S ").set(62, "P2").set(64, "BF").set(66, "L").set(67, "DDRR");
  record.set(71, "0210").set(75, "0001000200030004");
  ASSERT_EQ(control(*file, record), 0) << last_report();
  ASSERT_EQ(close(*file), 0) << last_report();
  auto calls = log();
  EXPECT_EQ(entries(calls), "load minqlwk mintlwk mgeterr msetbwp msetbwp mtrmlwk") << "a control record prints nothing";
  ExpectedFormat e(0, 88);
  e.item(4, 0x0100, 4).put(8, 2, 2);
  // The two bytes at 20 hold the length of the overlay name, and the name itself follows at 24.
  // The address at 16 stays zero in the expected bytes.
  e.item(12, 0x0101, 44).put(20, 2, 2).text(24, "AB");
  e.item(56, 0x0112, 4).put(60, 0, 4);
  e.item(64, 0x0200, 4).text(68, "FRM1");
  e.item(72, 0x0210, 4).put(76, 4, 4).item(80, 0x8212, 4).item(88, 0x8213, 40).item(132, 0x8214, 2);
  e.item(138, 0x8215, 2).item(144, 0x8221, 8).item(156, 0x8222, 4).text(160, "LP8 ").item(164, 0x8223, 8);
  e.item(176, 0x0240, 4).put(180, 2, 4).item(184, 0x0241, 4).put(188, 1, 4);
  e.item(192, 0x0250, 4).put(196, 0x80, 4).item(200, 0x8255, 4).item(208, 0x0260, 4).put(212, 2, 4);
  // DDRR packs to 01 01 10 10, which is 0x5A.
  e.item(216, 0x0261, 0).item(220, 0x0270, 4).put(224, 0x5A, 1);
  // The four-digit fields at 71 and 75 of the record arrive as binary 16-bit values: "0210" as
  // 210, then 1 to 4.
  e.item(228, 0x0271, 12).put(232, 0xFFFF, 2).put(234, 210, 2).put(236, 1, 2).put(238, 2, 2).put(240, 3, 2).put(242, 4, 2);
  e.item(244, 0x0280, 8).put(248, 4, 1);
  e.item(256, 0x8300, 4).item(264, 0x8211, 2).item(270, 0x0220, 4).put(274, 4, 1);
  // LPI 8 on the same 11 inches gives 88 lines, so both the item's length and the whole list grow.
  e.item(278, 0x0400, 2 + 2 * 88).put(282, 88, 2);
  for (size_t line = 1; line <= 88; ++line) e.put(282 + 2 * line, 8, 2);
  EXPECT_EQ(page_formats(calls, 1), e.bytes());
  // The folder is checked in a log field of its own, since the list carries only its address.
  EXPECT_EQ(calls_of(calls, "msetbwp").at(1).fields.at("folder"),
            "2F666F726D732F6F7665726C617973") << "/forms/overlays";
}

TEST_F(StreamPagesTest, OverlayFileNames) {
  struct Case {
    const char* type;
    const char* suffix;
    const char* fovl;
    std::string name;
  };
  // The name is prefix, overlay and suffix, with KOL5 and .OVD when the options are unset. The
  // overlay field ends at its first blank, so "A B " gives "A". "nonesuch" also counts as none,
  // because only its beginning is compared. The last two cases show long names being cut to fit
  // the field.
  const Case cases[] = {
      {nullptr, nullptr, "AB  ", "KOL5AB.OVD"},
      {"none", "NONE", "AB  ", "AB"},
      {"PRE", "ovx", "ABCD", "PREABCD.ovx"},
      {"NONE", "nonesuch", "A B ", "A"},
      {"T2345678901234567890123456789", nullptr, "ABCD", "T2345678901234567890123456789ABC"},
      {"T234567890123456789012345678", nullptr, "AB", "T234567890123456789012345678AB."},
  };
  for (const Case& c : cases) {
    std::remove(log_path_.c_str());
    ScopedEnv type("FOVLTYPE", c.type);
    ScopedEnv suffix("OVD_SUFFIX", c.suffix);
    auto file = opened(100);
    ASSERT_EQ(control(*file, ControlRecord().set(3, c.fovl)), 0) << last_report();
    ASSERT_EQ(close(*file), 0);
    std::string list = page_formats(log(), 1);
    // The name starts at offset 24 of the 32-bit layout, hence byte 28, and NULs fill the rest of
    // its 32 bytes.
    EXPECT_EQ(list.substr(28, 32), c.name + std::string(32 - c.name.size(), '\0')) << c.fovl;
  }
}

// An overlay name that would reach another folder is refused before the
// library sees it, as the GDI route refuses it.
TEST_F(StreamPagesTest, OverlayNamesWithPathCharactersAreRefused) {
  // "A.. " has no separator, yet its two dots alone are enough for a refusal.
  for (const char* fovl : {"../A", "/etc", "A\\B ", "A.. "}) {
    std::remove(log_path_.c_str());
    auto file = opened(100);
    EXPECT_EQ(control(*file, ControlRecord().set(3, fovl)), -1) << fovl;
    EXPECT_EQ(last_report(), "115 FOVL      ") << fovl;
    // A refused control record does not block the file, so CLOSE must still succeed.
    ASSERT_EQ(close(*file), 0);
    EXPECT_EQ(calls_of(log(), "msetbwp").size(), 1u) << fovl << ": only the list's start was sent";
  }
}

TEST_F(StreamPagesTest, TwoControlRecordsFormatOnePageTwice) {
  auto file = opened(100);
  ASSERT_EQ(control(*file, ControlRecord().set(10, "003")), 0) << last_report();
  // Nothing has been printed on the page yet, so the second record formats it again without an
  // mchgpag, and its values replace those of the first.
  ASSERT_EQ(control(*file, ControlRecord().set(10, "004")), 0) << last_report();
  ASSERT_EQ(write(*file, "LINE", kAfter | kLines, 1), 0) << last_report();
  ASSERT_EQ(close(*file), 0);
  auto calls = log();
  EXPECT_EQ(entries(calls),
            "load minqlwk mintlwk mgeterr msetbwp msetbwp msetbwp msetbwp msettfat mputtf mtrmlwk");
  EXPECT_EQ(value_at(page_formats(calls, 1), 8, 2), 3u);
  EXPECT_EQ(value_at(page_formats(calls, 3), 8, 2), 4u);
  EXPECT_EQ(printed_y(calls), std::vector<int>{bottom_of(4)}) << "on the fresh page, one line down from line 3";
}

TEST_F(StreamPagesTest, BeforeAdvancingPageEjectsAtTheNextWrite) {
  auto file = opened();
  ASSERT_EQ(write(*file, "ONE", kAfter | kLines, 1), 0);
  ASSERT_EQ(write(*file, "TWO", kBefore | 2, 1), 0) << "BEFORE ADVANCING PAGE";
  ASSERT_EQ(write(*file, "THREE", kAfter | kLines, 1), 0);
  ASSERT_EQ(close(*file), 0);
  auto calls = log();
  EXPECT_EQ(entries(calls), "load minqlwk mintlwk mgeterr msetbwp msetbwp msettfat mputtf msettfat mputtf "
                            "mchgpag msetbwp msetbwp msettfat mputtf mtrmlwk");
  EXPECT_EQ(printed_y(calls), (std::vector<int>{bottom_of(4), bottom_of(4), bottom_of(4)}));
}

// A control record written while an eject is pending begins the new page
// and takes the eject with it: no empty page.
TEST_F(StreamPagesTest, ControlRecordTakesAPendingEject) {
  auto file = opened(100);
  ASSERT_EQ(write(*file, "ONE", kBefore | 2, 1), 0);
  // This record does the page change and the formatting together, so TWO finds the page ready and
  // causes neither again.
  ASSERT_EQ(control(*file, ControlRecord()), 0) << last_report();
  ASSERT_EQ(write(*file, "TWO", kAfter | kLines, 1), 0);
  ASSERT_EQ(close(*file), 0);
  auto calls = log();
  EXPECT_EQ(calls_of(calls, "mchgpag").size(), 1u);
  EXPECT_EQ(entries(calls), "load minqlwk mintlwk mgeterr msetbwp msetbwp msettfat mputtf "
                            "mchgpag msetbwp msetbwp msettfat mputtf mtrmlwk");
}

TEST_F(StreamPagesTest, AdvanceOverTheLastLineIsCarriedToTheNextPage) {
  auto file = opened();
  ASSERT_EQ(write(*file, "L4", kAfter | kLines, 1), 0);
  ASSERT_EQ(write(*file, "L65", kAfter | kLines, 61), 0);
  ASSERT_EQ(write(*file, "NEXT", kAfter | kLines, 3), 0) << "line 66, then 2 lines on the next page";
  // The channel number is in the high byte of the advance value.
  ASSERT_EQ(write(*file, "CH2", kAfter | kChannel, static_cast<uint16_t>(2 << 8)), 0) << "channel 2 at line 10";
  ASSERT_EQ(write(*file, "L20", kAfter | kLines, 10), 0);
  ASSERT_EQ(write(*file, "CH2 AGAIN", kAfter | kChannel, static_cast<uint16_t>(2 << 8)), 0) << "none below 20";
  ASSERT_EQ(write(*file, "L66", kAfter | kLines, 56), 0);
  ASSERT_EQ(write(*file, "FAR", kAfter | kLines, 200), 0) << "66 lines a page: onto the fourth page";
  ASSERT_EQ(close(*file), 0);
  auto calls = log();
  EXPECT_EQ(printed_y(calls), (std::vector<int>{bottom_of(4), bottom_of(65), bottom_of(2), bottom_of(10),
                                                bottom_of(20), bottom_of(10), bottom_of(66), bottom_of(2)}));
  // NEXT and CH2 AGAIN change the page once each and FAR four times.
  EXPECT_EQ(calls_of(calls, "mchgpag").size(), 6u);
}

TEST_F(StreamPagesTest, ChannelOneAndPageBeginAPageAtTheLineAboveChannelOne) {
  auto file = opened();
  ASSERT_EQ(write(*file, "A", kAfter | kLines, 1), 0);
  ASSERT_EQ(write(*file, "PAGE", kAfter | 2, 1), 0);
  ASSERT_EQ(write(*file, "CH1", kAfter | kChannel, static_cast<uint16_t>(1 << 8)), 0);
  ASSERT_EQ(write(*file, "NONE", kAfter | kLines, 0), 0) << "no movement";
  ASSERT_EQ(close(*file), 0);
  auto calls = log();
  EXPECT_EQ(printed_y(calls), (std::vector<int>{bottom_of(4), bottom_of(3), bottom_of(3), bottom_of(3)}));
  EXPECT_EQ(calls_of(calls, "mchgpag").size(), 2u);
}

TEST_F(StreamPagesTest, FormNameOptionNamesThePaper) {
  ScopedEnv form("@PRN_FormName_A4", "MYFORM");
  auto file = opened(100);
  ASSERT_EQ(control(*file, ControlRecord().set(55, "P ").set(57, "A4 ")), 0) << last_report();
  ASSERT_EQ(close(*file), 0);
  std::string list = page_formats(log(), 1);
  // The six letters of MYFORM go in behind the 282 fixed bytes, which moves the line item from 282
  // to 288.
  ASSERT_EQ(list.size(), 282u + 6 + 6 + 2 * 66);
  // The form name takes the place of the paper code: the paper item is marked as without value,
  // and the 0x0220 item holds 255 and the name, 4 + 6 bytes.
  EXPECT_EQ(value_at(list, 248, 2), 0x8280u) << "no paper item";
  EXPECT_EQ(value_at(list, 274, 2), 0x0220u);
  EXPECT_EQ(value_at(list, 276, 2), 4u + 6);
  EXPECT_EQ(value_at(list, 278, 1), 255u);
  EXPECT_EQ(list.substr(282, 6), "MYFORM");
  EXPECT_EQ(value_at(list, 288, 2), 0x0400u);
}

TEST_F(StreamPagesTest, FirstLineOfLandscapeForms) {
  ScopedEnv fcb("FCBC8", "CH1(1)");
  auto file = opened(100);
  ASSERT_EQ(control(*file, ControlRecord().set(13, "C8  ").set(55, "LZ").set(57, "A4 ").set(66, "L")), 0)
      << last_report();
  ASSERT_EQ(write(*file, "A", kAfter | kLines, 1), 0);
  ASSERT_EQ(close(*file), 0);
  EXPECT_EQ(printed_y(log()), std::vector<int>{bottom_of(3)}) << "channel 1 at line 1, but at least line 3";
}

TEST_F(StreamPagesTest, FcbFailures) {
  struct Case {
    const char* default_name;
    const char* fcb_field;
    const char* report;
  };
  // Each case sets just one of the two names. A default FCB is looked up when a plain WRITE
  // formats the first page, a named one when the control record does.
  const Case cases[] = {
      {"DEFFCB", nullptr, "116 FCB       "},  // names an option that is not set
      {nullptr, "NOPE", "116 FCB       "},    // the control record's FCB has no option
      {nullptr, "BAD ", "116 FCB       "},    // its definition does not parse
  };
  ScopedEnv bad("FCBBAD", "CH13(4)");
  for (const Case& c : cases) {
    ScopedEnv name("@DefaultFCB_Name", c.default_name);
    auto file = opened(100);
    int32_t answer = c.fcb_field == nullptr ? write(*file, "A", kAfter | kLines, 1)
                                            : control(*file, ControlRecord().set(13, c.fcb_field));
    EXPECT_EQ(answer, -1);
    EXPECT_EQ(last_report(), c.report);
    ASSERT_EQ(close(*file), 0);
  }
}

TEST_F(StreamPagesTest, DefaultFcbOfTheOption) {
  ScopedEnv name("@DefaultFCB_Name", "MYFCB");
  // The option gives the variable's full name, whereas a name from a control record is looked up
  // with FCB in front of it. SIZE counts tenths of an inch: 3.5 inches at 6 lines per inch are 21
  // lines.
  ScopedEnv fcb("MYFCB", "SIZE(35) CH1(2)");
  auto file = opened();
  ASSERT_EQ(write(*file, "A", kAfter | kLines, 1), 0) << last_report();
  ASSERT_EQ(close(*file), 0);
  auto calls = log();
  EXPECT_EQ(value_at(page_formats(calls, 1), 286, 2), 21u) << "21 lines";
  EXPECT_EQ(printed_y(calls), std::vector<int>{bottom_of(2)});
}

TEST_F(StreamPagesTest, UnknownSizeEndsTheRun) {
  auto file = opened(100);
  // The real report routine goes into the vector because the test expects its message and the end
  // of the process.
  pcb_->vector.QTR5IOER = QTR5IOER;
  // A size the record check lets pass, but no paper the stream knows.
  EXPECT_EXIT(control(*file, ControlRecord().set(55, "P ").set(57, "XY ")), testing::ExitedWithCode(255),
              "QTR0340I-U .* FILE=[^ ]*/lw.txt FIELD=SIZE ");
  // The run ends in a child process, but its calls are in the log file, which this process can
  // read. Only the 8-byte start went out before the size was refused.
  auto formats = calls_of(log(), "msetbwp");
  ASSERT_EQ(formats.size(), 1u) << "the page's list was never sent";
  EXPECT_EQ(formats[0].bytes("list").size(), 8u);
}

TEST_F(StreamPagesTest, LibraryRefusingAPageFormat) {
  auto file = opened();
  // "#2" picks the second msetbwp call, so the start succeeds and the page's own list is refused.
  ScopedEnv script("LWPRINTLIB_SCRIPT", "msetbwp#2=8001");
  EXPECT_EQ(write(*file, "A", kAfter | kLines, 1), -1);
  EXPECT_EQ(last_report(), "39 *NO MEMOR*");
  // The flag is read before CLOSE, because fwa() is null afterwards.
  auto* stream = printfiles::lw::stream_area_of(file->fwa());
  EXPECT_TRUE(stream->failures & printfiles::lw::kPageFormatFailed);
  ASSERT_EQ(close(*file), 0);
}

}  // namespace
