// The statuses of the calls on an open session.
#include <atomic>
#include <cstring>
#include <thread>

#include "forms/engine/medium_table/medium_table.h"
#include "forms/engine/session/tests/session_fixture.h"

namespace engine_testing {
namespace {

// Opens a session before each test and closes it afterwards. SetUp reads `lines_`, so a derived
// class that needs other printer lines fills it in its constructor, which runs earlier. A test
// that closes the session itself sets `session_` to -1, or TearDown would close it a second time
// and fail.
class SessionStatus : public SessionTest {
 protected:
  void SetUp() override {
    session_ = open_plain(lines_);
    ASSERT_NE(session_, -1) << status();
  }
  void TearDown() override {
    if (session_ != -1) {
      EXPECT_EQ(close(session_), 0) << status() << detail();
    }
  }
  // plain_write comes first because it blanks the access code that the next line replaces.
  // set_text copies up to the first NUL, so neither argument may hold a zero byte.
  int32_t write(const char* access, const char* word = "    ") {
    plain_write();
    set_text(0, access);
    set_text(18, word);
    return ZelpWriteLib(session_, &ctl_, data_);
  }
  void expect(const char* wanted, uint16_t wanted_detail) {
    EXPECT_EQ(status(), wanted);
    EXPECT_EQ(detail(), wanted_detail);
  }

  std::string lines_;
  intptr_t session_ = -1;
};

TEST_F(SessionStatus, HandlesThatNameNoSession) {
  char wild[512] = {};
  const intptr_t freed = open_plain();
  ASSERT_NE(freed, -1);
  ASSERT_EQ(close(freed), 0);
  // Four kinds of bad handle: readable memory that is no session, a session already closed, and
  // the values -1 and 0. A handle must therefore be recognised before anything is read through it.
  for (intptr_t handle : {reinterpret_cast<intptr_t>(wild), freed, intptr_t{-1}, intptr_t{0}}) {
    SCOPED_TRACE(handle);
    uint8_t page[128] = {};
    uint8_t overlays[136] = {};
    EXPECT_EQ(ZelpReadLib(handle, &ctl_, data_), -1);
    expect("03", 0x3031);
    EXPECT_EQ(ZelpWriteLib(handle, &ctl_, data_), -1);
    expect("03", 0x3031);
    EXPECT_EQ(ZelpPgctlLib(handle, &ctl_, page), -1);
    expect("03", 0x3031);
    EXPECT_EQ(ZelpChgovlLib(handle, &ctl_, overlays), -1);
    expect("03", 0x3031);
    EXPECT_EQ(ZelpLWriteLib(handle, &ctl_, data_), -1);
    expect("03", 0x3031);
    EXPECT_EQ(ZelpCancelLib(handle, &ctl_), -1);
    expect("03", 0x3031);
    EXPECT_EQ(ZelpCloseLib(handle, &ctl_), -1);
    expect("03", 0x3031);
    // This entry takes no control record, so its return value is the whole result.
    EXPECT_EQ(ZelpHwndLib(handle, wild), -1);
  }
  // Without a control record there is nowhere to put a status; the status checked below belongs to
  // the second call, whose data pointer is null.
  EXPECT_EQ(ZelpWriteLib(session_, nullptr, data_), -1);
  EXPECT_EQ(ZelpWriteLib(session_, &ctl_, nullptr), -1);
  expect("03", 0x3030);
}

TEST_F(SessionStatus, AccessCodesAndAdvancingWords) {
  struct Case {
    const char* access;
    const char* word;
    const char* status;
    uint16_t detail;
  };
  // The same word is judged by its access code: B001 is refused under FW, while B004 passes under
  // PW in the next test. P000 is refused and P012 accepted. Refused writes leave the session
  // usable, as the good cases after them show.
  const Case cases[] = {
      {"  ", "    ", "00", 0},      {"XX", "    ", "25", 0x3041}, {"FW", "A00X", "26", 0x3041},
      {"FW", "B001", "26", 0x3042}, {"FW", "S002", "00", 0},      {"PW", "P000", "26", 0x3043},
      {"PW", "Q001", "26", 0x3044}, {"PW", "AXYZ", "26", 0x3045}, {"PW", "APAG", "00", 0},
      {"PW", "P012", "00", 0},      {"CT", "PAGE", "00", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.access) + c.word);
    EXPECT_EQ(write(c.access, c.word), std::strcmp(c.status, "00") == 0 ? 0 : -1);
    expect(c.status, c.detail);
  }
}

TEST_F(SessionStatus, AdvancingWordsIntoTheSession) {
  struct Case {
    const char* access;
    const char word[5];
    uint16_t mode;
    char code;
    uint32_t count;
  };
  // P012 gives a count of 11, one less than its number, while A, B and S words keep theirs. The D
  // word carries its count as three binary bytes, highest first: 01 02 03 is 0x010203. The PAG and
  // BLK words have no count.
  const Case cases[] = {
      {"FW", "A003", 0x0080, '!', 3},  {"FW", "S010", 0x0040, ' ', 10}, {"PW", "A002", 0x0800, '1', 2},
      {"PW", "B004", 0x0400, '0', 4},  {"PW", "P012", 0x0100, '2', 11}, {"PW", "D\x01\x02\x03", 0x0200, '6', 0x010203},
      {"PW", "APAG", 0x2000, '5', 0},  {"PW", "BPAG", 0x1000, '4', 0},  {"PW", "ABLK", 0x8000, '8', 0},
      {"PW", "BBLK", 0x4000, '7', 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    ASSERT_EQ(write(c.access, c.word), 0);
    EXPECT_EQ(block(session_)->adv_mode, c.mode);
    EXPECT_EQ(block(session_)->ctl_code, static_cast<uint8_t>(c.code));
    EXPECT_EQ(block(session_)->adv_count, c.count);
  }
  // BPAG was in the table too, but ABLK and BBLK were written after it. The flag thus belongs to
  // the latest write and does not stay set.
  EXPECT_EQ(block(session_)->page_after_write, 0);
  ASSERT_EQ(write("PW", "BPAG"), 0);
  EXPECT_EQ(block(session_)->page_after_write, 1);
}

TEST_F(SessionStatus, CancelledJob) {
  ASSERT_EQ(ZelpCancelLib(session_, &ctl_), 0);
  // The cancel is passed on as a flag in the DITBL; from here both kinds of write end with "92".
  EXPECT_EQ(block(session_)->ditbl->flags & formengine::kDitblCancel, formengine::kDitblCancel);
  EXPECT_EQ(write("  "), -1);
  expect("92", 0x1000);
  EXPECT_EQ(ZelpLWriteLib(session_, &ctl_, data_), -1);
  expect("92", 0x1000);
  testing_support::ScopedEnv fault("COBPLAT_FAULT", "formengine_device_close");
  EXPECT_EQ(close(session_), 0);  // the failed device close of a cancelled job is no failure
  expect("00", 0);
  session_ = -1;
}

class AbortingJob : public SessionStatus {
 protected:
  // With this line a failed write aborts the job: the access code XX gives "92" and 0x1001 here,
  // against "25" and 0x3041 in a session without it.
  AbortingJob() { lines_ = "PRTHOLD Y\n"; }
};

TEST_F(AbortingJob, FailedWriteAbortsAndCloseReportsIt) {
  EXPECT_EQ(write("XX"), -1);
  expect("92", 0x1001);
  EXPECT_EQ(block(session_)->cancelled, 0);  // the distribution layer cancels on seeing "92"
  testing_support::ScopedEnv fault("COBPLAT_FAULT", "formengine_device_close");
  // Unlike the close after ZelpCancelLib, this one returns -1 for the same failed device close,
  // and under the abort's status rather than the "40" of an ordinary job.
  EXPECT_EQ(close(session_), -1);
  expect("92", 0x1003);
  session_ = -1;
}

TEST_F(SessionStatus, FailedCloseWithoutAbortKeepsItsStatusAndFreesTheSession) {
  testing_support::ScopedEnv fault("COBPLAT_FAULT", "formengine_device_close");
  EXPECT_EQ(close(session_), -1);
  expect("40", 0x3010);
  // The handle is unknown now, so a failed close must not be repeated: the session is gone
  // whatever the close returned.
  EXPECT_EQ(ZelpWriteLib(session_, &ctl_, data_), -1);
  expect("03", 0x3031);
  session_ = -1;
}

TEST_F(SessionStatus, ResultFieldsOfWriteAndClose) {
  // Values set by hand and all different, so that a result field filled from the wrong counter
  // shows up: 188 takes the 2, 190 the 5 and 196 the 720.
  block(session_)->block = 2;
  block(session_)->last_block = 5;
  block(session_)->line_position = 720;
  ASSERT_EQ(write("  "), 0);
  EXPECT_EQ(u16(82), 1);
  EXPECT_EQ(u16(96), 1);
  EXPECT_EQ(u32(192), 1u);
  EXPECT_EQ(u16(188), 2);
  EXPECT_EQ(u16(190), 5);
  EXPECT_EQ(u32(196), 720u);
  block(session_)->prinf->device_type = formengine::kTypeSia;  // the SIA stream printer numbers nothing
  ASSERT_EQ(write("  "), 0);
  for (size_t field : {82, 96, 188, 190}) EXPECT_EQ(u16(field), 0) << field;
  EXPECT_EQ(u32(192), 0u);
  EXPECT_EQ(u32(196), 0u);
  // Back to a type that numbers its pages, so that the close reports the counter: the 3 set by
  // hand arrives in the two-byte field 96 and the four-byte field 192.
  block(session_)->prinf->device_type = formengine::kTypeWindowsPrinter;
  block(session_)->ditbl->page_counter = 3;
  ASSERT_EQ(close(session_), 0);
  EXPECT_EQ(u16(96), 3);  // pages finished
  EXPECT_EQ(u32(192), 3u);
  session_ = -1;
}

TEST_F(SessionStatus, WriteAtThePageEnd) {
  block(session_)->page_end = 1;
  // The page end is told by the return value 99 alone, while the status stays "00"; a caller that
  // tests just the status misses it.
  EXPECT_EQ(write("  "), 99);
  expect("00", 0);
  block(session_)->page_end = 0;
}

TEST_F(SessionStatus, WindowOfTheSession) {
  char not_a_window[8] = {};
  EXPECT_EQ(ZelpHwndLib(session_, nullptr), -1);
  // The pointer is stored unchecked, though null was refused just before. CheckedWindowJob shows
  // the same pointer refused.
  EXPECT_EQ(ZelpHwndLib(session_, not_a_window), 0);  // no window check asked for
  EXPECT_EQ(block(session_)->ditbl->owner_window, not_a_window);
  EXPECT_NE(block(session_)->ditbl->flags & formengine::kDitblOwnerWindow, 0u);
}

class CheckedWindowJob : public SessionStatus {
 protected:
  CheckedWindowJob() { lines_ = "PRTDIALG Y\nINITRESTRAINT N\n"; }
};

TEST_F(CheckedWindowJob, WindowMustExistAndReadsAreSuppressed) {
  char not_a_window[8] = {};
  EXPECT_EQ(ZelpHwndLib(session_, not_a_window), -1);
  EXPECT_EQ(block(session_)->ditbl->owner_window, nullptr);
  plain_write();
  // Succeeds without reading. The same call in a session without these printer lines ends with
  // "80" and 0x3070.
  EXPECT_EQ(ZelpReadLib(session_, &ctl_, data_), 0);
  expect("00", 0);
}

TEST_F(SessionStatus, PageControlNeedsItsOption) {
  uint8_t page[128] = {};
  EXPECT_EQ(ZelpPgctlLib(session_, &ctl_, page), -1);
  expect("90", 0x3061);
}

TEST_F(SessionStatus, OverlayChangeTakesSixteenNames) {
  uint8_t overlays[136] = {};
  // The count takes the first two bytes and the names start at offset 8, eight bytes each: 8 + 16
  // * 8 = 136 fills the array exactly. A count of 17 would reach past it, so it has to be refused
  // before the names are read.
  for (int i = 0; i < 16; ++i) std::memcpy(overlays + 8 + 8 * i, "OVL     ", 8);
  const uint16_t too_many = 17;
  std::memcpy(overlays, &too_many, 2);
  EXPECT_EQ(ZelpChgovlLib(session_, &ctl_, overlays), -1);
  expect("90", 0x3065);
  const uint16_t most = 16;
  std::memcpy(overlays, &most, 2);
  EXPECT_EQ(ZelpChgovlLib(session_, &ctl_, overlays), 0);
  expect("00", 0);
  EXPECT_EQ(block(session_)->ovname->count, 16);
  // The trailing blanks of the eight-byte name are dropped.
  EXPECT_STREQ(block(session_)->ovname->names[0], "OVL");
  EXPECT_EQ(block(session_)->ditbl->overlay_switch, 1);
}

TEST_F(SessionStatus, ReadOfARecordTheFormLacks) {
  // The read is checked first: this printer reads nothing.
  plain_write();
  EXPECT_EQ(ZelpReadLib(session_, &ctl_, data_), -1);
  expect("80", 0x3070);
  // With the capability on, the read gets as far as looking for the record and fails there
  // instead.
  block(session_)->prinf->capabilities |= formengine::kCapIdRead;
  plain_write();
  EXPECT_EQ(ZelpReadLib(session_, &ctl_, data_), -1);
  expect("24", 0x2040);
}

class PageControlJob : public SessionStatus {
 protected:
  void SetUp() override {
    // The option has to be in the open block before the base class opens the session; without it
    // page control ends with "90" and 0x3061.
    set_open_u32(4, 0x80000000);
    SessionStatus::SetUp();
  }
};

TEST_F(PageControlJob, SettingsOfZeroKeepThePreviousOnes) {
  uint8_t page[128] = {};
  plain_write();
  // Puts the value at offset 36 of the page settings and returns what the session holds there
  // after merging. Each call builds on the one before, so the order of the three checks matters.
  auto settings = [&](uint16_t value) {
    std::memcpy(page + 36, &value, 2);
    EXPECT_EQ(ZelpPgctlLib(session_, &ctl_, page), 0);
    uint16_t merged = 0;
    std::memcpy(&merged, block(session_)->page_control + 36, 2);
    return merged;
  };
  EXPECT_EQ(settings(0x1234), 0x1234);
  EXPECT_EQ(settings(0x0500), 0x1534);  // bits 15-12 kept below 4096, zero nibbles kept
  // Digit by digit over 0x1534: 2 replaces 1, the two zeros keep 5 and 3, and 6 replaces 4.
  EXPECT_EQ(settings(0x2006), 0x2536);
}

class XlsxJob : public SessionStatus {
 protected:
  // `dir_` belongs to the base fixture and so exists by the time this body asks for paths in it.
  XlsxJob() { lines_ = document_stream("XLSX"); }
};

TEST_F(XlsxJob, LineWriteIsRefused) {
  EXPECT_EQ(ZelpLWriteLib(session_, &ctl_, data_), -1);
  expect("90", 0x3066);
}

// A loader that holds the first call until released, so that a second call
// meets the session busy.
std::atomic<int> held{0};
std::atomic<bool> release_loader{false};
// Tells the test that the first write is inside the session, waits for the release, then fails the
// load, which ends that write with status "23".
int32_t holding_load(formengine::Medt* medt, const char*) {
  held = 1;
  while (!release_loader) std::this_thread::yield();
  medt->error_kind = -1;
  return -1;
}

TEST_F(SessionStatus, SecondCallWhileOneRuns) {
  formengine::MediumLoader holding = formengine::default_medium_loader();
  // The other members stay those of the default loader.
  holding.find_or_load = holding_load;
  const formengine::MediumLoader* before = formengine::set_medium_loader(&holding);
  // The first write has a control record of its own, since the main thread uses `ctl_` at the same
  // time. The 18 bytes are a blank access code, an eight-byte record name and an eight-byte form
  // name; naming a form is what brings the write to the loader.
  forms::ZelpCtlRec first{};
  std::memcpy(forms::control_field(first, 0), "  REC     FORM1   ", 18);
  std::thread writer([&] { ZelpWriteLib(session_, &first, data_); });
  while (held == 0) std::this_thread::yield();
  EXPECT_EQ(write("  "), -1);
  expect("CC", 0x3030);
  // A refused close leaves the session open, so TearDown can still close it.
  EXPECT_EQ(close(session_), -1);
  expect("CC", 0x3030);
  // Must come before the join, which would otherwise wait for ever on the spinning loader.
  release_loader = true;
  writer.join();
  // `holding` is local, so the former loader is put back before it goes out of scope, and after
  // the join, when the writer no longer needs it.
  formengine::set_medium_loader(before);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(forms::control_field(first, 80)), 2), "23");
}

}  // namespace
}  // namespace engine_testing
