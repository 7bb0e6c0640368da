/*
 * Tests the small system services one by one: thread slots, fault points, version, heap, message
 * boxes, shared libraries, log files, code pages and the fatal exit. Many of them take their
 * behaviour from environment variables, so a test sets a scoped variable, calls the service and
 * compares what it returns, prints or writes. A nested scope changes the setting part way through
 * a test, which works because the services look at the environment again on later calls.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/codepages/code_page.h"
#include "platform/os/memory/heap.h"
#include "platform/os/logs/log_file.h"
#include "platform/os/messages/message_box.h"
#include "platform/os/processes/os_version.h"
#include "platform/os/settings/settings.h"
#include "platform/os/threads/thread_slot.h"
#include "platform/os/time/tick_clock.h"
#include "platform/os/errors/windows_error.h"
#include "platform/os/processes/process.h"
#include "testing/child_exit.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace platform::os {
namespace {

using testing_support::ScopedEnv;
using testing_support::TempDir;

TEST(ThreadSlotTest, EachThreadSeesItsOwnValue) {
  auto slot = thread_slot_allocate();
  ASSERT_TRUE(slot);
  int mine = 1, theirs = 2;
  ASSERT_TRUE(thread_slot_set(*slot, &mine));
  std::thread([&] {
    // The slot number is shared, but a new thread starts with null there, and what it stores
    // leaves the first thread's value alone.
    EXPECT_EQ(thread_slot_get(*slot), nullptr);
    thread_slot_set(*slot, &theirs);
    EXPECT_EQ(thread_slot_get(*slot), &theirs);
  }).join();
  EXPECT_EQ(thread_slot_get(*slot), &mine);
  EXPECT_TRUE(thread_slot_free(*slot));
}

TEST(SettingsTest, FaultPointsAreAListOfNames) {
  ScopedEnv faults("COBPLAT_FAULT", "os_version,thread_slot");
  EXPECT_TRUE(fault_injected("os_version"));
  EXPECT_TRUE(fault_injected("thread_slot"));
  // Names between the commas are compared whole: "thread" is not listed, although "thread_slot"
  // begins with it. The two calls below fail because they ask for the listed points themselves.
  EXPECT_FALSE(fault_injected("thread"));
  EXPECT_FALSE(thread_slot_allocate().has_value());
  EXPECT_FALSE(os_version().has_value());
}

TEST(OsVersionTest, ReportsNtSixUnlessTestsPresentAnother) {
  auto version = os_version();
  ASSERT_TRUE(version);
  EXPECT_EQ(version->major, 6u);
  EXPECT_TRUE(version->nt_family);
  // The text is a family, a colon, then major and minor numbers: "9x:4.10" gives 4 and 10, outside
  // the NT family. The minor part is a whole number, not a decimal fraction.
  ScopedEnv other("COBPLAT_OS_VERSION", "9x:4.10");
  version = os_version();
  EXPECT_EQ(version->major, 4u);
  EXPECT_EQ(version->minor, 10u);
  EXPECT_FALSE(version->nt_family);
}

TEST(HeapTest, DestroyReleasesBlocksStillInUse) {
  Heap* heap = Heap::create(4096, false);
  ASSERT_NE(heap, nullptr);
  auto* zeroed = static_cast<unsigned char*>(heap->allocate(100, true));
  void* second = heap->allocate(10, false);
  ASSERT_NE(zeroed, nullptr);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(zeroed[i], 0);
  // The size is the one asked for, without any rounding the heap may do.
  EXPECT_EQ(heap->block_size(zeroed), 100u);
  EXPECT_EQ(heap->blocks_in_use(), 2u);
  heap->free(second);
  EXPECT_EQ(heap->blocks_in_use(), 1u);
  Heap::destroy(heap);  // the sanitizer build reports a leak if the block stayed
}

TEST(MessageBoxTest, RecordsTheBoxAndGivesTheChosenAnswer) {
  TempDir dir;
  std::string path = dir.file("boxes");
  ScopedEnv file("COBPLAT_MSGBOX_FILE", path.c_str());
  // With no answer configured, the box gives its first button, here Yes.
  EXPECT_EQ(message_box("first", "COBOL", {BoxButtons::kYesNo, BoxIcon::kError, true}), BoxAnswer::kYes);
  {
    ScopedEnv answer("COBPLAT_MSGBOX_ANSWER", "NO");
    EXPECT_EQ(message_box("second", "T", {BoxButtons::kYesNo, BoxIcon::kWarning, false}), BoxAnswer::kNo);
    // A button the box does not have: its first button.
    EXPECT_EQ(message_box("third", "T", {}), BoxAnswer::kOk);
  }
  // One line is added for each box: title, icon, "topmost" or "normal", then the text. The third
  // box used the default style, hence "none" and "normal".
  EXPECT_EQ(testing_support::read_file(path), "COBOL|error|topmost|first\nT|warning|normal|second\nT|none|normal|third\n");
}

TEST(MessageBoxTest, StandardErrorShowsTheTextsLineBreaksAsLineFeeds) {
  testing::internal::CaptureStderr();
  message_box("two\r\nlines\r\n", "T", {});
  // Each CR LF of the text becomes one LF, and the message adds its own at the end, which makes
  // two after "lines".
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[T] two\nlines\n\n");
}

TEST(MessageBoxTest, AnswersBoxAfterBoxFromTheList) {
  ScopedEnv single("COBPLAT_MSGBOX_ANSWER", "NO");
  // The list goes before the single answer. Each box takes one entry, even one it does not offer,
  // so the third box uses up "OK" though it answers Yes.
  ScopedEnv list("COBPLAT_MSGBOX_ANSWERS", "YES,NO,OK");
  const BoxStyle yes_no{BoxButtons::kYesNo, BoxIcon::kWarning, false};
  EXPECT_EQ(message_box("1", "T", yes_no), BoxAnswer::kYes);
  EXPECT_EQ(message_box("2", "T", yes_no), BoxAnswer::kNo);
  EXPECT_EQ(message_box("3", "T", yes_no), BoxAnswer::kYes) << "OK is not offered: the first button";
  EXPECT_EQ(getenv("COBPLAT_MSGBOX_ANSWERS"), nullptr) << "the list is used up";
  EXPECT_EQ(message_box("4", "T", yes_no), BoxAnswer::kNo) << "the single answer";
  setenv("COBPLAT_MSGBOX_ANSWERS", "NO", 1);
  EXPECT_EQ(message_box("5", "T", yes_no), BoxAnswer::kNo) << "a list set again answers again";
}

TEST(DynamicLibraryTest, MapsRuntimeNamesToSharedObjects) {
  // A bare name gets "lib" and ".so" around it, and a ".DLL" ending is replaced with the letter
  // case kept. A path, or a name that already is a shared object's, stays as it is.
  EXPECT_EQ(library_file_name("recdrivers"), "librecdrivers.so");
  EXPECT_EQ(library_file_name("RECDRIVERS.DLL"), "libRECDRIVERS.so");
  EXPECT_EQ(library_file_name("/opt/x/libz.so"), "/opt/x/libz.so");
  EXPECT_EQ(library_file_name("libm.so.6"), "libm.so.6");
}

TEST(DynamicLibraryTest, FindsDecoratedNamesUnderTheirPlainName) {
  LibraryHandle libm = load_library("libm.so.6");
  ASSERT_NE(libm, nullptr);
  // An "@" with digits is the decoration of a stdcall name and is dropped to find "cos". "@x" is
  // no such ending, so that name is not found.
  EXPECT_NE(find_symbol(libm, "cos@8"), nullptr);
  EXPECT_EQ(find_symbol(libm, "cos@x"), nullptr);
  EXPECT_EQ(load_library("no_such_library_here"), nullptr);
  EXPECT_FALSE(last_library_error().empty());
  EXPECT_TRUE(free_library(libm));

  ScopedEnv faults("COBPLAT_FAULT", "library_load:libm.so.6");
  EXPECT_EQ(load_library("libm.so.6"), nullptr) << "a fault point for one library";
  EXPECT_NE(last_library_error().find("libm.so.6"), std::string::npos);
}

TEST(DynamicLibraryTest, InstalledLibrariesComeOnlyFromKnownFolders) {
  // libm is on the system's search path, but in no folder of the installation.
  uint32_t error = 0;
  EXPECT_EQ(load_installed_library("libm.so.6", nullptr, &error), nullptr);
  EXPECT_EQ(error, kErrorModNotFound);

  LibraryHandle libm = load_library("libm.so.6");
  ASSERT_NE(libm, nullptr);
  // Asks which folder the loaded library came from, through the address of one of its functions,
  // since the place differs between systems.
  std::string folder = module_folder(find_symbol(libm, "cos"));
  {
    // Folders are separated by colons; the first does not exist and is passed over.
    ScopedEnv path("COBPLAT_LIBRARY_PATH", ("/nonexistent:" + folder).c_str());
    LibraryHandle found = load_installed_library("libm.so.6", nullptr, &error);
    EXPECT_NE(found, nullptr) << "found in a configured folder";
    free_library(found);
    ScopedEnv faults("COBPLAT_FAULT", "library_load:libm.so.6");
    EXPECT_EQ(load_installed_library("libm.so.6", nullptr, &error), nullptr);
    // The file is found as before but the fault stops its loading, so the error differs from that
    // of a library found nowhere.
    EXPECT_EQ(error, kErrorBadExeFormat) << "there, but not loadable";
  }
  free_library(libm);
}

}  // namespace
}  // namespace platform::os

namespace platform::os {
namespace {

TEST(HeapTest, KnowsItsOwnBlocksWithoutReadingOthers) {
  Heap* heap = Heap::create(0, true);
  auto* block = static_cast<char*>(heap->allocate(32, false));
  EXPECT_TRUE(heap->owns(block));
  // An address inside a block is not the block: only the exact start is owned, while contains()
  // accepts any range within it. From offset 8 of 32 bytes, 24 fit and 25 run past the end.
  EXPECT_FALSE(heap->owns(block + 8));
  // Nothing can be expected to be readable at address 16, so the answer has to come from the
  // heap's own records.
  EXPECT_FALSE(heap->owns(reinterpret_cast<void*>(16)));
  EXPECT_TRUE(heap->contains(block + 8, 24));
  EXPECT_FALSE(heap->contains(block + 8, 25));
  EXPECT_FALSE(heap->contains(reinterpret_cast<void*>(16), 1));
  heap->free(block);
  EXPECT_FALSE(heap->owns(block));
  Heap::destroy(heap);
}

TEST(LogFileTest, CreatesAfreshAndWritesThrough) {
  testing_support::TempDir dir;
  std::string path = dir.file("log");
  {
    auto log = LogFile::create(path);
    ASSERT_TRUE(log);
    EXPECT_TRUE(log->write("old"));
  }
  // The inner scope closed the first log; creating it again empties the file, so "old" is gone.
  auto log = LogFile::create(path);
  EXPECT_TRUE(log->write("line\r\n"));
  // Visible before the log is closed.
  EXPECT_EQ(testing_support::read_file(path), "line\r\n");
  // Missing folders are not created; the result is null.
  EXPECT_EQ(LogFile::create(dir.file("no/such/folder/log")), nullptr);
}

}  // namespace
}  // namespace platform::os

namespace platform::os {
namespace {

TEST(CodePageTest, ConvertsBetweenShiftJisUtf16AndUtf8) {
  // The second byte of each character is also an ASCII letter ("e", "X", "g"), so the text cannot
  // be converted byte by byte.
  const std::string sjis = "\x83\x65\x83\x58\x83\x67";  // "テスト" in Shift-JIS
  auto wide = ansi_to_utf16(sjis);
  ASSERT_TRUE(wide);
  EXPECT_EQ(*wide, u"テスト");
  EXPECT_EQ(*utf16_to_utf8(*wide), "テスト");
  EXPECT_EQ(*utf8_to_utf16("テスト"), u"テスト");
  EXPECT_EQ(*utf16_to_ansi(u"テスト"), sjis);
  EXPECT_EQ(*utf8_to_ansi("テスト"), sjis);
  EXPECT_FALSE(ansi_to_utf16("\x83"));  // a lead byte without its trail byte
  testing_support::ScopedEnv latin("COBPLAT_ANSI_CODEPAGE", "1252");
  // In page 1252 the byte 0xE9 is a whole character; in 932 it would be a lead byte waiting for
  // another.
  EXPECT_EQ(*ansi_to_utf16("\xe9"), u"é");
}

}  // namespace
}  // namespace platform::os

namespace platform::os {
namespace {

TEST(ProcessTest, FatalApplicationExitShowsItsTextAndEnds) {
  // The call ends its process, so it runs in a child. The expected text is a pattern matched
  // against standard error, hence the escaped brackets.
  EXPECT_EXIT(
      {
        testing_support::end_forked_children_at_once();
        fatal_application_exit("NO STORAGE MSGNO=99 ERR=c");
      },
      testing::ExitedWithCode(255), "\\[Fatal Application Exit\\] NO STORAGE MSGNO=99 ERR=c");
}

}  // namespace
}  // namespace platform::os
