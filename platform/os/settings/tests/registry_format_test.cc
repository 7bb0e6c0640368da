/*
 * Checks that the text form of the settings store goes to its in-memory image and back without
 * loss. The table tests call encode_store and decode_store directly and compare exact text, bytes
 * and reported problems; a line that does not parse has to come out of the encoder unchanged. The
 * last two tests write store text through a ScratchRegistry and read it back with open_key,
 * query_value and the enumerations, so that damage is judged by what a caller of the registry
 * gets.
 */
#include "platform/os/settings/registry_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "platform/os/settings/registry.h"
#include "platform/os/settings/tests/scratch_registry.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace platform::os {
namespace {

using R = RegistryResult;

// Sets the path alone and leaves the other fields at their defaults. An empty path stands for the
// root key, whose header is "[]".
StoredKey section_named(KeyPath path) {
  StoredKey key;
  key.path = std::move(path);
  return key;
}

std::string one_value_store(const StoredValue& value) {
  StoreImage image;
  image.keys.push_back(section_named({"K"}));
  image.keys[0].lines.push_back(SectionLine{.value = value, .kept_text = {}});
  return encode_store(image);
}

// Every value is written byte for byte as its line, and read back as the
// same bytes.
TEST(RegistryFormatTest, ValuesEncodeToTheirLinesAndDecodeToTheSameBytes) {
  // The data is built with an explicit length wherever it holds a zero byte, since a string made
  // from a bare literal would stop at the first one.
  struct Case {
    uint32_t type;
    std::string data;
    std::string line;
  };
  // Numbers are stored low byte first and written high digit first: 1a 00 00 80 becomes 8000001a.
  // Escaping works on single bytes, so the 5c that is the second half of a Shift-JIS character is
  // doubled like any backslash. The zero that ends a string is left out of the sz form, and so an
  // empty string is the single byte 00.
  const Case cases[] = {
      {kValueString, std::string("C:\\Karnell\\\0", 12), "sz:\"C:\\\\Karnell\\\\\""},
      {kValueString, std::string("say \"hi\"\n\t\x7f\0", 12), "sz:\"say \\\"hi\\\"\\x0a\\x09\\x7f\""},
      {kValueString, std::string("\x95\x5c\x83\x41\0", 5), "sz:\"\x95\\\\\x83\x41\""},  // Shift-JIS bytes kept
      {kValueString, std::string("\0", 1), "sz:\"\""},
      {kValueExpandString, std::string("%WINDIR%\\x\0", 11), "expand_sz:\"%WINDIR%\\\\x\""},
      {kValueMultiString, std::string("PMD\0PXD\0\0", 9), "multi_sz:\"PMD\",\"PXD\""},
      {kValueMultiString, std::string("\0", 1), "multi_sz:"},
      {kValueNumber, std::string("\x1a\0\0\x80", 4), "dword:8000001a"},
      {kValueBinary, std::string("\0\xff\x10", 3), "hex:00ff10"},
      {kValueBinary, "", "hex:"},
      // Bytes that the text forms cannot hold keep their type in hex.
      {kValueString, "abc", "hex(1):616263"},
      {kValueString, std::string("a\0b\0", 4), "hex(1):61006200"},
      {kValueMultiString, std::string("a\0\0\0", 4), "hex(7):61000000"},
      {kValueNumber, "\1\2\3", "hex(4):010203"},
      {11, std::string("\1\0\0\0\0\0\0\0", 8), "hex(11):0100000000000000"},
      {kValueNone, "", "hex(0):"},
  };
  for (const auto& c : cases) {
    StoredValue value{.name = "V", .type = c.type, .data = c.data};
    std::string text = "[K]\n\"V\"=" + c.line + "\n";
    EXPECT_EQ(one_value_store(value), text) << c.line;
    std::vector<DecodeProblem> problems;
    StoreImage image = decode_store(text, &problems);
    EXPECT_TRUE(problems.empty()) << c.line;
    // These must be assertions that stop the test, because the lines below index into the vectors
    // and read through the optional value.
    ASSERT_EQ(image.keys.size(), 1u);
    ASSERT_EQ(image.keys[0].lines.size(), 1u);
    ASSERT_TRUE(image.keys[0].lines[0].value) << c.line;
    EXPECT_EQ(image.keys[0].lines[0].value->type, c.type) << c.line;
    EXPECT_EQ(image.keys[0].lines[0].value->data, c.data) << c.line;
  }
}

// Headers and value names escape differently. In a header the percent sign and control bytes
// become a percent sign and two hex digits, so "100%" is written "100%25", while a bar stays as it
// is. In a value name quotes and backslashes take a backslash.
TEST(RegistryFormatTest, NamesAndHeadersEscapeWhatWouldBreakTheLine) {
  StoreImage image;
  image.keys.push_back(section_named({"100%", "Win32|ZIVE|", "tab\there"}));
  image.keys.push_back(section_named({}));
  image.keys[1].lines.push_back(SectionLine{.value = StoredValue{.name = "a\"b\\c", .type = kValueBinary, .data = ""}, .kept_text = {}});
  image.keys[1].lines.push_back(SectionLine{.value = StoredValue{.name = "", .type = kValueBinary, .data = "\1"}, .kept_text = {}});
  const std::string text = "[100%25\\Win32|ZIVE|\\tab%09here]\n[]\n\"a\\\"b\\\\c\"=hex:\n\"\"=hex:01\n";
  EXPECT_EQ(encode_store(image), text);
  StoreImage decoded = decode_store(text, nullptr);
  ASSERT_EQ(decoded.keys.size(), 2u);
  EXPECT_EQ(decoded.keys[0].path, image.keys[0].path);
  EXPECT_TRUE(decoded.keys[1].path.empty());
  EXPECT_EQ(encode_store(decoded), text);
}

// What a user may type besides the written form.
TEST(RegistryFormatTest, HandWrittenFormsThatMeanOneThing) {
  struct Case {
    std::string line;
    uint32_t type;
    std::string data;
  };
  // Short numbers are filled with zeros to four bytes, so dword:1 gives 01 00 00 00. An escaped
  // zero counts as text and the closing zero is still added, which makes two bytes of "\x00".
  const Case cases[] = {
      {"\"V\"=dword:1", kValueNumber, std::string("\1\0\0\0", 4)},
      {"\"V\"=dword:FFFFFFFF", kValueNumber, "\xff\xff\xff\xff"},
      {"\"V\"=hex:0A0b", kValueBinary, "\x0a\x0b"},
      {"\"V\"=sz:\"x\"  \r", kValueString, std::string("x\0", 2)},  // trailing blanks, CRLF
      {"\"V\"=sz:\"\\x00\"", kValueString, std::string("\0\0", 2)},
  };
  for (const auto& c : cases) {
    std::vector<DecodeProblem> problems;
    StoreImage image = decode_store("[K]\r\n" + c.line + "\n", &problems);
    EXPECT_TRUE(problems.empty()) << c.line;
    ASSERT_EQ(image.keys.size(), 1u) << c.line;
    ASSERT_TRUE(image.keys[0].reachable) << c.line;
    ASSERT_TRUE(image.keys[0].lines.at(0).value) << c.line;
    EXPECT_EQ(image.keys[0].lines[0].value->type, c.type) << c.line;
    EXPECT_EQ(image.keys[0].lines[0].value->data, c.data) << c.line;
  }
}

TEST(RegistryFormatTest, LinesThatDoNotParseAreReportedAndKeptAsTheyWere) {
  // Each entry must give exactly one problem. The last has two lines: the first is good, and the
  // second is refused because "v" repeats "V" without regard to case. An empty string inside
  // multi_sz is refused, as in the stored bytes an empty string ends the list.
  const std::string cases[] = {
      "\"V\"=dword:123456789",  "\"V\"=dword:",        "\"V\"=dword:12g4",       "\"V\"=sz:\"abc",
      "\"V\"=sz:\"a\"b",        "\"V\"=sz:\"\\q\"",    "\"V\"=sz:\"\\x4\"",      "\"V\"=sz:\"tab\there\"",
      "\"V\"=hex:abc",          "\"V\"=hex:zz",        "\"V\"=hex(x):00",        "\"V\"=hex(99999999999):00",
      "\"V\"=hex():00",         "\"V\"=multi_sz:\"a\",\"\"", "\"V\"=multi_sz:\"a\"\"b\"", "\"V\"=qword:1",
      "V=sz:\"x\"",             "\"V\" = sz:\"x\"",    "\"V\"",                  "\"V\"=dword:00000001\n\"v\"=dword:2",
  };
  for (const auto& line : cases) {
    std::string text = "[K]\n" + line + "\n";
    std::vector<DecodeProblem> problems;
    StoreImage image = decode_store(text, &problems);
    EXPECT_EQ(problems.size(), 1u) << line;
    EXPECT_EQ(encode_store(image), text) << line;
  }
  // A header that does not parse, or repeats a key, hides its whole section.
  const std::string sections[] = {"[K", "[A\\..\\B]", "[A\\]", "[A/B]", "[%zz]", "[k]"};
  // "[k]" parses but repeats "[K]". The two lines under each bad header, one good and one not, add
  // no problems of their own: only the header is reported.
  for (const auto& header : sections) {
    std::string text = "[K]\n\"V\"=dword:00000001\n" + header + "\n\"W\"=dword:2\nnot a value\n";
    std::vector<DecodeProblem> problems;
    StoreImage image = decode_store(text, &problems);
    ASSERT_EQ(problems.size(), 1u) << header;
    EXPECT_EQ(problems[0].line_number, 3u);
    ASSERT_EQ(image.keys.size(), 2u) << header;
    EXPECT_FALSE(image.keys[1].reachable) << header;
    EXPECT_EQ(encode_store(image), text) << header;
  }
  std::vector<DecodeProblem> problems;
  decode_store("; fine\n\nbefore any key\n", &problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].text, "before any key");
}

TEST(RegistryFormatTest, AnUnreadableValueIsReportedOnceNotOnEveryRead) {
  registry_testing::ScratchRegistry store;
  testing_support::TempDir log_folder;
  testing_support::ScopedEnv log("COBPLAT_EVENTLOG_FILE", log_folder.file("events.log").c_str());
  store.write_store("[K]\n\"V\"=dword:zz\n");
  RegistryKey key;
  ASSERT_EQ(open_key(store.machine(), "K", KeyAccess::kRead, key), R::kSuccess);
  uint32_t size = 4;
  // A null buffer asks for the size only, yet the damaged line still reads as not found. Three
  // reads must leave one line in the log.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(query_value(key, "V", nullptr, nullptr, &size), R::kNotFound);
  std::string events = testing_support::read_file(log_folder.file("events.log"));
  EXPECT_EQ(std::count(events.begin(), events.end(), '\n'), 1) << events;
  EXPECT_NE(events.find("dword:zz"), std::string::npos) << events;
}

// Damaged store files: every value reads as it was written or as not found,
// except one on the damaged line itself, and nothing crashes. A write to the
// damaged store keeps every line it could not read.
TEST(RegistryFormatTest, DamagedStoresGiveNotFoundNeverAnotherValue) {
  struct Expected {
    std::string key, name, data;
    size_t line;  // from 0
  };
  const Expected values[] = {
      {"SOFTWARE\\Karnell\\COBOL", "EnvSetWindow", std::string("\1\0\0\0", 4), 1},
      {"SOFTWARE\\Karnell\\COBOL", "Path", std::string("C:\\Karnell\\\0", 12), 2},
      {"SOFTWARE\\Karnell\\COBOL", "Suffixes", std::string("PMD\0PXD\0\0", 9), 3},
      {"SOFTWARE\\Karnell\\COBOL\\Faultlauncher", "DumpCount", std::string("\3\0\0\0", 4), 5},
      {"SOFTWARE\\Karnell\\COBOL\\Faultlauncher", "Blob", std::string("\0\x7f", 2), 6},
  };
  const std::string original =
      "[SOFTWARE\\Karnell\\COBOL]\n"
      "\"EnvSetWindow\"=dword:00000001\n"
      "\"Path\"=sz:\"C:\\\\Karnell\\\\\"\n"
      "\"Suffixes\"=multi_sz:\"PMD\",\"PXD\"\n"
      "[SOFTWARE\\Karnell\\COBOL\\Faultlauncher]\n"
      "\"DumpCount\"=dword:00000003\n"
      "\"Blob\"=hex:007f\n";
  registry_testing::ScratchRegistry store;
  // The fixed seed gives the same damage in every run, so a failing round can be repeated.
  std::mt19937 random(26);
  const char replacements[] = {'\n', '"', '\\', '[', ']', '=', ':', '0', 'x', '\0', '\xff', ','};
  for (int round = 0; round < 300; ++round) {
    std::string text = original;
    size_t at = random() % text.size();
    if (random() % 3 == 0) text.erase(at, 1);
    else text[at] = replacements[random() % std::size(replacements)];
    // Counts the line ends before the damaged byte. A line end belongs to the line it closes: when
    // the one after "EnvSetWindow" is erased, the damaged line is 1, and "Path", now joined to it,
    // is still checked and may only be not found or right.
    size_t damaged_line = static_cast<size_t>(std::count(original.begin(), original.begin() + at, '\n'));
    store.write_store(text);

    for (const auto& value : values) {
      RegistryKey key;
      RegistryResult opened = open_key(store.machine(), value.key, KeyAccess::kRead, key);
      ASSERT_TRUE(opened == R::kSuccess || opened == R::kNotFound) << text;
      // Damage to a header can take the whole key away, and its values with it.
      if (opened != R::kSuccess) continue;
      char buffer[32];
      uint32_t size = sizeof buffer;
      RegistryResult result = query_value(key, value.name, nullptr, buffer, &size);
      // Skipped only after the read, which must still return. Its result is not judged, because a
      // changed digit can be a good value: dword:00000001 may have become dword:00000000.
      if (value.line == damaged_line) continue;
      ASSERT_TRUE(result == R::kNotFound || (result == R::kSuccess && std::string(buffer, size) == value.data))
          << value.name << " in\n" << text;
    }
    // The names found do not matter here; the loops only have to come to an end.
    std::string name;
    StoredValue any;
    for (uint32_t i = 0; enum_key(store.machine(), i, name) == R::kSuccess; ++i) {}
    for (uint32_t i = 0; enum_value(store.machine(), i, any) == R::kSuccess; ++i) {}

    // One round in ten also rewrites the store. The problems are taken from the damaged text
    // before the write, then each one's text is looked for in the new file.
    if (round % 10 != 0) continue;
    std::vector<DecodeProblem> problems;
    decode_store(text, &problems);
    ASSERT_EQ(set_value(store.machine(), "Written", kValueNumber, "\1\0\0\0"), R::kSuccess);
    std::string rewritten = store.store_text();
    for (const auto& problem : problems) {
      EXPECT_NE(rewritten.find(problem.text), std::string::npos) << problem.text << " dropped from\n" << rewritten;
    }
  }
}

}  // namespace
}  // namespace platform::os
