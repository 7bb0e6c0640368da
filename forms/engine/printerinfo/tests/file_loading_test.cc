// Printer information files through ZelpEnvOpen and ZelpEnvFileLoad: where
// a file is found, how it is read, its lines, INCLUDE one level deep, the
// lists, and damaged files.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "forms/engine/printerinfo/file_loading.h"
#include "forms/engine/printerinfo/tests/entry_fixture.h"
#include "forms/platform/files/file_services.h"
#include "forms/platform/tests/platform_test_support.h"
#include "testing/scoped_env.h"

namespace {

using printerinfo_testing::Entries;

// Writes real files into a temporary folder and follows them from the search through loading to
// the parsed table. load calls ZelpEnvFileLoad for the raw text and keeps its out-code in
// load_out_, while the inherited open goes through ZelpEnvOpen and fills table_ and out_. The
// context made here serves load, and one test replaces its read function. The last test calls
// pinf_parse_text directly, so that a memory fault strikes the parse and not the loading before
// it.
class Files : public Entries {
 protected:
  // ZelpEnvFileLoad's result, its text and out-code.
  int32_t load(const std::string& name, std::string* text = nullptr, int32_t search_flag = 0) {
    MemHandle handle = nullptr;
    char* address = nullptr;
    load_out_ = -1;
    const int32_t length = ZelpEnvFileLoad(context_.get(), name.c_str(), search_flag, &handle, &address, &load_out_);
    // A negative length is the failure sign, and there is then no block to free. An empty file is
    // not a failure, as its length is 8.
    if (length < 0) return length;
    if (text != nullptr) text->assign(address, static_cast<size_t>(length));
    // The text sits behind a PinfFileBuffer header in the same block. Eight bytes are compared, so
    // the null after the seven letters of PRTFILE counts too.
    EXPECT_EQ(std::memcmp(address - sizeof(printerinfo::PinfFileBuffer), "PRTFILE", 8), 0);
    // Frees the block that holds the text, so the copy into the caller's string has to come first.
    ExZqMemSpdel(handle);
    return length;
  }
  std::string sparse(const std::string& name, off_t size) {
    const std::string path = put(name, "");
    // Lengthens the empty file without writing data, so sizes of several gigabytes can be tested
    // quickly.
    EXPECT_EQ(truncate(path.c_str(), size), 0);
    return path;
  }

  platform_testing::Context context_ = platform_testing::open_context();
  int32_t load_out_ = -1;
};

TEST_F(Files, FileLoadHandsOverTheTextAndEightLineFeeds) {
  const std::string body(100, 'x');
  std::string text;
  EXPECT_EQ(load(put("hundred.prt", body), &text), 108);
  EXPECT_EQ(text, body + std::string(8, '\n'));
  EXPECT_EQ(load(put("empty.prt", ""), &text), 8);
  EXPECT_EQ(text, std::string(8, '\n'));
  EXPECT_EQ(load(folder_.file("missing.prt")), -1);
  EXPECT_EQ(load_out_, 21);
}

// Sizes whose block of size + 63 bytes would pass 32 bits are refused
// before anything is allocated.
TEST_F(Files, FilesTooLargeForOneBlockAreRefused) {
  // The first size that is too large: 0xFFFFFFFF - 62 + 63 is 0x100000000, one more than 32 bits
  // hold.
  EXPECT_EQ(load(sparse("edge.prt", 0xFFFFFFFFLL - 62)), -1);
  EXPECT_EQ(load_out_, 20);
  // Cut to 32 bits this size would be 0x40000000 and look acceptable, so the check has to use the
  // full size.
  EXPECT_EQ(load(sparse("huge.prt", 0x140000000LL)), -1);
  EXPECT_EQ(load_out_, 20);
  EXPECT_EQ(open(folder_.file("huge.prt")), nullptr);
  EXPECT_EQ(out_, 20);
}

// Reports success but one byte fewer than asked, so only a comparison of the two lengths can
// notice it. The length must not be 0, or the subtraction would wrap to 4294967295.
int32_t short_read(void*, void*, uint32_t length, uint32_t* done, void*) {
  *done = length - 1;
  return 1;
}

TEST_F(Files, FileErrorsGiveTheOutCodeOfTheirClass) {
  const struct {
    uint32_t error;
    int32_t out;
  } cases[] = {{112, 11}, {39, 11}, {8, 10}, {14, 10}, {2, 20}, {5, 20}, {32, 20}, {12345, 20}};
  for (const auto& c : cases) EXPECT_EQ(printerinfo::pinf_file_error(c.error), c.out) << c.error;
  // A read that hands over fewer bytes than the size.
  const std::string path = put("p.prt", "COPYG 2\n");
  // The function goes in as a plain void pointer, so the compiler can't check it: the parameters
  // and result of short_read have to match the loader's call.
  context_->vux_table->read_file = reinterpret_cast<void*>(&short_read);
  EXPECT_EQ(load(path), -1);
  EXPECT_EQ(load_out_, 20);
}

TEST_F(Files, FoundThroughZelddirTheFoldersOrTheSuffix) {
  put("zeld/p1.prt", "TITLE zeld\n");
  put("listed/p1.prt", "TITLE listed\n");
  put("listed/p2.prt", "TITLE two\n");
  testing_support::ScopedEnv zelddir("ZELDDIR", folder_.file("zeld").c_str());
  // The list is split at semicolons. Its first folder doesn't exist, which must not end the
  // search.
  const std::string listed = folder_.file("none") + ";" + folder_.file("listed");
  // "p1" is completed with the suffix to p1.prt, which lies in both places. With flag 1 the
  // ZELDDIR folder comes before the list, so "zeld" wins. PRTID keeps the name as it was given,
  // without the suffix.
  ASSERT_NE(open("p1", listed.c_str(), "prt", 1), nullptr);
  EXPECT_EQ(read("TITLE"), "zeld");
  EXPECT_EQ(std::string(table_->found_path), folder_.file("zeld/p1.prt"));
  EXPECT_EQ(read("PRTID"), "p1");
  ASSERT_NE(open("p1.prt", listed.c_str(), nullptr, 0), nullptr);  // ZELDDIR only with flag 1
  EXPECT_EQ(read("TITLE"), "listed");
  // With flag 1 a file that is not in the ZELDDIR folder is still looked for in the list.
  ASSERT_NE(open("p2.prt", listed.c_str(), "", 1), nullptr);
  EXPECT_EQ(read("TITLE"), "two");
  EXPECT_EQ(open("p2", listed.c_str(), nullptr, 1), nullptr);
  EXPECT_EQ(out_, 21);
}

TEST_F(Files, PrtIdDefaultsToTheNamePartOfTheOpensName) {
  put("forms/p1.prt", "COPYG 2\n");
  const auto previous = std::filesystem::current_path();
  // The name "forms/p1.prt" is relative, so it depends on the current folder. That setting belongs
  // to the whole process and is put back at the end.
  std::filesystem::current_path(folder_.path());
  ASSERT_NE(open("forms/p1.prt"), nullptr);
  EXPECT_EQ(read("PRTID"), "p1.prt");
  put("forms/p3.prt", "PRTID own\n");
  ASSERT_NE(open("forms/p3.prt"), nullptr);
  EXPECT_EQ(read("PRTID"), "own");
  close();
  std::filesystem::current_path(previous);
}

TEST_F(Files, LinesOfAFile) {
  ASSERT_NE(open_text("* a comment\n"
                      "copyg 7\n"
                      " COPYN 7\n"
                      "COPYG\t3\r\n"
                      "TITLE \"two words\tcut here\"\n"
                      "PRTNAME \"open quote\r\n"
                      "FORMID AB CD\n"
                      "PRTDEV\r\n"
                      "MAPINFO SUPLY , H1 = \"Upper tray\"\n"
                      "MAPFONT \"Mincho\" \"Serif\"\n"
                      "MAPFONT \"Gothic\" \"Sans\"\n"
                      "SERIALNUMBER!!! 3\"third\"\n"
                      "HYPHTOP \"),. rest\n"
                      "PRTPAGE 2000\n"
                      "PRTPAGEDGT!!! 4\n"
                      "COPYN 2\n"),
            nullptr);
  // Holds the out-code of the last line, COPYN 2. The lower-case copyg and the refused PRTPAGE
  // before it leave no trace here and don't stop the parse.
  EXPECT_EQ(out_, 0);
  EXPECT_EQ(read("COPYG"), "3");
  EXPECT_EQ(read("COPYN"), "2");
  // A tab ends a value even inside quotes. An open quote runs to the end of the line without the
  // carriage return, and an unquoted value such as AB CD ends at the blank.
  EXPECT_EQ(read("TITLE"), "two words");
  EXPECT_EQ(read("PRTNAME"), "open quote");
  EXPECT_EQ(read("FORMID"), "AB");
  EXPECT_EQ(read("PRTDEV"), "");
  // For this keyword a quote mark is an ordinary character and stays in the value.
  EXPECT_EQ(read("HYPHTOP"), "\"),.");
  EXPECT_EQ(read("PRTPAGE"), "");  // too high a page before PRTPAGEDGT!!! allowed it
  EXPECT_STREQ(read_address<const char*>("MAPINFO")[13], "Upper tray");
  // Entries are 520 bytes long and numbered from 1, so number 3 starts at byte 1040.
  EXPECT_STREQ(read_address<char>("SERIALNUMBER!!!") + 2 * 520, "third");
  auto* fonts = read_address<printerinfo::PinfMapFontAnswer>("MAPFONT");
  ASSERT_NE(fonts, nullptr);
  ASSERT_EQ(fonts->count, 2);
  EXPECT_STREQ(fonts->pairs[1].font, "Gothic");
  EXPECT_STREQ(fonts->pairs[1].replacement, "Sans");

  ASSERT_NE(open_text("PRTPAGEDGT!!! 4\nPRTPAGE 2000,3-\n"), nullptr);
  EXPECT_EQ(read("PRTPAGE"), "2000,3-");
  // The map has one bit per page, highest bit first: index 9999 is bit 0x01 of byte 1249. The open
  // range "3-" reaches that far.
  EXPECT_NE(table_->page_map[9999 / 8] & (0x80 >> (9999 % 8)), 0);
  ASSERT_NE(open_text("PRTPAGE 4294967297\n"), nullptr);  // a page past 32 bits is no page 1
  EXPECT_EQ(out_, 51);
  EXPECT_EQ(table_->page_map[0], 0);
  ASSERT_NE(open_text("COPYG 4294967297\n"), nullptr);
  EXPECT_EQ(out_, 51);
  EXPECT_EQ(read("COPYG"), "1");
  ASSERT_NE(open_text("NOSUCH 1\n"), nullptr);  // a table is returned with the last line's out-code
  EXPECT_EQ(out_, 50);
  ASSERT_NE(open_text(""), nullptr);
  EXPECT_EQ(out_, 0);
  EXPECT_EQ(read("SUPLY"), "CF");
}

TEST_F(Files, IncludeIsFollowedOneLevelDeep) {
  put("inner.prt", "COPYG 9\nTITLE inner\n");
  put("middle.prt", "COPYG 5\nCOPYN 5\nDISTRIBUTE from-middle\nINCLUDE " + folder_.file("inner.prt") + "\n");
  ASSERT_NE(open_text("COPYG 1\nTITLE outer\nINCLUDE " + folder_.file("middle.prt") + "\nCOPYN 6\nINCLUDE " +
                      folder_.file("middle.prt") + "\n"),
            nullptr);
  EXPECT_EQ(out_, 0);
  EXPECT_EQ(read("COPYG"), "5");   // the include overrides what stood before it
  EXPECT_EQ(read("COPYN"), "5");   // ... and the second include what stood between
  EXPECT_EQ(read("TITLE"), "outer");  // the nested include was not followed
  int32_t count = 0;
  auto* includes = read_address<char[1040]>("INCLUDE", &count);
  // Just the two INCLUDE lines of the outer file are listed; the nested one is neither followed
  // nor recorded. With a count the keyword answers this list, without one a single path.
  ASSERT_EQ(count, 2);
  EXPECT_EQ(std::string(includes[1]), folder_.file("middle.prt"));
  EXPECT_EQ(read("INCLUDE"), folder_.file("middle.prt"));
  EXPECT_EQ(read_address<char[1040]>("DISTRIBUTE", &count)[1], std::string("from-middle"));
  EXPECT_EQ(count, 2);  // parsed twice
  EXPECT_EQ(std::string(table_->found_path), folder_.file("p.prt"));

  ASSERT_NE(open_text("COPYG 4\nINCLUDE " + folder_.file("absent.prt") + "\n"), nullptr);
  EXPECT_EQ(out_, 21);
  EXPECT_EQ(read("COPYG"), "4");
  EXPECT_EQ(read("INCLUDE"), folder_.file("absent.prt"));
  // The COPYG line after the failed include overwrites its 21 with 0, so the out-code of an open
  // shows a missing include only when no later line follows.
  ASSERT_NE(open_text("INCLUDE " + folder_.file("absent.prt") + "\nCOPYG 4\n"), nullptr);
  EXPECT_EQ(out_, 0);

  // A file that includes itself is read twice, and no more.
  const std::string self = folder_.file("self.prt");
  put("self.prt", "DISTRIBUTEW once\nINCLUDE " + self + "\n");
  ASSERT_NE(open(self), nullptr);
  EXPECT_EQ(read_address<char[1040]>("DISTRIBUTEW", &count)[0], std::string("once"));
  EXPECT_EQ(count, 2);
  // Through ZelpEnvWrite, at any time.
  EXPECT_EQ(write("INCLUDE", folder_.file("inner.prt").c_str()), 0);
  EXPECT_EQ(read("TITLE"), "inner");
  EXPECT_EQ(write("INCLUDE", folder_.file("absent.prt").c_str()), 21);
}

TEST_F(Files, ListLinesStopAtTheirLastEntry) {
  std::string lines;
  for (int i = 1; i <= 40000; ++i) lines += "DISTRIBUTE \"d " + std::to_string(i) + "\"\n";
  lines += "DISTRIBUTEP " + std::string(600, 'p') + "\n";
  ASSERT_NE(open_text(lines), nullptr);
  EXPECT_EQ(out_, 0);
  int32_t count = 0;
  auto* entries = read_address<char[1040]>("DISTRIBUTE", &count);
  // Entries from 32768 on are dropped. The out-code 0 comes from the DISTRIBUTEP line and says
  // nothing about them, but it shows that a full list doesn't stop the parse.
  ASSERT_EQ(count, 32767);
  EXPECT_STREQ(entries[32766], "d 32767");
  EXPECT_EQ(read_address<char[1040]>("DISTRIBUTEP", &count)[0], std::string(518, 'p'));
}

TEST_F(Files, DamagedFilesLoseOnlyTheirLines) {
  std::string lines = "TITLE \"" + std::string(100000, 'T') + "\n";
  // The lengths 12 and 9 are given because these lines contain a null byte, at which a plain
  // literal would end. A null ends the value of PRTNAME, and at the start of a line it makes COPYN
  // go unread.
  lines += std::string("PRTNAME a\0b\n", 12);
  lines += std::string("\0COPYN 3\n", 9);
  lines += "FORMID \x81\nTITLE2\x82\n";
  lines += "INCLUDE \"unclosed\nMAPINFO SUPLY,H2=\"open\nUNICODEW FONT=\"open\n";
  lines += "COPYG 6";  // no line feed of its own
  ASSERT_NE(open_text(lines), nullptr);
  EXPECT_EQ(read("TITLE"), std::string(127, 'T'));
  EXPECT_EQ(read("PRTNAME"), "a");
  EXPECT_EQ(read("COPYN"), "0");
  // 0x81 opens a two-byte character in Shift-JIS. The line feed behind it must still end the line
  // and not be taken as its second half.
  EXPECT_EQ(read("FORMID"), "\x81");
  EXPECT_EQ(read("COPYG"), "6");
  EXPECT_EQ(read("INCLUDE"), "unclosed");
  // Unlike INCLUDE, whose unclosed value is kept, an unclosed MAPINFO value leaves its slot empty.
  EXPECT_STREQ(read_address<const char*>("MAPINFO")[14], "");
}

TEST_F(Files, MemoryShortageWhileParsingStopsTheParse) {
  testing_support::ScopedEnv quick("COBPLAT_PRINT_RETRY_WAIT", "0");
  // Made before the fault is set, so the shortage first hits the block that the DISTRIBUTE line
  // needs.
  PrintInfTbl* table = printerinfo::pinf_new_table(nullptr);
  ASSERT_NE(table, nullptr);
  const std::string text = "DISTRIBUTE x\nCOPYG 5\n" + std::string(8, '\n');
  int32_t out = -1;
  {
    testing_support::ScopedEnv fault("COBPLAT_FAULT", "exapi:ExApi_GlobalAlloc");
    printerinfo::pinf_parse_text(table, text.data(), text.size(), &out);
  }
  EXPECT_EQ(out, 10);
  EXPECT_NE(table->flags & printerinfo::kFlagOutOfMemory, 0);
  EXPECT_EQ(table->codes[11], 1);  // COPYG was not reached
  printerinfo::pinf_release_table(table);
}

}  // namespace
