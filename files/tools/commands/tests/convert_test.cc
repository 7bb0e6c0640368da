// FU1CONV through the real file manager with both syntaxes: text and
// binary forms of every item kind, round trips byte for byte, the UTF-16
// and UTF-8 sides as Python's codecs write them, the charsetlib stand-in's
// shift codes, and the records that cannot be converted.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "files/tools/services/services.h"
#include "files/tools/tests/command_fixture.h"
#include "platform/os/files/file.h"

namespace {

using filetools_testing::Layout;
using filetools_testing::Outcome;
using Records = std::vector<std::string>;

const Layout kBinary{kFileRecordSequential, 32760, 1};

class Convert : public filetools_testing::CommandTest {
 protected:
  void put(const std::string& name, const std::string& bytes) {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string bytes(const std::string& name) { return testing_support::read_file(path(name)); }
  // Binary records to text with `items`, and the text back to binary: the
  // text file's bytes, after checking that the round trip restores them.
  std::string there_and_back(const Records& binary, const std::string& items, const std::string& code_set = "") {
    std::filesystem::remove(path("bin"));
    make("bin", kBinary, binary);
    std::filesystem::remove(path("text"));
    std::filesystem::remove(path("back"));
    std::vector<std::string> to_text{"filerecast", "-o", path("text"), "-ct," + items, path("bin"), "-g"};
    std::vector<std::string> to_binary{"filerecast", "-o", path("back"), "-cb," + items, path("text"), "-g"};
    if (!code_set.empty()) {
      to_text.insert(to_text.begin() + 1, code_set);
      to_binary.insert(to_binary.begin() + 1, code_set);
    }
    Outcome text = run(FU1CONV, to_text);
    EXPECT_EQ(text.result, 0) << text.console;
    Outcome back = run(FU1CONV, to_binary);
    EXPECT_EQ(back.result, 0) << back.console;
    EXPECT_EQ(records("back", kBinary), binary) << items;
    return bytes("text");
  }
};

TEST_F(Convert, HexadecimalAndCharacterFieldsBothWays) {
  using namespace std::string_literals;
  // Upper-case digits, as `xxd -p -u` writes them.
  EXPECT_EQ(there_and_back({"\x01\xAB\xFF"s, "\x00"s}, "alltxtbin"), "01ABFF\r\n00\r\n");
  EXPECT_EQ(there_and_back({"abcd\x12\x34zz"s, "ab"}, "c4;t2;c2"), "abcd1234zz\r\nab\r\n");
  EXPECT_EQ(there_and_back({"hello world"}, "allchar"), "hello world\r\n");
}

TEST_F(Convert, ShortAndLongRecords) {
  make("bin", kBinary, {"abcd", "abcdefghijklmnop"});
  ASSERT_EQ(run(FU1CONV, {"filerecast", "-o", path("text"), "-ct,c10", path("bin"), "-g"}).result, 0);
  // The field is taken short; the tail beyond the last item is dropped.
  EXPECT_EQ(bytes("text"), "abcd\r\nabcdefghij\r\n");
  make("empty", kBinary, {});
  Outcome empty = run(FU1CONV, {"filerecast", "-o", path("none"), "-ct,allchar", path("empty"), "-g"});
  EXPECT_EQ(empty.result, 0);
  EXPECT_EQ(empty.console, "0 records were written.\n");
  EXPECT_EQ(bytes("none"), "");
}

// UTF-16 text; binary fields in UTF-16 of either order, UTF-8, and digits.
// The bytes are Python's: "aé".encode("utf-16-le") and so on.
TEST_F(Convert, UnicodeFields) {
  using namespace std::string_literals;
  std::string le = "\x61\x00\xe9\x00"s;
  std::string be = "\x00\x61\x00\xe9"s;
  std::string utf8 = "\x61\xc3\xa9"s;
  std::string mark = "\xFF\xFE"s;  // the file manager's byte-order mark of UTF-16 text
  std::string text = there_and_back({be + "\x1F"s + utf8}, "u2;t1;f3", "-kunicode,BE");
  EXPECT_EQ(text, mark + le + "1\x00" "F\x00"s + le + "\r\x00\n\x00"s);
  EXPECT_EQ(there_and_back({le}, "allucs2", "-kunicode"), mark + le + "\r\x00\n\x00"s);
  EXPECT_EQ(there_and_back({utf8}, "allutf8", "-kunicode"), mark + le + "\r\x00\n\x00"s);
}

// The stand-in of charsetlib: towards text a double-byte field reaches the
// converter framed by the shift codes; towards binary the shift codes it
// writes are removed.
TEST_F(Convert, EbcdicDoubleByteFieldsAndShiftCodes) {
  using namespace std::string_literals;
  std::string sjis = "\x88\x9f\x88\xa0"s;  // two double-byte characters
  char ymk[16] = {};
  int32_t length = 0;
  ASSERT_TRUE(filetools::ConvertYmkOnce(sjis.data(), 4, ymk, sizeof ymk, &length, "JE"));
  ASSERT_EQ(length, 6);  // with its two shift codes
  EXPECT_EQ(ymk[0], 0x28);
  EXPECT_EQ(ymk[5], 0x29);
  std::string bare(ymk + 1, 4);
  EXPECT_EQ(there_and_back({"\xC1"s + bare}, "c1;k2", "-kebcdick"), "A" + sjis + "\r\n");
  EXPECT_EQ(there_and_back({"\xC1\xC2"s}, "allchar", "-kebcdica"), "AB\r\n");
}

TEST(ShiftCodes, RemovedInPlace) {
  char framed[] = {0x28, char(0xA1), char(0xA2), 0x29};
  EXPECT_EQ(DelShiftCode(framed, 4), 2);
  EXPECT_EQ(std::string(framed, 2), "\xA1\xA2");
  char adjacent[] = {'a', 0x29, 0x28, 'b'};
  EXPECT_EQ(DelShiftCode(adjacent, 4), 2);
  EXPECT_EQ(std::string(adjacent, 2), "ab");
  EXPECT_EQ(DelShiftCode(adjacent, 0), 0);
}

// Records that cannot be converted stop the run with the record's ordinal
// and leave no output file; a refused command line writes nothing.
TEST_F(Convert, RefusedRecordsAndCommandLines) {
  using namespace std::string_literals;
  put("odd.txt", "0102\r\n123\r\n");
  put("bad.txt", "01\r\n0G\r\n");
  put("utf16.txt", "\xFF\xFE" "3\x00" "1\x00\xE9\x00" "2\x00\r\x00\n\x00"s);  // an "é" among the digits
  put("surrogate.txt", "\xFF\xFE" "3\x00" "1\x00\x00\xD8" "2\x00\r\x00\n\x00"s);  // a lone surrogate
  std::string wide;
  for (int i = 0; i < 10920; ++i) wide += "a\x88\x9f";  // each double-byte run gains two shift codes
  put("wide.txt", wide + "\r\n");
  struct Case {
    std::vector<std::string> arguments;
    std::string shown;
  } cases[] = {
      {{"filerecast", "-o", path("out"), "-cb,alltxtbin", path("odd.txt"), "-g"},
       "Record 2: a hexadecimal field cannot be converted.\n"},
      {{"filerecast", "-o", path("out"), "-cb,t1;t1", path("bad.txt"), "-g"},
       "Record 2: a hexadecimal field cannot be converted.\n"},
      {{"filerecast", "-kunicode", "-o", path("out"), "-cb,t2", path("utf16.txt"), "-g"},
       "Record 1: a hexadecimal field cannot be converted.\n"},
      {{"filerecast", "-kunicode", "-o", path("out"), "-cb,t2", path("surrogate.txt"), "-g"},
       "Record 1: a hexadecimal field cannot be converted.\n"},
      // Shift codes would take the converted field beyond the record.
      {{"filerecast", "-kebcdick", "-o", path("out"), "-cb,allchar", path("wide.txt"), "-g"},
       "The converted record 1 is longer than 32760 bytes.\n"},
      {{"filerecast", "-o", path("out"), "-cb,t16381", path("odd.txt"), "-g"},
       "The converted record  is longer than 32760 bytes.\n"},
      {{"filerecast", "-o", path("out"), "-cb,allchar", path("nothing.txt"), "-g"},
       path("nothing.txt") + ": file error 5.\n"},
  };
  for (const Case& c : cases) {
    Outcome outcome = run(FU1CONV, c.arguments);
    EXPECT_EQ(outcome.result, -1) << c.shown;
    EXPECT_EQ(outcome.console, c.shown);
    EXPECT_FALSE(std::filesystem::exists(path("out"))) << c.shown;
  }
  // An existing output file in console mode.
  put("out", "kept");
  Outcome exists = run(FU1CONV, {"filerecast", "-o", path("out"), "-cb,allchar", path("odd.txt"), "-g"});
  EXPECT_EQ(exists.result, -1);
  EXPECT_EQ(exists.console, path("out") + ": file error 40.\n");
  EXPECT_EQ(bytes("out"), "kept");
  platform::os::FileHandle held = platform::os::file_open(path("out"), platform::os::kAccessRead,
                                                          platform::os::kShareNone,
                                                          platform::os::Disposition::kOpenExisting);
  ASSERT_NE(held, platform::os::kInvalidFile);
  Outcome in_use = run(FU1CONV, {"filerecast", "-o", path("out"), "-cb,allchar", path("odd.txt"), "-g"});
  EXPECT_EQ(in_use.console, path("out") + ": file error 39.\n");
  platform::os::file_close(held);
  EXPECT_EQ(bytes("out"), "kept");
}

// Random item lists over random records, both ways, in each code set: every
// run ends in a result and a message (the sanitizers watch the buffers),
// and a failed run leaves no output.
TEST_F(Convert, MutatedItemListsAndRecords) {
  std::mt19937 random(62);
  const char kinds[] = {'c', 't', 'k', 'u', 'f'};
  const char* code_sets[] = {"-knative", "-kebcdick", "-kebcdica", "-kunicode", "-kunicode,BE"};
  for (int i = 0; i < 200; ++i) {
    std::string items;
    int count = 1 + static_cast<int>(random() % 4);
    for (int k = 0; k < count; ++k) {
      if (k > 0) items += ";";
      uint32_t length = random() % 3 == 0 ? random() % 40000 : random() % 12;
      items += kinds[random() % 5] + std::to_string(length);
    }
    std::string record(random() % 64 + (random() % 10 == 0 ? 20000 : 1), '\0');
    for (char& byte : record) byte = static_cast<char>(random() % 3 == 0 ? random() % 256 : 'A' + random() % 6);
    std::string line = record;
    std::erase(line, '\r');
    std::erase(line, '\n');
    put("mutated.txt", line + "\r\n");
    std::filesystem::remove(path("mutated.bin"));
    make("mutated.bin", kBinary, {record});
    bool to_text = i % 2 == 0;
    std::filesystem::remove(path("out"));
    Outcome outcome = run(FU1CONV, {"filerecast", code_sets[random() % 5], "-o", path("out"),
                                    std::string(to_text ? "-ct," : "-cb,") + items,
                                    path(to_text ? "mutated.bin" : "mutated.txt"), "-g"});
    EXPECT_FALSE(outcome.console.empty()) << items;
    if (outcome.result != 0) {
      EXPECT_FALSE(std::filesystem::exists(path("out"))) << items << outcome.console;
    }
  }
}

// The window program's syntax: messages in boxes.
TEST_F(Convert, OldSyntax) {
  put("in.txt", "ABCD\r\n");
  Outcome done = run(FU1CONV, {"FU1CONV", "-o" + path("bin"), "-cbchar(2)txtbin(1)", path("in.txt")});
  ASSERT_EQ(done.result, 0) << done.boxes;
  EXPECT_EQ(records("bin", kBinary), (Records{"AB\xCD"}));
  Outcome mixed = run(FU1CONV, {"FU1CONV", "-o" + path("x"), "-cbchar(2)allchar", path("in.txt")});
  EXPECT_EQ(mixed.result, -1);
  Outcome no_direction = run(FU1CONV, {"FU1CONV", "-o" + path("x"), path("in.txt")});
  EXPECT_EQ(no_direction.result, -1);
  EXPECT_NE(no_direction.boxes.find("The conversion direction (b or t) is missing."), std::string::npos)
      << no_direction.boxes;
  Outcome no_output = run(FU1CONV, {"FU1CONV", "-cbchar(2)", path("in.txt")});
  EXPECT_NE(no_output.boxes.find("The output file name is missing."), std::string::npos) << no_output.boxes;
}

}  // namespace
