/*
 * Drives OPEN and CLOSE of relative files through the request interface and compares three things:
 * the answer codes, the bytes left on disk and the open's internal state. A typical test puts
 * known slot bytes in data.rel, opens the file, calls make_current with the id answered, and then
 * reads file_state, this_file or work, which stand for the open made current. Two tests go below
 * the requests and call the slot layer directly, in the order position, store, finish. Many cases
 * run both shared and exclusive, because only an unshared file may keep its slots in pool blocks.
 */
#include <filesystem>

#include "files/manager/os/byte_range_locks.h"
#include "files/manager/pool/buffer_pool.h"
#include "files/manager/relative/tests/relative_test_support.h"
#include "platform/os/files/file.h"
#include "platform/os/files/file_lock.h"

namespace filekeeper::relative {
namespace {

using RelativeOpenTest = RelativeTest;

// Each refusal must come before the file is created, so every case also checks that data.rel does
// not exist afterwards.
TEST_F(RelativeOpenTest, AttributesAreCheckedBeforeTheFileIsTouched) {
  struct Case {
    const char* what;
    RelFile file;
    FmResultCode expected;
  };
  auto with = [](auto change) {
    RelFile f;
    change(f);
    return f;
  };
  // Slots here are 14 bytes unless a case changes the maximum, so 5000 records a block would need
  // 70,000 bytes. A maximum of 70000 does not fit the header's 16-bit length. A fixed file needs
  // equal minimum and maximum, while a variable one needs them to differ.
  const Case cases[] = {
      {"fixed minimum differs", with([](RelFile& f) { f.min_record = 10; f.max_record = 12; }), 0x2294},
      {"variable minimum equal", with([](RelFile& f) { f.min_record = 10; f.flags |= kRelVariableFlag; }), 0x2294},
      {"maximum too long", with([](RelFile& f) { f.max_record = 70000; }), 0x2394},
      {"block bytes and records", with([](RelFile& f) { f.extra = [] { BldNumParm(kParmBlockBytes, 1024); BldNumParm(kParmBlockRecords, 4); }; }), 0x2594},
      {"smallest above largest", with([](RelFile& f) { f.extra = [] { BldNumParm(kParmBlockBytes, 512); BldNumParm(kParmMinBlockBytes, 1024); }; }), 0x2594},
      {"block of records too long", with([](RelFile& f) { f.extra = [] { BldNumParm(kParmBlockRecords, 5000); }; }), 0x2594},
      {"attribute of 5 bytes", with([](RelFile& f) { f.extra = [] { BldStrParm(kParmModeOrCodeSet, 5, "abcde"); }; }), 0x2794},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(open_file(c.file).result, c.expected) << c.what;
    EXPECT_FALSE(std::filesystem::exists(scratch_.path("data.rel"))) << c.what;
  }
  RelFile maximum_missing;
  maximum_missing.extra = [] {};
  uint8_t buffer[256];
  // The request is built by hand to leave the maximum record length out altogether; the answer
  // must be the one an overlong maximum gets.
  InitReqMsgBuild(buffer, sizeof buffer);
  BldNumParm(kParmFunction, kFnOpen);
  BldNumParm(kParmOrganization, kOrgRelative);
  BldStrParm(kParmAssignName, 8, "data.rel");
  BldNumParm(kParmOpenFlags, kRelUpdateFlags);
  // The call itself succeeds even though the OPEN is refused: the refusal travels in the response,
  // which is written over the request in the same buffer and scanned from there.
  ASSERT_EQ(FileManager(client_, nullptr, buffer, sizeof buffer, nullptr), kFmOk);
  FmResultCode result = 0;
  InitMsgScan(buffer, kFmResponse, sizeof buffer);
  ScanErrOrInfoCode(kParmResult, &result);
  EXPECT_EQ(result, 0x2394u);
}

TEST_F(RelativeOpenTest, RecordCountIsTheNumberOfSlots) {
  // A slot is a 4-byte header and 10 record bytes, so three slots make 42 bytes. The empty one in
  // the middle counts like the others.
  std::string three = rel_slot("ONE", 10) + rel_slot("", 10, 0) + rel_slot("THREE", 10);
  ASSERT_EQ(three.size(), 42u);
  put_file(three);
  uint32_t id = open_ok({.flags = kRelUpdateFlags | kFlagMustExist});
  make_current(id);
  EXPECT_EQ(file_state().record_count, 3u);
  EXPECT_EQ(file_state().slot_size, 14u);
  EXPECT_EQ(this_file().os.lockable_limit, kLockableLimit);
  EXPECT_EQ(close(client_, id), kFmOk);

}

// A writer killed while it appended can leave the file ending inside a
// slot. The first OPEN in a process cuts those bytes off, shared or not,
// and counts the whole slots; a slot whose record lock a live writer holds
// (here another handle of this process) is left to it, and the count still
// takes whole slots only.
TEST_F(RelativeOpenTest, APartialLastSlotIsCutBack) {
  struct Case {
    const char* what;
    uint32_t flags;
    bool slot_locked_elsewhere;
    size_t size_after;
  };
  const std::string three = rel_slot("ONE", 10) + rel_slot("", 10, 0) + rel_slot("THREE", 10);
  const Case cases[] = {
      {"shared", kRelUpdateFlags, false, 42},
      {"exclusive", kRelUpdateFlags | kFlagExclusive, false, 42},
      {"input", kFlagReadRight | kFlagSequentialAccess | kFlagRandomAccess, false, 42},
      {"extend", kRelUpdateFlags | kFlagExtend, false, 42},
      {"shared, a live writer at the slot", kRelUpdateFlags, true, 55},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fourth slot lacks its last byte: 42 + 13 = 55 bytes, which is the size left when the cut
    // must not happen.
    put_file(three + rel_slot("FOUR", 10).substr(0, 13));
    platform::os::FileHandle writer = platform::os::file_open(scratch_.path("data.rel"), platform::os::kAccessReadWrite,
                                                              platform::os::kShareReadWrite,
                                                              platform::os::Disposition::kOpenExisting);
    ASSERT_NE(writer, platform::os::kInvalidFile);
    if (c.slot_locked_elsewhere) {
      // The lock covers the slot being appended, number 4, which starts at offset 42 and is 14
      // bytes long. It is taken before the OPEN, since the OPEN decides whether to cut.
      ASSERT_EQ(platform::os::lock_range(writer, record_lock_position(42, 14), 14, true),
                platform::os::LockResult::kGranted);
    }
    RelReply reply = open_file({.flags = c.flags | kFlagMustExist});
    ASSERT_EQ(reply.result, kFmOk) << std::hex << reply.result;
    make_current(reply.length);
    EXPECT_EQ(file_state().record_count, 3u);
    EXPECT_EQ(contents().size(), c.size_after);
    for (uint32_t number : {3u, 4u}) {
      std::string record(10, ' ');
      RelReply read = send(reply.length, kFnReadRandom, &record, [number] {
        BldNumParm(kParmRecordNumber, number);
        BldNumParm(kParmReadOptions, 0x80);  // no lock
      });
      // Record 4 does not exist in either outcome: even when its 13 bytes stay in the file, the
      // count of 3 keeps them from being read as a record.
      EXPECT_EQ(read.result, number == 3 ? kFmOk : kFmNoRecord) << number;
      if (number == 3) {
        EXPECT_EQ(record, "THREE");
      }
    }
    EXPECT_EQ(close(client_, reply.length), kFmOk);
    platform::os::file_close(writer);
  }
}

TEST_F(RelativeOpenTest, CreationOutputAndSecondOpens) {
  RelReply created = open_file({});
  EXPECT_EQ(created.result, kFmOk);
  EXPECT_EQ(created.information, kFmInfoCreated);
  // The first OPEN is still held here, and a second one that disagrees on record length or format
  // is refused with a code of its own.
  RelReply other = open_file({.max_record = 11});
  EXPECT_EQ(other.result, 0x0339u);
  RelReply variable = open_file({.flags = kRelUpdateFlags | kRelVariableFlag});
  EXPECT_EQ(variable.result, 0x0239u);
  EXPECT_EQ(close(client_, created.length), kFmOk);

  put_file(rel_slot("ONE", 10));
  // Output without the write right is refused before the file is emptied, so the 14 bytes must
  // still be there.
  EXPECT_EQ(open_file({.flags = kFlagReadRight | kFlagSequentialAccess | kFlagOutput}).result, 0x0790u);
  EXPECT_EQ(contents().size(), 14u);
  RelReply output = open_file({.flags = kRelOutputFlags});
  EXPECT_EQ(output.result, kFmOk);
  // Emptying an existing file is not reported as creating it.
  EXPECT_EQ(output.information, 0u);
  EXPECT_EQ(contents().size(), 0u);
  EXPECT_EQ(close(client_, output.length), kFmOk);
}

TEST_F(RelativeOpenTest, ExtendFindsTheLastPresentRecord) {
  // `position` is the number of the last present record, and `count` the slots counted after the
  // OPEN. With A, B and two empty slots both opens answer 2, but the shared one still counts 4
  // slots while the unshared one drops the trailing empty ones and counts 2.
  struct Case {
    const char* what;
    std::string bytes;
    uint32_t flags;
    uint32_t position;
    uint64_t count;
  };
  std::string data = rel_slot("A", 10) + rel_slot("B", 10) + rel_slot("", 10, 0) + rel_slot("", 10, 0);
  const Case cases[] = {
      {"empty file", "", kRelUpdateFlags, 0, 0},
      {"shared, last two empty", data, kRelUpdateFlags, 2, 4},
      {"unshared, last two empty", data, kRelUpdateFlags | kFlagExclusive, 2, 2},
      {"all empty", rel_slot("", 10, 0) + rel_slot("", 10, 0), kRelUpdateFlags | kFlagExclusive, 0, 0},
  };
  for (const Case& c : cases) {
    put_file(c.bytes);
    RelReply reply = open_file({.flags = c.flags | kFlagExtend | kFlagMustExist});
    ASSERT_EQ(reply.result, kFmOk) << c.what;
    EXPECT_EQ(reply.number, c.position) << c.what;
    make_current(reply.length);
    EXPECT_EQ(file_state().record_count, c.count) << c.what;
    EXPECT_EQ(close(client_, reply.length), kFmOk) << c.what;
  }
  // The last slot has length 5 but is marked empty, a combination no valid header has, so the
  // search for the last present record ends in 0x2D98 instead of passing over it.
  put_file(rel_slot("A", 10) + std::string("\x05\0\0\0", 4) + std::string(10, '\0'));
  EXPECT_EQ(open_file({.flags = kRelUpdateFlags | kFlagExtend | kFlagMustExist}).result, 0x2D98u);
}

TEST_F(RelativeOpenTest, BlockingFollowsSharing) {
  struct Case {
    const char* what;
    uint32_t flags;
    std::function<void()> extra;
    bool blocked;
    uint32_t block_length;
  };
  // An unblocked file has a block length of one slot, 14 bytes. Three records give 3 * 14 = 42,
  // whereas a default of 100 is taken as it is, so slot 8 (bytes 98 to 111) lies across two
  // blocks.
  const Case cases[] = {
      {"shared", kRelUpdateFlags, {}, false, 14},
      {"exclusive", kRelUpdateFlags | kFlagExclusive, {}, true, 4096},
      {"exclusive, random only", kFlagReadRight | kFlagRandomAccess | kFlagExclusive, {}, true, 512},
      {"exclusive, 3 records", kRelUpdateFlags | kFlagExclusive, [] { BldNumParm(kParmBlockRecords, 3); }, true, 42},
      {"exclusive, default 0", kRelUpdateFlags | kFlagExclusive, [] { BldNumParm(kParmDefaultBlock, 0); }, false, 14},
      {"exclusive, default 100", kRelUpdateFlags | kFlagExclusive, [] { BldNumParm(kParmDefaultBlock, 100); }, true, 100},
  };
  for (const Case& c : cases) {
    uint32_t id = open_ok({.flags = c.flags, .extra = c.extra});
    make_current(id);
    EXPECT_EQ(is_blocked(), c.blocked) << c.what;
    EXPECT_EQ(this_file().block_length, c.block_length) << c.what;
    EXPECT_EQ(close(client_, id), kFmOk) << c.what;
  }
}

// The slot layer stores records byte for byte, across block boundaries in
// blocked mode and slot by slot in slot mode, and reads them back.
TEST_F(RelativeOpenTest, SlotsAreStoredByteForByte) {
  for (uint32_t flags : {kRelUpdateFlags, kRelUpdateFlags | kFlagExclusive}) {
    // Blocks of 16 bytes against slots of 14 force the crossings: slot 2 starts at byte 14, so
    // even its header is split at byte 16. The output flag empties the file the previous pass
    // left.
    uint32_t id = open_ok({.flags = flags | kFlagOutput, .max_record = 10,
                           .extra = [] { BldNumParm(kParmBlockBytes, 16); }});
    make_current(id);
    const std::string records[] = {"ONE", "", "THREE-XXXX"};
    for (uint32_t i = 0; i < 3; ++i) {
      ASSERT_EQ(slot_position(i), kFmOk);
      work().extends = true;
      ASSERT_EQ(slot_store_record(reinterpret_cast<const uint8_t*>(records[i].data()),
                                  static_cast<uint32_t>(records[i].size())), kFmOk);
    }
    ASSERT_EQ(slot_finish_put(kPutWriteFull), kFmOk);
    // A deleted slot: its header only, the old bytes stay.
    ASSERT_EQ(slot_position(2), kFmOk);
    uint8_t empty[4] = {};
    ASSERT_EQ(slot_put(empty, 4, 0), kFmOk);
    ASSERT_EQ(slot_finish_put(0), kFmOk);
    // Neither presence value a valid header can hold, so a check that fails to set it shows up.
    uint8_t presence = 9;
    ASSERT_EQ(slot_reposition(0), kFmOk);
    EXPECT_EQ(slot_check_header(presence), kFmOk);
    EXPECT_EQ(presence, kSlotPresent);
    ASSERT_EQ(slot_reposition(2), kFmOk);
    EXPECT_EQ(slot_check_header(presence), kFmOk);
    EXPECT_EQ(presence, kSlotEmpty);
    // Index 3 is offset 42, exactly the end of the data, which answers 0x0010 and not a damaged
    // header.
    ASSERT_EQ(slot_reposition(3), kFmOk);
    EXPECT_EQ(slot_check_header(presence), 0x0010u);
    slot_release();
    EXPECT_EQ(close(client_, id), kFmOk);
    // The second record has length 0 yet is present, so its header differs from that of the
    // deleted third slot, whose old bytes remain.
    std::string expected = rel_slot("ONE", 10) + rel_slot("", 10) + std::string(4, '\0') + "THREE-XXXX";
    EXPECT_EQ(contents(), expected) << std::hex << flags;
  }
}

TEST_F(RelativeOpenTest, DamagedHeaders) {
  struct Case {
    std::string header;
    bool valid;
  };
  // The length is stored low byte first: 05 00 is 5, within the maximum of 10, and 0B 00 is 11,
  // one too many. An empty slot must have length 0, the third byte must be 0, and presence may
  // only be 0 or 1.
  const Case cases[] = {
      {std::string("\0\0\0\0", 4), true},   {std::string("\x05\0\0\x01", 4), true},
      {std::string("\0\0\x01\0", 4), false}, {std::string("\x05\0\0\0", 4), false},
      {std::string("\0\0\0\x02", 4), false}, {std::string("\x0B\0\0\x01", 4), false},
  };
  for (const Case& c : cases) {
    SlotHeader header = decode_slot_header(reinterpret_cast<const uint8_t*>(c.header.data()));
    EXPECT_EQ(slot_header_valid(header, 10), c.valid);
  }
}

FmResultCode failing_write(FmFile&, uint64_t, uint32_t) { return 0x2434; }

// Records held back in an unshared file's blocks that cannot be written
// make CLOSE fail, though the count is taken again from the file.
TEST_F(RelativeOpenTest, CloseAnswersAFailedFlush) {
  // Exclusive, so that the stored slot stays in the pool's block and its first write falls to
  // CLOSE.
  uint32_t id = open_ok({.flags = kRelOutputFlags | kFlagExclusive});
  make_current(id);
  ASSERT_EQ(slot_position(0), kFmOk);
  work().extends = false;
  ASSERT_EQ(slot_store_record(reinterpret_cast<const uint8_t*>("ONE"), 3), kFmOk);
  ASSERT_EQ(slot_finish_put(0), kFmOk);
  // Set only after the slot is stored, so that the failure can come from nothing but the flush in
  // CLOSE.
  set_write_guard(failing_write);
  EXPECT_EQ(close(client_, id), 0x2434u);
  // The check above does not end the test when it fails, so the guard is removed in either case
  // and cannot refuse the writes of later tests.
  set_write_guard(nullptr);
  EXPECT_EQ(contents().size(), 0u);
}

}  // namespace
}  // namespace filekeeper::relative
