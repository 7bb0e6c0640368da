// LW sessions on the printer library's stand-in, which logs every call
// and what it receives: the start blocks, the item list and the lp line,
// the end with its cancel indicator, and the failures of start and end.
#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

#include "forms/engine/streams/stream_device.h"
#include "forms/engine/streams/tests/lw_session_fixture.h"

namespace {

using namespace engine_testing;
using testing_support::ScopedEnv;

// The end's calls reach the log during close, so the start is checked while the session is open
// and the whole order after it. handle_ goes back to -1 after a close, or TearDown would close the
// session a second time.
TEST_F(LwSession, StartAndEndCarryTheBlocksItemsAndLpLine) {
  handle_ = open_plain(lines("BANNER N\nCOPYN 2\nPUTMSG N\nQIDSET N\nTITLE A\n"));
  ASSERT_NE(handle_, -1) << status();
  EXPECT_EQ(std::string(block(handle_)->ditbl->stream.output_name), "DRV1");
  EXPECT_EQ(block(handle_)->prinf->x_resolution, 1440);
  auto start = call("mintlwk");
  EXPECT_EQ(start["command"], hex("lp -o nobanner -n 2 -s -t 'A' -c"));
  // Numbers are logged low byte first: 1440 is 0x05A0 and shows as A005.
  EXPECT_EQ(start["device"], "0000A005A0050000") << "mode 0, 1440 x 1440";
  EXPECT_EQ(start["parameters"], "0A000600010000003230303000000000" + std::string(16, '0'));
  // PRTID and PRTDRV padded to four bytes, STREAMENV padded, item 260
  // with a zeroed address.
  const std::string env = dir_.file("lw.env");
  // An item is a two-byte number, a two-byte length and the data, low byte first: 01 00 04 00 is
  // item 1 with four bytes. The explicit sizes matter, as a string made from the bare literal
  // would stop at its first zero byte.
  std::string items = std::string("\x01\x00\x04\x00", 4) + std::string("P1\0\0", 4);
  items += std::string("\x02\x00\x04\x00", 4) + "DRV1";
  // The outer % 4 keeps an aligned path from gaining four bytes: 30 bytes get 2 more, 32 get none.
  std::string padded_env = env + std::string((4 - env.size() % 4) % 4, '\0');
  // This is item 0x0102. The high byte of its length is a fixed zero, so the padded path has to
  // stay under 256 bytes.
  items += std::string("\x02\x01", 2) + static_cast<char>(padded_env.size()) + '\0' + padded_env;
  items += std::string("\x04\x01\x08\x00", 4) + std::string(8, '\0');
  // The list opens with its total length, which counts its own four bytes. With a padded path of
  // 32 bytes the items take 8 + 8 + 36 + 12 = 64, and the length is 68.
  const uint32_t length = static_cast<uint32_t>(items.size() + 4);
  EXPECT_EQ(start["list"], hex(std::string(reinterpret_cast<const char*>(&length), 4) + items));
  ASSERT_EQ(close(handle_), 0) << status();
  handle_ = -1;
  // mgeterr is asked once, after mintlwk; an end that succeeds does not ask it again.
  EXPECT_EQ(entries(), "load minqlwk mintlwk mgeterr mtrmlwk unload");
  EXPECT_EQ(call("mtrmlwk")["cancel"], "0");
}

TEST_F(LwSession, LpLinePieces) {
  struct Case {
    const char* lines;
    const char* line;
  };
  const std::string folder(518, 'o');
  // With no settings, both -o nobanner and -s are present. BANNER Y removes the first, and either
  // PUTMSG Y or QIDSET Y the second. A quote in the title closes the quoted text, adds an escaped
  // quote and opens it again.
  const Case cases[] = {
      {"", "lp -o nobanner -s -c"},
      {"BANNER Y\nPUTMSG Y\n", "lp -c"},
      {"BANNER Y\nQIDSET Y\nPRTNAME Q1\nOVLPDIR /ovl\n", "lp -d Q1 -y op=/ovl/kol5 -c"},
      {"BANNER Y\nTITLE it's\n", "lp -s -t 'it'\\''s' -c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    // call() returns the first matching entry, so a log left from the previous case would answer
    // with that case's command.
    std::remove(dir_.file("lw.log").c_str());
    handle_ = open_plain(lines(c.lines));
    ASSERT_NE(handle_, -1) << status();
    EXPECT_EQ(call("mintlwk")["command"], hex(c.line));
    close(handle_);
    handle_ = -1;
  }
  // A line that does not fit in 1,024 bytes fails the start, uncut.
  std::remove(dir_.file("lw.log").c_str());
  // Each of the 127 quotes grows to four characters, which with the enclosing pair makes 510.
  // Together with the 518 of the folder that is 1,028, already past the limit before the rest of
  // the line is added.
  EXPECT_EQ(open_plain(lines("OVLPDIR " + folder + "\nTITLE " + std::string(127, '\'') + "\n")), -1);
  EXPECT_EQ(status(), "10");
  EXPECT_EQ(detail(), 0x4D10);
  // The line fails before mintlwk is called, so there is no library session to end and mtrmlwk is
  // absent; the loaded library is still unloaded.
  EXPECT_EQ(entries(), "load minqlwk unload");
}

TEST_F(LwSession, CapabilitiesChooseTheOutputMode) {
  struct Case {
    const char* flags;
    const char* device;
    uint16_t caps3;
  };
  // The mode is the first two bytes, so "0900" is mode 9. Flags 256 and 16 change the mode alone;
  // 32 also adds 0x4000 to the common 0x0390, while 1 and 8 leave mode 0 and add 0x1000 and
  // 0x2000.
  const Case cases[] = {{"256", "0900", 0x0390}, {"32", "0800", 0x4390}, {"16", "0700", 0x0390},
                        {"1", "0000", 0x1390},   {"8", "0000", 0x2390}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    std::remove(dir_.file("lw.log").c_str());
    // The script has to be in place before the open, because minqlwk is called during the start.
    ScopedEnv script("LWPRINTLIB_SCRIPT", (std::string("minqlwk=") + c.flags).c_str());
    handle_ = open_plain(lines());
    ASSERT_NE(handle_, -1) << status();
    EXPECT_EQ(call("mintlwk")["device"].substr(0, 4), c.device);
    EXPECT_EQ(block(handle_)->prinf->stream_output.caps3, c.caps3);
    close(handle_);
    handle_ = -1;
  }
}

TEST_F(LwSession, FailedStartsEndAndUnload) {
  struct Case {
    const char* script;
    const char* calls;
    uint32_t value;
  };
  // When mgeterr reports an error, mintlwk has already started a session, so mtrmlwk must end it
  // before the unload. A mintlwk result of 0 means no session, and the start goes straight to the
  // unload.
  const Case cases[] = {{"mgeterr=5", "load minqlwk mintlwk mgeterr mtrmlwk unload", 5},
                        {"mintlwk=0", "load minqlwk mintlwk unload", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::remove(dir_.file("lw.log").c_str());
    ScopedEnv script("LWPRINTLIB_SCRIPT", c.script);
    EXPECT_EQ(open_plain(lines()), -1);
    EXPECT_EQ(status(), "10");
    EXPECT_EQ(detail(), 0x4D10);
    EXPECT_EQ(entries(), c.calls);
    // The second case logs no mtrmlwk, so there is no cancel field to compare.
    if (c.value != 0) {
      EXPECT_EQ(call("mtrmlwk")["cancel"], "0");
    }
  }
}

TEST_F(LwSession, CancelledSessionEndsWithCancelIndicatorOne) {
  handle_ = open_plain(lines());
  ASSERT_NE(handle_, -1) << status();
  // The cancel itself makes no library call, as the entries below show; it changes what the later
  // close hands to mtrmlwk.
  ASSERT_EQ(ZelpCancelLib(handle_, &ctl_), 0);
  close(handle_);
  handle_ = -1;
  EXPECT_EQ(call("mtrmlwk")["cancel"], "1");
  EXPECT_EQ(entries(), "load minqlwk mintlwk mgeterr mtrmlwk unload");
}

// A failed end: the library's own result (capability 0x10) or mgeterr's
// number is the error value; the library is unloaded either way.
TEST_F(LwSession, FailedEndReportsTheNumber) {
  struct Case {
    const char* script;
    const char* calls;
  };
  // mgeterr#2 scripts the second call, since an error from the first would already fail the open.
  // In the first case the end's 3 leads to a second mgeterr, which gives 9; with capability 16 the
  // 3 is taken as it is and mgeterr is not asked again.
  const Case cases[] = {{"mtrmlwk=3,mgeterr#2=9", "load minqlwk mintlwk mgeterr mtrmlwk mgeterr unload"},
                        {"mtrmlwk=3,minqlwk=16", "load minqlwk mintlwk mgeterr mtrmlwk unload"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::remove(dir_.file("lw.log").c_str());
    ScopedEnv script("LWPRINTLIB_SCRIPT", c.script);
    handle_ = open_plain(lines());
    ASSERT_NE(handle_, -1) << status();
    EXPECT_EQ(close(handle_), -1);
    // The handle is given up even though the close failed, so TearDown must not use it again.
    handle_ = -1;
    EXPECT_EQ(status(), "40");
    EXPECT_EQ(detail(), 0x4D20);
    EXPECT_EQ(entries(), c.calls);
  }
}

// LWTIME!!! LV1 writes the end's timing line into the session's timing
// file under the log root.
TEST_F(LwSession, TimedEndWritesItsLine) {
  handle_ = open_plain(lines("LWTIME!!! LV1\n"));
  ASSERT_NE(handle_, -1) << status();
  EXPECT_EQ(block(handle_)->ditbl->stream.lw_time_log, 1);
  const std::string root = dir_.file("logs");
  std::filesystem::create_directories(root);
  block(handle_)->log->log_root = root.c_str();
  // The name is emptied along with the change of root, so that the close does not go on with a
  // name made under the former root.
  block(handle_)->log->timing_file[0] = '\0';
  ASSERT_EQ(close(handle_), 0) << status();
  handle_ = -1;
  std::string text;
  // The test does not rely on the timing file's name and reads whatever the folder holds. A
  // missing folder makes the iterator throw, which fails the test too.
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(root) / "ZELDTIME"))
    text += testing_support::read_file(entry.path().string());
  EXPECT_NE(text.find("mtrmlwk : end,"), std::string::npos) << text;
  EXPECT_EQ(text.find("mchgpag"), std::string::npos) << "no page was made: " << text;
}

// After pages, the totals of the page changes follow the end's line.
TEST_F(LwSession, TimedEndOfPagesWritesThePageChangeTotals) {
  handle_ = open_plain(lines("LWTIME!!! LV1\n"));
  ASSERT_NE(handle_, -1) << status();
  const std::string root = dir_.file("logs");
  std::filesystem::create_directories(root);
  block(handle_)->log->log_root = root.c_str();
  block(handle_)->log->timing_file[0] = '\0';
  formengine::Ditbl* ditbl = block(handle_)->ditbl;
  // No page is written here: the counter and both totals are set by hand to stand for three pages.
  // The milliseconds come out as seconds, 1250 as 1.250 and 2500 as 2.500.
  ditbl->page_counter = 3;
  ditbl->stream.page_change_clock_ms = 1250;
  ditbl->stream.page_change_wall_ms = 2500;
  ASSERT_EQ(close(handle_), 0) << status();
  handle_ = -1;
  std::string text;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(root) / "ZELDTIME"))
    text += testing_support::read_file(entry.path().string());
  const size_t end = text.find("mtrmlwk : end,");
  const size_t change = text.find("mchgpag : change page,");
  ASSERT_NE(change, std::string::npos) << text;
  // This also fails when the end's line is missing, because npos is larger than any position
  // found.
  EXPECT_LT(end, change);
  // If no newline follows, the count is still large enough for substr to take the rest of the
  // text.
  const std::string line = text.substr(change, text.find('\n', change) - change);
  EXPECT_NE(line.find("1.250"), std::string::npos) << line;
  EXPECT_NE(line.find("2.500"), std::string::npos) << line;
}

}  // namespace
