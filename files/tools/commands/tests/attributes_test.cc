// FU1ATTR: the report of an indexed file's attributes and keys, in console
// and message-box form, however many key parts the file has.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/tools/tests/command_fixture.h"

namespace attributes_test {

using filetools_testing::Layout;
using filetools_testing::Outcome;

class Attributes : public filetools_testing::CommandTest {
 protected:
  Outcome describe(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "filedescribe");
    arguments.push_back("-g");
    testing::internal::CaptureStdout();
    Outcome outcome = run(FU1ATTR, arguments);
    report_ = testing::internal::GetCapturedStdout();
    return outcome;
  }
  // The report's last lines, from the header as FU0GETIX reads it.
  std::string tail_of(const std::string& name, uint32_t records) {
    UtilityContext context{};
    UtilityFileBlock file{};
    std::string full = path(name);
    std::strncpy(file.fileName, full.c_str(), sizeof file.fileName - 1);
    EXPECT_EQ(FU0GETIX(&context, &file), 0);
    EXPECT_EQ(file.recordCount, records);
    auto yes = [](uint8_t form) { return form == 2 ? "yes" : "no"; };
    return "Block size: " + std::to_string(file.blockSize) + "\nGrowth: " + std::to_string(file.headerWord40) +
           "\nRecord compression: " + yes(file.recordForm) + "\nKey compression: " + yes(file.headerByte23) +
           "\nRecords: " + std::to_string(file.recordCount) + "\nBlocks: " + std::to_string(file.blockCount) +
           "\nFree blocks: " + std::to_string(file.headerWord68) + "\n";
  }
  std::string report_;
};

constexpr uint8_t kNext = kKeyContinues;

// Three keys of two and three parts, one national part, duplicates on the
// alternate keys.
const Layout kSeveralParts{kFileIndexed,
                           40,
                           0,
                           {{0, 2, kNext},
                            {5, 3, 0},
                            {2, 3, kNext | kKeyDuplicates},
                            {10, 2, kKeyDuplicates},
                            {12, 4, kNext | kKeyNational | kKeyDuplicates},
                            {16, 2, kNext | kKeyDuplicates},
                            {20, 2, kKeyDuplicates}}};

TEST_F(Attributes, SeveralMultiPartKeys) {
  make("keys.idx", kSeveralParts, {std::string(40, 'a'), std::string(40, 'b')});
  Outcome outcome = describe({path("keys.idx")});
  ASSERT_EQ(outcome.result, 0) << outcome.console;
  EXPECT_EQ(outcome.console, "");
  std::string expected_keys =
      "Keys:\n"
      "  Prime key (0,2/5,3)\n"
      "  Alternate key 1 (2,3/10,2),D\n"
      "  Alternate key 2 (12,4,N/16,2/20,2),D\n";
  EXPECT_EQ(report_.substr(0, report_.find("Block size")),
            "File name: " + path("keys.idx") +
                "\n"
                "Record format: fixed\n"
                "Record length: 40\n" +
                expected_keys);
  EXPECT_EQ(report_.substr(report_.find("Block size")), tail_of("keys.idx", 2) + "\n");

  // Message-box form outside the window program: "D" before the group,
  // on standard output.
  outcome = describe({"-motif", path("keys.idx")});
  EXPECT_EQ(outcome.result, 0);
  EXPECT_NE(report_.find("  Alternate key 1 D(2,3/10,2)\n  Alternate key 2 D(12,4,N/16,2/20,2)\n"), std::string::npos)
      << report_;

  // The damage mark (flag bit 0x800, bit 3 of header byte 33) heads the report.
  {
    std::FILE* file = std::fopen(path("keys.idx").c_str(), "r+b");
    std::fseek(file, 33, SEEK_SET);
    int byte = std::fgetc(file);
    std::fseek(file, 33, SEEK_SET);
    std::fputc(byte | 0x08, file);
    std::fclose(file);
  }
  outcome = describe({path("keys.idx")});
  EXPECT_EQ(outcome.result, 0);
  EXPECT_EQ(report_.rfind("The file is marked as damaged.\nFile name: ", 0), 0u) << report_;
}

// A variable-length file with 85 keys of three parts each: a report far
// beyond 4,096 bytes comes out whole.
TEST_F(Attributes, ManyKeyPartsGrowTheReport) {
  Layout layout{kFileIndexed, 23000, 10, {}};
  for (uint32_t key = 0; key < 85; ++key) {
    for (uint32_t part = 0; part < 3; ++part) {
      uint8_t flags = (part < 2 ? kNext : 0) | kKeyNational | (key > 0 ? kKeyDuplicates : 0);
      layout.keys.push_back({10000 + key * 150 + part * 50, 50, flags});
    }
  }
  make("many.idx", layout, {});
  Outcome outcome = describe({path("many.idx")});
  ASSERT_EQ(outcome.result, 0) << outcome.console;
  EXPECT_GT(report_.size(), 4096u);
  EXPECT_NE(report_.find("Record length: maximum 23000, minimum 22750\n"), std::string::npos) << report_.substr(0, 300);
  EXPECT_NE(report_.find("  Alternate key 84 (22600,50,N/22650,50,N/22700,50,N),D\nBlock size: "), std::string::npos);
  EXPECT_NE(report_.find("Free blocks: "), std::string::npos);
}

// Inside the window program the message-box form goes to its attribute
// dialog, whose lines the driver prints.
TEST_F(Attributes, ShownByTheWindowProgram) {
  make("keys.idx", kSeveralParts, {std::string(40, 'a')});
  // The program chooses the attribute command and names the file in its
  // dialog as the driver's user does; the report reaches its dialog.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  std::string command = "COBPLAT_CONSOLE=HEADLESS FILETOOLS_ATTRIBUTE_FILE='" + path("keys.idx") +
                        "' ASAN_OPTIONS='" + (sanitizer != nullptr ? std::string(sanitizer) + ":" : std::string()) +
                        "verify_asan_link_order=0' LD_PRELOAD=" + FILETOOLWIN_ATTRIBUTE_DRIVER + " " +
                        FILETOOLWIN_PROGRAM;
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string shown;
  for (int c; (c = std::fgetc(pipe)) != EOF;) shown += static_cast<char>(c);
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_EQ(shown.rfind("[dialog]File name: ", 0), 0u) << shown;
  EXPECT_NE(shown.find("  Alternate key 2 D(12,4,N/16,2/20,2)\n"), std::string::npos) << shown;
  EXPECT_EQ(shown.substr(shown.size() - 6), "\n[end]");  // nothing printed besides
}

TEST_F(Attributes, Refused) {
  make("plain.seq", {kFileRecordSequential, 10}, {"0123456789"});
  Outcome outcome = describe({});
  EXPECT_EQ(outcome.result, -1);
  outcome = describe({"-iI"});
  EXPECT_EQ(outcome.result, -1);
  outcome = describe({path("plain.seq")});
  EXPECT_EQ(outcome.result, -1);
  EXPECT_EQ(outcome.console, path("plain.seq") + " is not an indexed file, or its header is damaged.\n");
  EXPECT_EQ(report_, "");
}

}  // namespace attributes_test
