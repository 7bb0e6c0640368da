// The dump print command end to end: files of the four organizations
// printed through the print dialog's printer into the spool folder, the
// documents read back with pdftotext and pdfinfo, and the messages shown.
#include <gtest/gtest.h>

#include <regex>

#include "files/tools/window/printing/tests/printing_print_fixture.h"

namespace {

using filetools_testing::Layout;
using printing_testing::cancel_at;
using printing_testing::choose_key;
using printing_testing::key_choice;
using printing_testing::occurrences;
using printing_testing::Printed;
using printing_testing::range;

class PrintingCommand : public printing_testing::PrintingTest {
 protected:
  // Records "R0001" ... of `size` bytes each.
  static filetools_testing::Records numbered(int count, size_t size) {
    filetools_testing::Records records;
    for (int i = 1; i <= count; ++i) {
      char text[16];
      std::snprintf(text, sizeof text, "R%04d", i);
      records.push_back(std::string(text) + std::string(size - 5, '-'));
    }
    return records;
  }
  // The record names ("R0002") a print shows, in order.
  static std::vector<std::string> printed_names(const std::string& text) {
    std::vector<std::string> names;
    std::regex name(R"(R\d{4}(?!\d))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), name); it != std::sregex_iterator(); ++it) {
      names.push_back(it->str());
    }
    return names;
  }
};

const Layout kSequentialFile{kFileRecordSequential, 100, 1};
const Layout kRelativeFile{kFileRelative, 16};
const Layout kLineFile{kFileLineSequential, 80, 1};
// A 4-byte prime key, a 3-byte alternate key with duplicates.
const Layout kIndexedFile{kFileIndexed, 12, 0, {{0, 4, 0}, {4, 3, kKeyDuplicates}}};
// A national prime key of four UTF-16 units.
const Layout kNationalFile{kFileIndexed, 12, 0, {{0, 8, kKeyNational}}};

TEST_F(PrintingCommand, WholeSequentialFileWithPageHeaderColumnHeadersAndDumpLines) {
  NEED_DUMP_PRINTER();
  make("seq.dat", kSequentialFile, {"first record", std::string(40, 'x'), "third"});
  Printed printed = print({"-iSv(100)", path("seq.dat")}, {range(u"", u"", u"")});
  EXPECT_EQ(printed.result, 0) << printed.boxes;
  ASSERT_EQ(printed.pdfs.size(), 1u) << printed.boxes;
  EXPECT_EQ(printed.pages, 1);
  EXPECT_TRUE(std::regex_search(printed.text, std::regex("Page: 1 +Variable sequential file " + path("seq.dat") +
                                                         R"( \[Shift-JIS\])")))
      << printed.text;
  EXPECT_EQ(occurrences(printed.text, "[OFFSET] +0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F 0123456789ABCDEF"), 3);
  EXPECT_TRUE(std::regex_search(printed.text, std::regex(R"(00000000 66 69 72 73 74 20 72 65 63 6F 72 64 +first record)")));
  // 40 bytes: two full lines and one of 8 bytes.
  EXPECT_EQ(occurrences(printed.text, "00000010 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 xxxxxxxxxxxxxxxx"), 1);
  EXPECT_TRUE(std::regex_search(printed.text, std::regex(R"(00000020 78 78 78 78 78 78 78 78 +xxxxxxxx\n)")));
  EXPECT_EQ(occurrences(printed.text, "00000030"), 0);
  EXPECT_EQ(printed.boxes,
            "COBOL FILE UTILITY|information|normal|" + path("seq.dat") + ": 3 records were printed.\n\n");
}

TEST_F(PrintingCommand, RelativeRangeAndCountOfOne) {
  NEED_DUMP_PRINTER();
  make("rel.dat", kRelativeFile, numbered(6, 16));
  Printed ranged = print({"-iRf(16)", path("rel.dat")}, {range(u"2", u"4", u"")});
  EXPECT_EQ(printed_names(ranged.text), (std::vector<std::string>{"R0002", "R0003", "R0004"})) << ranged.boxes;
  EXPECT_NE(ranged.boxes.find("3 records were printed."), std::string::npos) << ranged.boxes;
  Printed one = print({"-iRf(16)", path("rel.dat")}, {range(u"2", u"4", u"1")});
  EXPECT_EQ(printed_names(one.text), (std::vector<std::string>{"R0002"}));
  EXPECT_NE(one.boxes.find(": 1 records were printed."), std::string::npos) << one.boxes;
  Printed header = print({"-iRf(16)", path("rel.dat")}, {range(u"6", u"", u"")});
  EXPECT_TRUE(std::regex_search(header.text, std::regex("Page: 1 +Fixed relative file ")));
  EXPECT_EQ(printed_names(header.text), (std::vector<std::string>{"R0006"}));
}

// An end below the start is refused and the dialog stays open; an empty
// start is then taken as 1.
TEST_F(PrintingCommand, LineSequentialEndBelowStartIsRefusedThenEmptyStartIsOne) {
  NEED_DUMP_PRINTER();
  make("lines.txt", kLineFile, numbered(4, 10));
  Printed printed = print({"-iLv(80)", path("lines.txt")}, {range(u"3", u"2", u""), range(u"", u"2", u"")});
  EXPECT_EQ(printed.result, 0);
  EXPECT_NE(printed.boxes.find("end record number"), std::string::npos) << printed.boxes;
  EXPECT_EQ(printed_names(printed.text), (std::vector<std::string>{"R0001", "R0002"}));
  EXPECT_TRUE(std::regex_search(printed.text, std::regex("Page: 1 +Variable line sequential file ")));
}

// An end key shorter than the key compares only its own bytes: keys that
// begin with it are still within the range.
TEST_F(PrintingCommand, IndexedKeyRangeWithAShorterEndKey) {
  NEED_DUMP_PRINTER();
  make("idx.dat", kIndexedFile,
       {"A001aaaR0001", "A002bbbR0002", "A003aaaR0003", "A005cccR0004", "A1__dddR0005", "B001aaaR0006"});
  Printed printed = print({"-iI", path("idx.dat")}, {range(u"A002", u"A00", u"")});
  EXPECT_EQ(printed.result, 0) << printed.boxes;
  EXPECT_EQ(printed_names(printed.text), (std::vector<std::string>{"R0002", "R0003", "R0004"})) << printed.text;
  EXPECT_TRUE(std::regex_search(printed.text, std::regex("Page: 1 +Fixed indexed file ")));
  // A start key between two keys begins at the next one; a start beyond
  // the end key is an empty range (message 1103, nothing printed).
  Printed between = print({"-iI", path("idx.dat")}, {range(u"A004", u"", u"")});
  EXPECT_EQ(printed_names(between.text), (std::vector<std::string>{"R0004", "R0005", "R0006"}));
  Printed empty = print({"-iI", path("idx.dat")}, {range(u"A1", u"A0", u"")});
  EXPECT_EQ(empty.result, -1);
  EXPECT_TRUE(empty.pdfs.empty());
  EXPECT_NE(empty.boxes.find("file error 260"), std::string::npos) << empty.boxes;
}

// The key choice button of the range dialog sets the key the range is by.
TEST_F(PrintingCommand, IndexedRangeByAnAlternateKey) {
  NEED_DUMP_PRINTER();
  make("idx.dat", kIndexedFile,
       {"A001aaaR0001", "A002bbbR0002", "A003aaaR0003", "A005cccR0004", "A006dddR0005", "B001ccaR0006"});
  Printed printed = print({"-iI", path("idx.dat")}, {key_choice(), choose_key(1), range(u"b", u"cc", u"")});
  EXPECT_EQ(printed.result, 0) << printed.boxes;
  EXPECT_EQ(printed_names(printed.text), (std::vector<std::string>{"R0002", "R0006", "R0004"})) << printed.text;
}

// National keys of Unicode files of either byte order: the typed keys are
// stored in the file's order, the range compared as the file orders it.
TEST_F(PrintingCommand, NationalKeysOfUnicodeFiles) {
  NEED_DUMP_PRINTER();
  auto record = [](std::u16string_view key, const char* name, bool big_endian) {
    std::string bytes;
    for (char16_t unit : key) {
      char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
      bytes += big_endian ? std::string{high, low} : std::string{low, high};
    }
    return bytes + name;
  };
  struct Case {
    const char* code_set;
    bool big_endian;
    const char* suffix;
    std::u16string keys[4];
    const char16_t* start;
    const char16_t* end;
    std::vector<std::string> printed;
    const char* first_line;  // the first dump line: the key as the file holds it
  } cases[] = {
      {"-kunicode", false, "Unicode little-endian", {u"漢A01", u"漢A02", u"漢B01", u"字A01"}, u"漢A02", u"漢B",
       {"R002", "R003"}, "00000000 22 6F 41 00 30 00 32 00"},
      {"-kunicode,BE", true, "Unicode big-endian", {u"AB01", u"AB02", u"AC01", u"AC02"}, u"AB02", u"AC01",
       {"R002", "R003"}, "00000000 00 41 00 42 00 30 00 32"},
  };
  for (const Case& c : cases) {
    std::string name = c.big_endian ? "national-be.dat" : "national-le.dat";
    make(name, kNationalFile,
         {record(c.keys[0], "R001", c.big_endian), record(c.keys[1], "R002", c.big_endian),
          record(c.keys[2], "R003", c.big_endian), record(c.keys[3], "R004", c.big_endian)});
    Printed printed = print({c.code_set, "-iI", path(name)}, {range(c.start, c.end, u"", true)});
    EXPECT_EQ(printed.result, 0) << printed.boxes;
    EXPECT_NE(printed.text.find(std::string("indexed file ") + path(name) + " [" + c.suffix + "]"),
              std::string::npos)
        << printed.text;
    std::vector<std::string> names;
    for (const char* name : {"R001", "R002", "R003", "R004"}) {
      if (printed.text.find(name) != std::string::npos) names.push_back(name);
    }
    EXPECT_EQ(names, c.printed) << printed.text;
    EXPECT_NE(printed.text.find(c.first_line), std::string::npos) << printed.text;
  }
}

TEST_F(PrintingCommand, CancelInTheProgressDialogEndsWith1153AndNoDocument) {
  NEED_DUMP_PRINTER();
  make("seq.dat", kSequentialFile, numbered(8, 30));
  // The progress dialog belongs to the current owner window, which it
  // disables while the print runs.
  namespace ui = platform::ui;
  ui::WindowHandle owner = ui::create_dialog(ui::DialogTemplate{u"owner", {}, {}},
                                             [](ui::WindowHandle, uint32_t, uintptr_t, intptr_t) -> intptr_t { return 0; },
                                             nullptr, 0);
  filetoolwin::set_current_owner_window(owner);
  bool owner_disabled = false;
  printing_testing::Step look = [&] {
    ui::WindowHandle progress = printing_testing::shown_dialog(u"PRINTING");
    if (progress == nullptr) return false;
    owner_disabled = ui::dialog_owner(progress) == owner && !ui::window_enabled(owner);
    return true;
  };
  Printed printed =
      print({"-iSv(100)", path("seq.dat")}, {range(u"", u"", u""), look, cancel_at(u"Printing record 3.")});
  EXPECT_TRUE(owner_disabled);
  EXPECT_TRUE(ui::window_enabled(owner));
  EXPECT_EQ(filetoolwin::current_owner_window(), owner);
  filetoolwin::set_current_owner_window(nullptr);
  ui::destroy_window(owner);
  EXPECT_EQ(printed.result, -1);
  EXPECT_TRUE(printed.pdfs.empty()) << "a cancelled document goes nowhere";
  EXPECT_EQ(printed.boxes, "COBOL FILE UTILITY|warning|normal|" + path("seq.dat") + ": the print was cancelled.\n\n");
}

// A damaged record ends the print: the document holds the records before
// it and message 1152 counts them.
TEST_F(PrintingCommand, ReadErrorEndsThePrintWithTheCountSoFar) {
  NEED_DUMP_PRINTER();
  make("seq.dat", kSequentialFile, numbered(4, 20));
  {
    // The third record's closing length no longer matches its opening one.
    std::fstream file(path("seq.dat"), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(2 * 28 + 4 + 20);
    file.put('\x7F');
  }
  Printed printed = print({"-iSv(100)", path("seq.dat")}, {range(u"", u"", u"")});
  EXPECT_EQ(printed.result, 0);
  EXPECT_EQ(printed_names(printed.text), (std::vector<std::string>{"R0001", "R0002"}));
  size_t error = printed.boxes.find("file error");
  size_t count = printed.boxes.find(": 2 records were printed.");
  EXPECT_NE(error, std::string::npos) << printed.boxes;
  EXPECT_NE(count, std::string::npos) << printed.boxes;
  EXPECT_LT(error, count);
}

// EBCDIC records show their characters converted to the PC code set.
TEST_F(PrintingCommand, EbcdicCharactersThroughTheConversionLibrary) {
  NEED_DUMP_PRINTER();
  filetoolwin::bind_conversion_libraries();
  make("ebcdic.dat", kSequentialFile, {"\xC1\xC2\xF1\x40\x4B\x05"});
  Printed printed = print({"-kebcdica", "-iSv(100)", path("ebcdic.dat")}, {range(u"", u"", u"")});
  filetoolwin::release_conversion_libraries();
  EXPECT_TRUE(std::regex_search(printed.text, std::regex(R"(00000000 C1 C2 F1 40 4B 05 +AB1 \.\.)"))) << printed.text;
  EXPECT_TRUE(std::regex_search(printed.text, std::regex(R"(Page: 1 +Variable sequential file .* \[EBCDIC ASCII\])")));
}

TEST_F(PrintingCommand, EveryPageBeginsWithItsHeader) {
  NEED_DUMP_PRINTER();
  make("seq.dat", kSequentialFile, numbered(60, 40));
  Printed printed = print({"-iSv(100)", path("seq.dat")}, {range(u"", u"", u"")});
  ASSERT_GE(printed.pages, 3) << printed.boxes;
  EXPECT_EQ(printed_names(printed.text).size(), 60u);
  for (int page = 1; page <= printed.pages; ++page) {
    std::string text = printing_testing::command_output("pdftotext -layout -f " + std::to_string(page) + " -l " +
                                                      std::to_string(page) + " '" + printed.pdfs[0] + "' -");
    EXPECT_EQ(text.find("Page: " + std::to_string(page) + " "), 0u) << text.substr(0, 80);
  }
  EXPECT_NE(printed.boxes.find(": 60 records were printed."), std::string::npos);
}

// The spool cannot take the document (a full disk): a print of one page
// fails at the document's end (1151 with the error), a longer one at its
// first page end (no message); neither leaves a document behind.
TEST_F(PrintingCommand, ASpoolThatCannotTakeTheDocument) {
  NEED_DUMP_PRINTER();
  make("short.dat", kSequentialFile, numbered(2, 10));
  make("long.dat", kSequentialFile, numbered(60, 40));
  testing_support::ScopedEnv full_disk("COBPLAT_FAULT", "print_spool_write=28");
  Printed one_page = print({"-iSv(100)", path("short.dat")}, {range(u"", u"", u"")});
  EXPECT_EQ(one_page.result, -1);
  EXPECT_EQ(one_page.boxes, "COBOL FILE UTILITY|warning|normal|The document could not be printed (0x0000001C).\n\n");
  Printed pages = print({"-iSv(100)", path("long.dat")}, {range(u"", u"", u"")});
  EXPECT_EQ(pages.result, -1);
  EXPECT_EQ(pages.boxes, "");
  EXPECT_TRUE(one_page.pdfs.empty());
  EXPECT_TRUE(pages.pdfs.empty());
}

TEST_F(PrintingCommand, NothingPrintsWhenTheUserCancelsOrTheRangeIsEmpty) {
  NEED_DUMP_PRINTER();
  make("seq.dat", kSequentialFile, numbered(3, 10));
  Printed range_cancelled = print({"-iSv(100)", path("seq.dat")}, {range(u"", u"", u"", false, true)});
  EXPECT_EQ(range_cancelled.result, 0);
  EXPECT_EQ(range_cancelled.boxes, "");
  Printed beyond = print({"-iSv(100)", path("seq.dat")}, {range(u"4", u"", u"")});
  EXPECT_EQ(beyond.result, -1);
  EXPECT_NE(beyond.boxes.find("file error 260"), std::string::npos) << beyond.boxes;
  testing_support::ScopedEnv printer_cancelled("COBPLAT_PRINTER_ANSWER", "CANCEL");
  Printed no_printer = print({"-iSv(100)", path("seq.dat")}, {range(u"", u"", u"")});
  EXPECT_EQ(no_printer.result, -1);
  EXPECT_EQ(no_printer.boxes, "");
  testing_support::ScopedEnv printer_unknown("COBPLAT_PRINTER_ANSWER", "Nobody");
  Printed unknown = print({"-iSv(100)", path("seq.dat")}, {range(u"", u"", u"")});
  EXPECT_EQ(unknown.result, -1);
  EXPECT_EQ(unknown.boxes, "COBOL FILE UTILITY|warning|normal|The document could not be printed (0x00000709).\n\n");
  for (const Printed& p : {range_cancelled, beyond, no_printer, unknown}) EXPECT_TRUE(p.pdfs.empty());
}

}  // namespace
