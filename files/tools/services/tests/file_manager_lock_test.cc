// The file manager lock of the COBOL subroutines, and texts written into a
// caller's message area.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "files/manager/filekeeper.h"
#include "files/tools/access/file_request.h"
#include "files/tools/filetools.h"
#include "files/tools/services/services.h"
#include "files/tools/tests/code_set_fixture.h"

namespace {

using filetools_testing::ScopedProgramCodeSet;

TEST(FileManagerLock, TakenAndReleased) {
  char area[1024] = "untouched";
  ASSERT_TRUE(filetools::TakeFileManagerLock(230, area));
  EXPECT_STREQ(area, "untouched");
  EXPECT_TRUE(UnlockMuObject(nullptr));
  EXPECT_EQ(FU0LOCAD(), 0x7FFFEFFEu);
}

TEST(FileManagerLock, AnAbandonedMutexIsReportedOnce) {
  ScopedProgramCodeSet ansi(0);
  // A thread that ends while it holds the mutex leaves it abandoned.
  std::thread([] { ASSERT_TRUE(LockMuObject(-1, nullptr)); }).join();
  char area[1024] = {};
  EXPECT_FALSE(filetools::TakeFileManagerLock(230, area));
  EXPECT_STREQ(area, "The file manager lock was left by a program that ended; the operation was not done.");
  // The abandonment was taken over and released: the next caller gets it.
  std::memset(area, 0, sizeof area);
  ASSERT_TRUE(filetools::TakeFileManagerLock(230, area));
  EXPECT_STREQ(area, "");
  UnlockMuObject(nullptr);
  // Without an area nothing is written anywhere.
  std::thread([] { LockMuObject(-1, nullptr); }).join();
  EXPECT_FALSE(filetools::TakeFileManagerLock(230, nullptr));
}

// A hold made inside another (a record's request in a copy's run of them)
// owns the mutex without taking it again; the outer hold gives it back.
TEST(FileManagerLock, HoldsInsideAHoldShareItsTake) {
  auto free_elsewhere = [] {
    bool taken = false;
    std::thread([&] {
      taken = LockMuObject(0, nullptr);
      if (taken) UnlockMuObject(nullptr);
    }).join();
    return taken;
  };
  {
    filetools::FileManagerHold outer;
    ASSERT_TRUE(outer.owned());
    for (int i = 0; i < 2; ++i) {
      filetools::FileManagerHold inner;
      EXPECT_TRUE(inner.owned());
    }
    EXPECT_FALSE(free_elsewhere());
  }
  EXPECT_TRUE(free_elsewhere());
  // A hold after them takes the mutex again.
  {
    filetools::FileManagerHold again;
    EXPECT_FALSE(free_elsewhere());
  }
  EXPECT_TRUE(free_elsewhere());
}

// Long texts are cut between characters, with the terminator inside the
// 1,024 bytes, in every program code set.
TEST(AreaText, CutAtACharacterBoundary) {
  char area[1100];
  {
    ScopedProgramCodeSet ansi(0);
    std::string text = "ab" + std::string(1200, '\x82');  // "ab" then double-byte characters
    for (size_t i = 3; i < text.size(); i += 2) text[i] = '\xa0';
    std::memset(area, 'Z', sizeof area);
    filetools::StoreAreaText(text, area);
    EXPECT_EQ(std::strlen(area), 1022u);  // "ab" and 510 whole characters; 1,023 would split one
    EXPECT_EQ(area[1024], 'Z');
  }
  {
    ScopedProgramCodeSet unicode(1);
    std::string text = "a" + std::string(400, '\xb6');  // half-width katakana: three UTF-8 bytes each
    filetools::StoreAreaText(text, area);
    EXPECT_EQ(std::strlen(area), 1021u);
    EXPECT_EQ(std::string(area + 1018), "\xef\xbd\xb6");
  }
  {
    ScopedProgramCodeSet ebcdic(4);
    std::string text(2000, 'A');
    std::memset(area, 'Z', sizeof area);
    filetools::StoreAreaText(text, area);
    EXPECT_EQ(std::strlen(area), 1023u);
    EXPECT_EQ(area[0], '\xc1');
    EXPECT_EQ(area[1024], 'Z');
  }
}

TEST(YmkBinding, BindReportAndMissingLibraries) {
  FU0JFINI();
  EXPECT_EQ(FU0GJFMD(), 1);
  EXPECT_NE(FU0GJLB(), nullptr);
  EXPECT_NE(FU0GJLB2(), nullptr);
  FU0JFCLS();
  EXPECT_EQ(FU0GJLB(), nullptr);

  char out[16];
  int32_t length = -1;
  EXPECT_FALSE(filetools::ConvertYmkOnce("AB", 2, out, sizeof out, &length, "XX"));
  ASSERT_TRUE(filetools::ConvertYmkOnce("AB", 2, out, sizeof out, &length, "JE"));
  EXPECT_EQ(std::string(out, static_cast<size_t>(length)), "\xc1\xc2");

  // A missing library is a failed conversion, never a call through null.
  filetools::set_ymk_library_names("charsetlib_missing", "");
  EXPECT_FALSE(filetools::ConvertYmkOnce("AB", 2, out, sizeof out, &length, "JE"));
  EXPECT_EQ(length, 0);
  FU0JFINI();
  EXPECT_EQ(FU0GJFMD(), 0);
  FU0JFCLS();
  // A library without the entries (the caption library) fails the same way.
  filetools::set_ymk_library_names("filetoolmsgja", "");
  EXPECT_FALSE(filetools::ConvertYmkOnce("AB", 2, out, sizeof out, &length, "EJ"));
  filetools::set_ymk_library_names("", "charsetbase_missing");
  EXPECT_FALSE(filetools::ConvertYmkOnce("AB", 2, out, sizeof out, &length, "JE"));
  FU0JFINI();
  EXPECT_EQ(FU0GJFMD(), 0);
  FU0JFCLS();
  filetools::set_ymk_library_names("", "");
}

}  // namespace
