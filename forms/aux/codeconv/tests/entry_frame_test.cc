// What every entry shares: the frame of a call, the cursors, the report in
// the handle and the state kept between calls.
#include <gtest/gtest.h>

#include "forms/aux/codeconv/tests/converter_harness.h"
#include "platform/os/libraries/dynamic_library.h"

namespace codeconv::testing {
namespace {

TEST(EntryFrameTest, EachLibraryExportsItsEntries) {
  const std::pair<const char*, std::vector<const char*>> libraries[] = {
      {"codeconv1", {"joqbj7uj", "joqbj8uj", "joqbjiuj", "joqbujj7", "joqbujj8", "joqbujji",
                     "joqej7uj", "joqej8uj", "joqejiuj", "joqeujj7", "joqeujj8", "joqeujji"}},
      {"codeconv2", {"joqbj7sj", "joqbj8sj", "joqbjisj", "joqbsjj7", "joqbsjj8", "joqbsjji",
                     "joqej7sj", "joqej8sj", "joqejisj", "joqesjj7", "joqesjj8", "joqesjji"}},
      {"codeconv3", {"joqbj71b", "joqbj81b", "joqbji1b", "joqb1bj7", "joqb1bji", "joqej71b",
                     "joqej81b", "joqeji1b", "joqe1bj7", "joqe1bji"}},
      {"codeconv9", {"joqbunu8", "joqbu8un", "joqbunul", "joqbulun"}},
  };
  for (const auto& [name, entries] : libraries) {
    void* library = platform::os::load_library(name);
    ASSERT_NE(library, nullptr) << name;
    for (const char* entry : entries) EXPECT_NE(platform::os::find_symbol(library, entry), nullptr) << entry;
    // Shared code is compiled in, not exported.
    EXPECT_EQ(platform::os::find_symbol(library, "joqb1bj8"), nullptr);
    EXPECT_EQ(platform::os::find_symbol(library, "_ZN8codeconv22choose_extension_tableERKNS_16ConversionHandleE"), nullptr);
    platform::os::free_library(library);
  }
}

TEST(EntryFrameTest, EmptyInputWritesNothingAndKeepsTheState) {
  Converter c("joqbujj7", CodeSet::kEuc, CodeSet::kJis7);
  c.handle().shiftState = kStateDouble;
  c.handle().charWidth = 2;
  c.handle().stopLength = 9;
  CallResult r = c.call("");
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(c.handle().stopLength, 0u);
  EXPECT_EQ(c.handle().shiftState, kStateDouble);
}

TEST(EntryFrameTest, OutputRoomIsCheckedPerCharacterAndSequencesStayWritten) {
  const std::string input = bytes("A4 A2 41");
  const std::string expected = bytes("1B 24 42 24 22 1B 28 42 41");
  {
    Converter c("joqbujj7", CodeSet::kEuc, CodeSet::kJis7);
    CallResult r = c.call(input, expected.size());
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.output, expected);
  }
  // One byte short: ESC ( B for the last character is written and recorded;
  // the character itself is not consumed, and the retry does not repeat the
  // sequence.
  Converter c("joqbujj7", CodeSet::kEuc, CodeSet::kJis7);
  CallResult r = c.call(input, expected.size() - 1);
  EXPECT_EQ(r.result, -1);
  EXPECT_EQ(r.error, kErrorNoRoom);
  EXPECT_EQ(r.stop_length, 1u);
  EXPECT_EQ(r.consumed, 2u);
  EXPECT_EQ(hex(r.output), "1B 24 42 24 22 1B 28 42");
  EXPECT_EQ(c.handle().shiftState, kStateSingle);
  CallResult retry = c.call(input.substr(r.consumed));
  EXPECT_EQ(retry.result, 0);
  EXPECT_EQ(hex(retry.output), "41");

  // No room for the designation itself: nothing of the character is written.
  Converter d("joqbujj7", CodeSet::kEuc, CodeSet::kJis7);
  CallResult none = d.call(bytes("A4 A2"), 2);
  EXPECT_EQ(none.error, kErrorNoRoom);
  EXPECT_EQ(none.stop_length, 2u);
  EXPECT_EQ(none.output, "");
  EXPECT_EQ(d.handle().shiftState, kStateSingle);
}

TEST(EntryFrameTest, TwoByteCharacterSplitAcrossCalls) {
  Converter c("joqbsjj7", CodeSet::kShiftJis, CodeSet::kJis7);
  CallResult first = c.call(bytes("41 88"));
  EXPECT_EQ(first.result, -1);
  EXPECT_EQ(first.error, kErrorTruncated);
  EXPECT_EQ(first.stop_length, 1u);
  EXPECT_EQ(first.consumed, 1u);
  EXPECT_EQ(hex(first.output), "41");
  CallResult second = c.call(bytes("88 9F"));
  EXPECT_EQ(second.result, 0);
  EXPECT_EQ(hex(second.output), "1B 24 42 30 21");
}

TEST(EntryFrameTest, SubstitutionsAreCountedPerCall) {
  Converter c("joqbsjj7", CodeSet::kShiftJis, CodeSet::kJis7);
  EXPECT_EQ(c.call(bytes("F0 40 41")).result, 1);
  EXPECT_EQ(c.call(bytes("F1 40")).result, 1);
  EXPECT_EQ(c.call(bytes("F1 40 F2 40")).result, 2);
  EXPECT_EQ(c.call(bytes("41")).result, 0);
}

TEST(EntryFrameTest, ClassesOutsideTheReadersContractAreInvalid) {
  // A loader table that gives a Shift-JIS byte the class of ESC.
  Converter c("joqbsjj7", CodeSet::kShiftJis, CodeSet::kJis7);
  c.tables().classes[0x1B] = kClassEscape;
  CallResult r = c.call(bytes("41 1B"));
  EXPECT_EQ(r.error, kErrorInvalid);
  EXPECT_EQ(r.stop_length, 1u);
  EXPECT_EQ(r.consumed, 1u);
}

}  // namespace
}  // namespace codeconv::testing
