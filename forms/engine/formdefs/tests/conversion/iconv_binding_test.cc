// The iconv binding: where the library is loaded from, the failure that a
// context remembers, the reuse and reopening of handles, the compact EUC
// given to the library, the capacity of the library's results and the
// release of everything a context holds.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "forms/engine/formdefs/tests/conversion/converter_runner.h"
#include "platform/os/libraries/dynamic_library.h"

namespace {

using formdefs_testing::run;
namespace os = platform::os;

class IconvBindingTest : public ::testing::Test {
 protected:
  void install_in(const std::string& folder) { install_folder_.install(folder); }
  static std::string library_folder() { return formdefs_testing::InstallFolder::library_folder(); }
  void install_recorder() { install_in(RECORDING_ICONV_FOLDER "/"); }
  std::string calls() {
    using Log = const char* (*)();
    auto log = os::find_own_entry<Log>(context_.library, "recording_log");
    return log == nullptr ? "no recorder" : log();
  }

  formdefs_testing::InstallFolder install_folder_;
  MiconvContext context_{};
  void TearDown() override { miconv_relase(&context_); }
};

TEST_F(IconvBindingTest, LoadFailureIsRememberedAndTheOwnTablesConvert) {
  EXPECT_EQ(run(ebymktosjis, "\xB0\xA1", 1, 2, 0, context_), (formdefs_testing::Outcome{0, "\x88\x9F"}));
  EXPECT_EQ(context_.load_failed, 1);
  EXPECT_EQ(context_.library, nullptr);
  // A library installed since is not tried on this context.
  install_in(library_folder());
  EXPECT_EQ(run(ebymktosjis, "\xB0\xA1", 1, 2, 1, context_).result, -3);
  EXPECT_EQ(context_.library, nullptr);
  EXPECT_EQ(EbymkToUCS2(nullptr, 0, nullptr, 0, nullptr, 1, 2, "?", "", 0, 0, &context_), -3);
}

TEST_F(IconvBindingTest, InstallFolderFirstThenFormiconvByNameForMethodThree) {
  install_in(library_folder());
  EXPECT_EQ(miconv_load(&context_, 0), 1);
  EXPECT_EQ(std::string(context_.library_path), library_folder() + "libvantoriconv.so");
  miconv_relase(&context_);
  EXPECT_EQ(context_.loaded, 0);

  registry_testing::ScratchRegistry empty;  // no install folder from here on
  MiconvContext by_name{};
  EXPECT_EQ(miconv_load(&by_name, 3), 1);
  EXPECT_NE(by_name.library, nullptr);
  EXPECT_EQ(by_name.library_path[0], '\0');
  miconv_relase(&by_name);
  MiconvContext method_zero{};
  EXPECT_EQ(miconv_load(&method_zero, 0), -1);
  EXPECT_EQ(method_zero.load_failed, 1);
}

TEST_F(IconvBindingTest, ALibraryWithoutAnEntryIsFreedAndFormiconvTakenForMethodThree) {
  install_in(PARTIAL_ICONV_FOLDER "/");
  const std::string partial = PARTIAL_ICONV_FOLDER "/libvantoriconv.so";
  MiconvContext method_zero{};
  EXPECT_EQ(miconv_load(&method_zero, 0), -1);
  EXPECT_EQ(method_zero.library, nullptr);
  // No entry is left pointing into the freed library.
  const MiconvContext zero{};
  EXPECT_EQ(std::memcmp(&method_zero.iconv_open_entry, &zero.iconv_open_entry, 5 * sizeof(void*)), 0);
  EXPECT_EQ(dlopen(partial.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
  EXPECT_EQ(method_zero.load_failed, 1);
  miconv_relase(&method_zero);

  EXPECT_EQ(miconv_load(&context_, 3), 1);
  EXPECT_EQ(dlopen(partial.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
  EXPECT_NE(context_.iconv_error_entry, nullptr);
  EXPECT_EQ(run(ebymktosjis, "\xB0\xA1", 1, 2, 3, context_), (formdefs_testing::Outcome{0, "\x88\x9F"}));
}

TEST_F(IconvBindingTest, HandlesAreReusedWithAResetAndReopenedWhenTheyMustBe) {
  install_recorder();
  run(ebymktosjis, "\xC1", 1, 1, 1, context_);
  run(ebymktosjis, "\xC2", 1, 1, 1, context_);
  EXPECT_EQ(calls(), "open sjis ymkkana;convert 1 C1;reset 1;convert 1 C2;");
  // A YMK source read with the other table is opened anew as well.
  run(ebymktosjis, "\xC1", 2, 1, 1, context_);
  EXPECT_EQ(calls(), "close 1;open sjis ymkascii;convert 2 C1;");
  // Type 2 opened with selector 1, then 2: a new handle for the ASCII set.
  run(euctoebymk, "\xB0\xA1", 1, 0x12, 1, context_);
  run(euctoebymk, "\xB0\xA1", 2, 0x12, 1, context_);
  EXPECT_EQ(calls(), "open ymkkana U90;convert 3 B0A1;close 3;open ymkascii U90;convert 4 B0A1;");
  // Type 18 is opened anew every time.
  uint8_t out[8];
  uint32_t produced = 0;
  miconv_conv(reinterpret_cast<const uint8_t*>("a"), 1, out, 8, &produced, 1, 1, nullptr, nullptr, 1, 18, &context_);
  miconv_conv(reinterpret_cast<const uint8_t*>("a"), 1, out, 8, &produced, 1, 1, nullptr, nullptr, 1, 18, &context_);
  EXPECT_EQ(calls(), "open UCS2 UTF8;convert 5 61;close 5;open UCS2 UTF8;convert 6 61;");
  // Mixed YMK is ended, so that the library closes its shift; double-byte
  // YMK is not.
  run(sjistoebymk, "\x41", 1, 3, 1, context_);
  run(sjistoebymk, "\x88\x9F", 1, 2, 1, context_);
  EXPECT_EQ(calls(), "open ymkkana sjis;convert 7 41;end 7;reset 7;convert 7 889F;");
}

TEST_F(IconvBindingTest, CompactEucReachesTheLibraryWithSingleShiftsAndComesBackCompact) {
  install_recorder();
  // The recorder hands its input back: in as 8F B0 A1, back out as B0 21.
  EXPECT_EQ(run(euctosjis, "\xB0\x21", 1, 2, 1, context_), (formdefs_testing::Outcome{0, "\x8F\xB0\xA1"}));
  EXPECT_EQ(calls(), "open sjis U90;convert 1 8FB0A1;");
  EXPECT_EQ(run(sjistoeuc, "\x8F\xB0\xA1\x8E\xB1", 1, 2, 1, context_).result, -1);  // a kana byte in double-byte text
  EXPECT_EQ(run(sjistoeuc, "\x8F\xB0\xA1", 1, 2, 1, context_), (formdefs_testing::Outcome{0, "\xB0\x21"}));
  // Double-byte YMK goes in between its shift bytes.
  run(ebymktosjis, "\xB0\xA1", 1, 2, 1, context_);
  calls();
  run(ebymktosjis, "\xB0\xA1", 1, 2, 1, context_);
  EXPECT_EQ(calls(), "reset 3;convert 3 28B0A129;");
}

// YMK to "S90" (type 15) goes by way of Shift JIS: the Microsoft form of
// EUC, with single shifts or compact.
TEST_F(IconvBindingTest, YmkToS90) {
  install_in(library_folder());
  uint8_t out[8] = {};
  uint32_t produced = 0;
  const auto* mixed = reinterpret_cast<const uint8_t*>("\x81\x28\xB0\xA1\x80\xA1\x29");
  EXPECT_EQ(miconv_conv(mixed, 7, out, 8, &produced, 1, 0x13, "?", "\xA1\xA9", 1, 15, &context_), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), produced), "\x8E\xB1\xB0\xA1\xF5\xA1");
  EXPECT_EQ(miconv_conv(mixed + 2, 2, out, 2, &produced, 1, 0x02, "?", "\xA1\xA9", 1, 15, &context_), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), produced), "\xB0\xA1");
  // A YMK row without a Shift JIS form takes the substitute.
  const auto* own_row = reinterpret_cast<const uint8_t*>("\x41\xA1");
  EXPECT_EQ(miconv_conv(own_row, 2, out, 8, &produced, 1, 0x12, "?", "\xA1\xA9", 1, 15, &context_), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), produced), "\xA1\xA9");
  EXPECT_EQ(miconv_conv(own_row, 2, out, 8, &produced, 1, 0x12, "?", "", 1, 15, &context_), -2);
}

// The recorder stops at 0x30 0xC0 again after being told to pass control
// sequences: the binding gives up rather than ask it for ever.
TEST_F(IconvBindingTest, ALibraryStoppingAgainAtAControlSequenceIsNotAskedForEver) {
  install_recorder();
  EXPECT_EQ(run(ebymktosjis, "\xC1\x30\xC0", 1, 1, 1, context_, 8).result, -2);
  EXPECT_EQ(calls(), "open sjis ymkkana;convert 1 C130C0;convert 1 30C0;");
  // The own tables drop the sequence.
  EXPECT_EQ(run(ebymktosjis, "\x28\xB0\xA1\x30\xC0\x29", 1, 3, 3, context_, 8), (formdefs_testing::Outcome{2, "\x88\x9F"}));
}

TEST_F(IconvBindingTest, ALibraryResultLongerThanTheCapacityIsRefusedBeforeItIsCopied) {
  install_in(library_folder());
  // Half-width kana with single shifts: two bytes of EUC for one byte of room.
  const formdefs_testing::Outcome outcome = run(sjistoeuc, "\xB1", 1, 0x11, 1, context_, 1);
  EXPECT_EQ(outcome.result, -1);
  EXPECT_EQ(run(sjistoeuc, "\xB1", 1, 0x11, 1, context_, 2), (formdefs_testing::Outcome{0, "\x8E\xB1"}));
}

TEST_F(IconvBindingTest, WorkBuffersPastThirtyTwoBitsAreOutOfMemory) {
  install_in(library_folder());
  uint8_t byte = 0x41, out[4];
  uint32_t produced = 0;
  EXPECT_EQ(miconv_conv(&byte, 0x80000000u, out, 4, &produced, 1, 1, nullptr, nullptr, 1, 3, &context_), -4);
  EXPECT_EQ(miconv_conv(&byte, 1, out, 0x80000000u, &produced, 1, 1, nullptr, nullptr, 1, 3, &context_), -4);
  EXPECT_EQ(miconv_conv(&byte, 0x55555555u, out, 4, &produced, 1, 1, nullptr, nullptr, 1, 16, &context_), -4);
}

TEST_F(IconvBindingTest, ReleaseLeavesNothingOpenUnlessKept) {
  EXPECT_EQ(miconv_relase(&context_), 0);  // a fresh context
  install_in(library_folder());
  run(ebymktosjis, "\xC1", 1, 1, 1, context_);
  ASSERT_NE(context_.handles[6], nullptr);
  context_.keep = 1;
  EXPECT_EQ(miconv_relase(&context_), 0);
  EXPECT_NE(context_.handles[6], nullptr);
  context_.keep = 0;
  EXPECT_EQ(miconv_relase(&context_), 0);
  const MiconvContext zero{};
  EXPECT_EQ(std::memcmp(context_.handles, zero.handles, sizeof zero.handles), 0);
  EXPECT_EQ(std::memcmp(context_.settings, zero.settings, sizeof zero.settings), 0);
  EXPECT_EQ(context_.input_buffer, nullptr);
  EXPECT_EQ(context_.output_size, 0u);
  EXPECT_EQ(context_.library, nullptr);
  EXPECT_EQ(context_.loaded, 0);
  // The context loads again on its next conversion.
  EXPECT_EQ(run(ebymktosjis, "\xC1", 1, 1, 1, context_).result, 0);
  EXPECT_NE(context_.library, nullptr);
}

TEST_F(IconvBindingTest, YmkToUcs2InEitherByteOrder) {
  install_in(library_folder());
  uint8_t out[8] = {};
  uint32_t produced = 0;
  const auto* ymk = reinterpret_cast<const uint8_t*>("\xC1\x28\xB0\xA1\x29");  // "A" and U+4E9C
  EXPECT_EQ(EbymkToUCS2(ymk, 5, out, 8, &produced, 2, 3, "?", "\x81\x48", 0, 0, &context_), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), produced), std::string("\x00\x41\x4E\x9C", 4));
  EXPECT_EQ(EbymkToUCS2(ymk, 5, out, 8, &produced, 2, 3, "?", "\x81\x48", 0, 1, &context_), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), produced), std::string("\x41\x00\x9C\x4E", 4));
  EXPECT_EQ(EbymkToUCS2(ymk, 5, out, 3, &produced, 2, 3, "?", "\x81\x48", 0, 1, &context_), -1);
  // The double-byte substitute is a UCS-2 code in the byte order asked for.
  const auto* own_row = reinterpret_cast<const uint8_t*>("\x41\xA1");
  EXPECT_EQ(EbymkToUCS2(own_row, 2, out, 8, &produced, 1, 2, "?", "\x1F\xFF", 0, 1, &context_), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), produced), "\x1F\xFF");
  EXPECT_EQ(EbymkToUCS2(own_row, 2, out, 8, &produced, 1, 2, "?", "\xFF\x1F", 0, 0, &context_), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), produced), "\xFF\x1F");
}

TEST_F(IconvBindingTest, MethodTwoNeverTouchesTheLibrary) {
  install_in(library_folder());
  EXPECT_EQ(EbymkToUCS2(reinterpret_cast<const uint8_t*>("\xC1"), 1, nullptr, 0, nullptr, 1, 1, "?", "", 2, 0,
                        &context_),
            4);
  EXPECT_EQ(run(ebymktosjis, "\xC1", 1, 1, 2, context_).result, 0);
  EXPECT_EQ(context_.library, nullptr);
  EXPECT_EQ(context_.loaded, 0);
}

}  // namespace
