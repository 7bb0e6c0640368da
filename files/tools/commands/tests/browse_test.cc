// FU1BRWS2: records dumped from start positions to end conditions over the
// four organizations, the dumped bytes checked against the files by xxd.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/tools/tests/command_fixture.h"
#include "testing/scoped_env.h"

namespace browse_test {

using filetools_testing::Layout;
using filetools_testing::Records;

struct Shown {
  int32_t result;
  std::string dump;      // standard output
  std::string messages;  // standard error
};

// The records of a dump, read back from its hexadecimal columns.
Records dumped_records(const std::string& dump) {
  Records records;
  size_t at = 0;
  while ((at = dump.find("\n[OFFSET]", at)) != std::string::npos) {
    at = dump.find('\n', at + 1) + 1;
    std::string record;
    while (at < dump.size() && dump.compare(at, 9, "\n[OFFSET]") != 0 && dump[at] != '\n') {
      size_t end = dump.find('\n', at);
      for (size_t column = at + 9; column + 2 < at + 9 + 48 && column + 2 <= end; column += 3) {
        if (dump[column] != ' ') record += static_cast<char>(std::stoi(dump.substr(column, 2), nullptr, 16));
      }
      at = end + 1;
    }
    records.push_back(record);
  }
  return records;
}

std::string xxd_plain(const std::string& file) {
  std::string text;
  std::FILE* pipe = popen(("xxd -p -u '" + file + "'").c_str(), "r");
  for (int c; (c = std::fgetc(pipe)) != EOF;) {
    if (c != '\n') text += static_cast<char>(c);
  }
  pclose(pipe);
  return text;
}

std::string hex_of(const Records& records) {
  std::string text;
  char digits[3];
  for (const std::string& record : records) {
    for (unsigned char c : record) {
      std::snprintf(digits, sizeof digits, "%02X", c);
      text += digits;
    }
  }
  return text;
}

class Browse : public filetools_testing::CommandTest {
 protected:
  Shown browse(std::vector<std::string> texts) {
    texts.insert(texts.begin(), "fileview");
    texts.push_back("-g");
    std::vector<char*> arguments;
    for (std::string& text : texts) arguments.push_back(text.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int32_t result = FU1BRWS2(static_cast<int32_t>(arguments.size()), arguments.data());
    std::string messages = testing::internal::GetCapturedStderr();
    return {result, testing::internal::GetCapturedStdout(), messages};
  }
  // Twenty-byte records whose bytes run over the whole code range.
  static Records numbered(int count) {
    Records records;
    for (int i = 0; i < count; ++i) {
      std::string record;
      for (int j = 0; j < 20; ++j) record += static_cast<char>((i * 20 + j) * 37 % 256);
      record.replace(0, 4, std::string(1, static_cast<char>('0' + i)) + "KEY");
      records.push_back(record);
    }
    return records;
  }
};

// A 20-byte record: two lines, the second with twelve fillers; bytes below
// 32, 127 and above 127 (outside Japan) print as ".".
TEST_F(Browse, DumpLayoutAndBytesAgainstXxd) {
  Records records = numbered(13);
  make("fixed.seq", {kFileRecordSequential, 20}, records);
  Shown shown = browse({"-iS,f,20", "-pe1", path("fixed.seq")});
  EXPECT_EQ(shown.result, 0);
  EXPECT_EQ(shown.dump, "Fixed-length records of the record sequential file " + path("fixed.seq") +
                            "\n"
                            "\n[OFFSET] +0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F 0123456789ABCDEF\n"
                            "00000000 30 4B 45 59 94 B9 DE 03 28 4D 72 97 BC E1 06 2B 0KEY....(Mr....+\n"
                            "00000010 50 75 9A BF                                     Pu..\n");
  EXPECT_EQ(shown.messages, "1 records were written.\n");

  shown = browse({"-iS,f,20", path("fixed.seq")});
  EXPECT_EQ(dumped_records(shown.dump), records);
  EXPECT_EQ(hex_of(dumped_records(shown.dump)), xxd_plain(path("fixed.seq")));
  EXPECT_EQ(shown.messages, "13 records were written.\n");
}

TEST_F(Browse, RefusedParameters) {
  make("file.seq", {kFileRecordSequential, 20}, numbered(2));
  make("file.rel", {kFileRelative, 20}, numbered(2));
  make("file.idx", {kFileIndexed, 20, 0, {{0, 4, 0}, {4, 2, kKeyDuplicates}}}, numbered(2));
  struct {
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {{"-iS,f,20", "-poD", "file.seq"}, "The order is not allowed for this file.\n"},
      {{"-iS,f,20", "-psr2", "file.seq"}, "The start position is not allowed for this file.\n"},
      {{"-iL,f,20", "-peicA", "file.seq"}, "The end condition is not allowed for this file.\n"},
      {{"-iR,f,20", "-pe3", "file.rel"}, "The end condition is not allowed for this file.\n"},
      {{"-iR,f,20", "-pk1", "file.rel"}, "The key number is not allowed for this file.\n"},
      {{"-iI", "-pk2", "file.idx"}, "The key number is not allowed for this file.\n"},
      {{"-iI", "-psr1", "file.idx"}, "The start position is not allowed for this file.\n"},
      {{"-iI", "-psit123", "file.idx"}, "The hexadecimal key value is not correct.\n"},
      {{"-iI", "-psit4G", "file.idx"}, "The hexadecimal key value is not correct.\n"},
      {{"-iI", "-peitABC", "file.idx"}, "The hexadecimal key value is not correct.\n"},
      {{"-iI", "-psic9", "file.idx"}, "The start position is not found.\n"},
      {{"-iS,f,20", "-ps4", "file.seq"}, "The start position is not found.\n"},
      {{"-iR,f,20", "-psr3", "file.rel"}, "The start position is not found.\n"},
      {{"-iS,f,0", "file.seq"}, "The record length is 0.\n"},
      {{"-iS,f,20"}, "The input file name is missing.\n"},
      {{"-iI", "file.seq"}, "file.seq is not an indexed file, or its header is damaged.\n"},
  };
  for (auto& c : cases) {
    for (std::string& argument : c.arguments) {
      if (argument.rfind("file.", 0) == 0) argument = path(argument);
    }
    Shown shown = browse(c.arguments);
    EXPECT_EQ(shown.result, -1) << c.message;
    EXPECT_EQ(shown.dump, "") << c.message;
    std::string expected = c.message;
    if (size_t at = expected.find("file.seq"); at != std::string::npos) expected.replace(at, 8, path("file.seq"));
    EXPECT_EQ(shown.messages, expected);
  }
}

// Start positions and end conditions, ascending and descending, as tables
// of the records shown.
TEST_F(Browse, Ranges) {
  Records records = numbered(6);
  make("file.seq", {kFileRecordSequential, 20}, records);
  make("file.rel", {kFileRelative, 20}, records);
  // Key 1 (bytes 4-5) orders the records differently from the prime key.
  Layout keyed{kFileIndexed, 20, 0, {{0, 4, 0}, {4, 2, kKeyDuplicates}}};
  make("file.idx", keyed, records);
  auto pick = [&](std::initializer_list<int> numbers) {
    Records out;
    for (int n : numbers) out.push_back(records[static_cast<size_t>(n)]);
    return out;
  };
  Records by_key_1 = records;
  std::stable_sort(by_key_1.begin(), by_key_1.end(),
                   [](const std::string& a, const std::string& b) { return a.compare(4, 2, b, 4, 2) < 0; });
  struct {
    std::vector<std::string> arguments;
    Records shown;
  } cases[] = {
      {{"-iS,f,20", "-pet3", "file.seq"}, pick({0, 1, 2})},
      {{"-iS,f,20", "-ps2", "-pe3", "file.seq"}, pick({1, 2})},
      {{"-iS,f,20", "-ps5", "file.seq"}, pick({4, 5})},
      {{"-iR,f,20", "-psr2", "-per4", "file.rel"}, pick({1, 2, 3})},
      {{"-iR,f,20", "-poD", "-psr4", "-per2", "file.rel"}, pick({3, 2, 1})},
      {{"-iR,f,20", "-poD", "-pet2", "file.rel"}, pick({5, 4})},
      {{"-iI", "-psic2KEY", "-peic4KEY", "file.idx"}, pick({2, 3, 4})},
      {{"-iI", "-psic2", "-peic3", "file.idx"}, pick({2, 3})},
      {{"-iI", "-psit334B", "-pet2", "file.idx"}, pick({3, 4})},
      {{"-iI", "-poD", "-psic3KEY", "-peit31", "file.idx"}, pick({3, 2, 1})},
      {{"-iI", "-poD", "file.idx"}, pick({5, 4, 3, 2, 1, 0})},
      {{"-iI", "-pk1", "file.idx"}, by_key_1},
      {{"-iI", "-pk1", "-poD", "-pet1", "file.idx"}, Records{by_key_1.back()}},
  };
  for (auto& c : cases) {
    std::string line;
    for (std::string& argument : c.arguments) {
      if (argument.rfind("file.", 0) == 0) argument = path(argument);
      line += argument + " ";
    }
    Shown shown = browse(c.arguments);
    EXPECT_EQ(shown.result, 0) << line << shown.messages;
    EXPECT_EQ(dumped_records(shown.dump), c.shown) << line;
    EXPECT_EQ(shown.messages, std::to_string(c.shown.size()) + " records were written.\n") << line;
  }
}

TEST_F(Browse, NothingShown) {
  make("file.seq", {kFileRecordSequential, 20}, numbered(6));
  make("empty.idx", {kFileIndexed, 20, 0, {{0, 4, 0}}}, {});
  make("empty.rel", {kFileRelative, 20}, {});
  for (std::vector<std::string> arguments : {std::vector<std::string>{"-iS,f,20", "-ps5", "-pe4", path("file.seq")},
                                             {"-iI", path("empty.idx")},
                                             {"-iI", "-poD", path("empty.idx")},
                                             {"-iR,f,20", path("empty.rel")}}) {
    Shown shown = browse(arguments);
    EXPECT_EQ(shown.result, -1) << arguments.back();
    EXPECT_EQ(shown.dump, "");
    EXPECT_EQ(shown.messages, "0 records were written.\n");
  }
}

// In unicode mode "in" gives UTF-16 units and "ic" lays the text out part
// by part: UTF-16 in a national part, UTF-8 in another; an end value is
// compared with the national units most significant byte first.
TEST_F(Browse, UnicodeKeyValues) {
  Layout keyed{kFileIndexed, 7, 0, {{0, 4, kKeyContinues | kKeyNational}, {4, 3, 0}}};
  using namespace std::string_literals;
  Records records{"A\0A\0abc"s, "A\0B\0xyz"s, "A\0C\0xyz"s};
  make("wide.idx", keyed, records);
  struct {
    std::vector<std::string> arguments;
    Records shown;
  } cases[] = {
      {{"-psinAB", "-peicAB"}, {records[1]}},
      {{"-psicABxy"}, {records[1], records[2]}},
      {{"-psicABy"}, {records[2]}},
      {{"-peinAB"}, {records[0], records[1]}},
      {{"-poD", "-peicAC"}, {records[2]}},
  };
  for (auto& c : cases) {
    std::vector<std::string> arguments{"-kunicode", "-iI"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    arguments.push_back(path("wide.idx"));
    Shown shown = browse(arguments);
    EXPECT_EQ(dumped_records(shown.dump), c.shown) << c.arguments[0] << shown.messages;
  }
}

// A record longer than the length given: 1038 with its ordinal.
TEST_F(Browse, RecordTooLong) {
  make("var.seq", {kFileRecordSequential, 100, 1}, {"abc", "abcdefghijklmnop", "x"});
  Shown shown = browse({"-iS,v,10", path("var.seq")});
  EXPECT_EQ(shown.result, -1);
  EXPECT_EQ(dumped_records(shown.dump), Records{"abc"});
  EXPECT_EQ(shown.messages, "Record 2 is longer than the record length.\n");
}

// The character column: EBCDIC through the character library, and the
// half-width katakana of the ANSI code page only for a Japanese user.
TEST_F(Browse, CharacterColumn) {
  make("chars.seq", {kFileRecordSequential, 4}, {"\xc1\xb1\x81\x4b"});
  Shown shown = browse({"-kebcdick", "-iS,f,4", path("chars.seq")});
  EXPECT_NE(shown.dump.find("C1 B1 81 4B " + std::string(36, ' ') + "A...\n"), std::string::npos) << shown.dump;
  shown = browse({"-iS,f,4", path("chars.seq")});
  EXPECT_NE(shown.dump.find("C1 B1 81 4B " + std::string(36, ' ') + "...K\n"), std::string::npos) << shown.dump;
}

TEST_F(Browse, JapaneseCharacterColumn) {
  // The country is read once per process: a fresh child (which runs this
  // test afresh, and nothing else first) reads Japanese.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  make("chars.seq", {kFileRecordSequential, 4}, {"\xc1\xb1\x81\x4b"});
  std::string name = path("chars.seq");
  EXPECT_EXIT(
      {
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("LANG", "ja_JP.UTF-8", 1);
        Shown japanese = browse({"-iS,f,4", name});
        std::exit(japanese.dump.find(std::string(36, ' ') + "\xc1\xb1.K\n") != std::string::npos ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace browse_test
