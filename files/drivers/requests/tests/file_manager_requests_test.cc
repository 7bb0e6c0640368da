// Access-method requests against the real file manager: OPEN, record
// requests and CLOSE of an indexed file, played as the indexed driver
// issues them.
#include <gtest/gtest.h>
#include <sys/single_threaded.h>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <thread>
#include <iterator>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "files/drivers/assign/name_block.h"
#include "files/drivers/requests/open_flags.h"
#include "files/drivers/requests/record_requests.h"
#include "files/drivers/tests/access_method_fixture.h"
#include "files/manager/filekeeper.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

using namespace recdrivers;

constexpr uint32_t kRecordLength = 20;

class FileManagerRequestsTest : public AccessMethodTest {
 protected:
  // An indexed file whose prime key is the first 8 bytes of the record, as
  // the indexed driver describes it to the layer.
  struct IndexedPath {
    AccessMethodTest::Path path{"KSDS", "DYN"};
    KeyDescriptor key{};
    KeyComponent component{};
    uint8_t key_list[8] = {};
    char record[kRecordLength + 1] = {};
    ACB_LIST list{1, {&path.acb}};

    IndexedPath(RCB* rcb, const std::string& name, uint32_t direction) {
      key.component_count = 1;
      key.key_length = 8;
      component.position = 0;
      component.length = 8;
      ACB& acb = path.acb;
      acb.maximum_record = kRecordLength;
      acb.options_1 = direction;
      acb.name_source = 3;  // a literal, whose name the file-system choice prepared
      acb.keys = &key;
      acb.key_components = &component;
      acb.component_count = 1;
      path.file.name_block = new_name_block(rcb, name);
      path.rpl.record_area = record;
      path.rpl.record_area_length = kRecordLength;
      path.rpl.key_list = key_list;
    }
  };

  void open(IndexedPath& file, uint32_t direction_flags = 0) {
    file.path.acb.options_1 |= direction_flags;
    prepare(file.path);
  }
  int32_t mapped(RPL& rpl) {
    rpl.sub_code = 1;
    request(AM_QUERY_RPL, &rpl);
    return rpl.answer;
  }
  int32_t mapped(ACB& acb) {
    acb.sub_code = 1;
    request(AM_QUERY_ACB, &acb);
    return static_cast<int32_t>(acb.answer);
  }
  int32_t write(IndexedPath& file, const char* text) {
    std::memset(file.record, ' ', kRecordLength);
    std::memcpy(file.record, text, std::strlen(text));
    file.path.rpl.write_length = kRecordLength;
    return file.path.rpl.routines->write(pcb_, &file.path.rpl);
  }
  std::string read(IndexedPath& file) {
    if (file.path.rpl.routines->read(rcb_, &file.path.rpl) != 0) return "<failed>";
    return std::string(file.record, file.path.rpl.length_read);
  }
  testing_support::TempDir folder_;
};

TEST_F(FileManagerRequestsTest, WrittenRecordsAreReadBackByKeyAndInOrder) {
  std::string name = folder_.file("orders.vxk");
  IndexedPath out(rcb_, name, ACB_DIRECTION_OUTPUT | ACB_OUTPUT_OPEN);
  prepare(out.path);
  ASSERT_EQ(request(AM_OPEN, &out.list), 0);
  ACB& acb = out.path.acb;
  EXPECT_EQ(acb.result, 0);
  EXPECT_EQ(acb.control_area.open_state, ACB_OPEN);
  EXPECT_TRUE(acb.state & ACB_STATE_OPEN);
  EXPECT_TRUE(acb.state & ACB_STATE_CREATED) << "the file manager created the file";
  EXPECT_EQ(text(acb.reported_kind, 4), "VXFM");
  EXPECT_GT(acb.control_area.file_id_length, 0);
  ASSERT_NE(out.path.rpl.routines, nullptr);

  // Sequential WRITEs in key order; the request is built once and kept.
  out.path.rpl.options_1 = RPL_OPT1_SEQUENTIAL;
  EXPECT_EQ(write(out, "AAAA0001first"), 0);
  uint16_t kept = out.path.rpl.kept_message_length;
  EXPECT_GT(kept, 0);
  EXPECT_EQ(write(out, "AAAA0002second"), 0);
  EXPECT_EQ(write(out, "BBBB0001third"), 0);
  EXPECT_EQ(out.path.rpl.kept_message_length, kept);
  ASSERT_EQ(request(AM_CLOSE, &out.list), 0);
  EXPECT_EQ(acb.control_area.open_state, ACB_CLOSED);

  IndexedPath in(rcb_, name, ACB_DIRECTION_INPUT);
  prepare(in.path);
  ASSERT_EQ(request(AM_OPEN, &in.list), 0);
  RPL& rpl = in.path.rpl;
  rpl.options_1 = RPL_OPT1_SEQUENTIAL;
  EXPECT_EQ(read(in).substr(0, 14), "AAAA0001first ");
  EXPECT_EQ(read(in).substr(0, 14), "AAAA0002second");
  // By key.
  rpl.options_1 = RPL_OPT1_KEYED;
  std::memcpy(in.record, "BBBB0001", 8);
  EXPECT_EQ(read(in).substr(0, 13), "BBBB0001third");
  std::memcpy(in.record, "CCCC0001", 8);
  EXPECT_EQ(read(in), "<failed>");
  EXPECT_EQ(mapped(rpl), AMC_NOT_FOUND);

  // START on a partial key of four bytes, then READ next.
  rpl.options_1 = RPL_OPT1_START_NOT_LESS;
  rpl.start_key_length = 4;
  std::memcpy(in.record, "AAAA", 4);
  EXPECT_EQ(rpl.routines->start(rcb_, &rpl), 0);
  rpl.options_1 = RPL_OPT1_SEQUENTIAL;
  EXPECT_EQ(read(in).substr(0, 8), "AAAA0001");
  EXPECT_EQ(read(in).substr(0, 8), "AAAA0002");
  EXPECT_EQ(read(in).substr(0, 8), "BBBB0001");
  EXPECT_EQ(read(in), "<failed>");
  EXPECT_EQ(mapped(rpl), AMC_END_OF_FILE);

  ASSERT_EQ(request(AM_UNLOCK, &in.list), 0);
  EXPECT_EQ(in.path.acb.control_area.open_state, ACB_UNLOCKED);
  ASSERT_EQ(request(AM_CLOSE, &in.list), 0);
}

TEST_F(FileManagerRequestsTest, VariableLengthWritesReuseTheRequestWithTheirOwnLength) {
  std::string name = folder_.file("lines.vxk");
  IndexedPath out(rcb_, name, ACB_DIRECTION_OUTPUT | ACB_OUTPUT_OPEN);
  out.path.acb.options_2 = ACB_OPT2_VARIABLE;
  prepare(out.path);
  ASSERT_EQ(request(AM_OPEN, &out.list), 0);
  RPL& rpl = out.path.rpl;
  rpl.options_1 = RPL_OPT1_SEQUENTIAL;
  std::memcpy(out.record, "KEY00001short", 13);
  rpl.write_length = 13;
  ASSERT_EQ(rpl.routines->write(pcb_, &rpl), 0);
  // The kept request carries the placeholder length; each WRITE sends its own.
  std::vector<uint8_t> kept(rpl.kept_message, rpl.kept_message + rpl.kept_message_length);
  const uint8_t placeholder[] = {0xFF, 0xFF, 0xFF, 0x7F};
  EXPECT_NE(std::search(kept.begin(), kept.end(), std::begin(placeholder), std::end(placeholder)), kept.end());
  std::memcpy(out.record, "KEY00002a longer one", 20);
  rpl.write_length = 20;
  ASSERT_EQ(rpl.routines->write(pcb_, &rpl), 0);
  EXPECT_EQ(std::vector<uint8_t>(rpl.kept_message, rpl.kept_message + rpl.kept_message_length), kept);
  ASSERT_EQ(request(AM_CLOSE, &out.list), 0);

  IndexedPath in(rcb_, name, ACB_DIRECTION_INPUT);
  in.path.acb.options_2 = ACB_OPT2_VARIABLE;
  prepare(in.path);
  ASSERT_EQ(request(AM_OPEN, &in.list), 0);
  in.path.rpl.options_1 = RPL_OPT1_SEQUENTIAL;
  EXPECT_EQ(read(in), "KEY00001short");
  EXPECT_EQ(read(in), "KEY00002a longer one");
  ASSERT_EQ(request(AM_CLOSE, &in.list), 0);
}

TEST_F(FileManagerRequestsTest, AMutexHeldTooLongFailsTheRequestWithItsText) {
  std::string name = folder_.file("busy.vxk");
  IndexedPath file(rcb_, name, ACB_DIRECTION_OUTPUT | ACB_OUTPUT_OPEN);
  prepare(file.path);  // registers the process while the mutex is free
  ASSERT_EQ(request(AM_OPEN, &file.list), 0);
  pcb_->single_thread = 0;
  pcb_->thread_timeout = 50;

  // Another thread holds the file manager's mutex through the requests.
  std::promise<void> held, done;
  std::thread holder([&] {
    uint32_t status = 0;
    LockMuObject(-1, &status);
    held.set_value();
    done.get_future().wait();
    UnlockMuObject(&status);
  });
  held.get_future().wait();
  RPL& rpl = file.path.rpl;
  rpl.options_1 = RPL_OPT1_SEQUENTIAL;
  EXPECT_EQ(write(file, "KEY00001"), -1);
  EXPECT_EQ(rpl.result, AMC_RECORD_LOCK_TIME_OUT);
  EXPECT_EQ(mapped(rpl), AMC_RECORD_LOCK_TIME_OUT);
  FileControlBlock& block = file.path.file;
  EXPECT_EQ(std::string(block.extra_text, block.extra_text_length), "THREAD-TIME");

  EXPECT_EQ(request(AM_CLOSE, &file.list), -1);
  EXPECT_EQ(file.path.acb.result, AMC_FILE_LOCK_TIME_OUT);
  EXPECT_EQ(file.path.acb.control_area.open_state, ACB_OPEN) << "the file stays open";
  done.set_value();
  holder.join();
  EXPECT_EQ(request(AM_CLOSE, &file.list), 0);
}

// A process that never started a second thread sends its record requests
// without the file manager's mutex; from its first thread on, each request
// takes it again. The mutex's fault point shows whether it was taken.
TEST_F(FileManagerRequestsTest, RecordRequestsTakeTheMutexOnceTheProcessHasASecondThread) {
  if (!__libc_single_threaded) GTEST_SKIP() << "needs a process that never started a thread (ctest gives each case one)";
  IndexedPath file(rcb_, folder_.file("threads.vxk"), ACB_DIRECTION_OUTPUT | ACB_OUTPUT_OPEN);
  prepare(file.path);
  ASSERT_EQ(request(AM_OPEN, &file.list), 0);
  pcb_->single_thread = 0;
  RPL& rpl = file.path.rpl;
  rpl.options_1 = RPL_OPT1_SEQUENTIAL;
  {
    testing_support::ScopedEnv fault("COBPLAT_FAULT", "mutex_wait:filekeeper=5");
    EXPECT_EQ(write(file, "KEY00001"), 0) << "one thread: the mutex is not taken";
    std::thread([] {}).join();
    EXPECT_EQ(write(file, "KEY00002"), -1);
    EXPECT_EQ(rpl.result, AMC_RECORD_LOCK_ERROR);
    EXPECT_EQ(rpl.failure_detail, 5u);
  }
  EXPECT_EQ(write(file, "KEY00002"), 0);
  ASSERT_EQ(request(AM_CLOSE, &file.list), 0);
  EXPECT_EQ(file.path.acb.result, 0);
}

TEST_F(FileManagerRequestsTest, AnAlternateKeyPathSharesItsPrimePathsFile) {
  // Prime key: bytes 0-7; alternate key with duplicates: bytes 8-11.
  std::string name = folder_.file("alternate.vxk");
  IndexedPath out(rcb_, name, ACB_DIRECTION_OUTPUT | ACB_OUTPUT_OPEN);
  KeyDescriptor keys[2] = {out.key, {}};
  keys[1].component_count = 1;
  keys[1].key_length = 4;
  keys[1].key_number = 1;
  keys[1].duplicates = KEY_DUPLICATES;
  KeyComponent components[2] = {out.component, {}};
  components[1].position = 8;
  components[1].length = 4;
  out.path.acb.keys = keys;
  out.path.acb.key_components = components;
  out.path.acb.alternate_key_count = 1;
  out.path.acb.component_count = 2;
  prepare(out.path);
  ASSERT_EQ(request(AM_OPEN, &out.list), 0);
  out.path.rpl.options_1 = RPL_OPT1_SEQUENTIAL;
  ASSERT_EQ(write(out, "KEY00001BLUEone"), 0);
  ASSERT_EQ(write(out, "KEY00002REDDtwo"), 0);
  ASSERT_EQ(write(out, "KEY00003BLUEthree"), 0);
  ASSERT_EQ(request(AM_CLOSE, &out.list), 0);

  IndexedPath in(rcb_, name, ACB_DIRECTION_INPUT);
  in.path.acb.keys = keys;
  in.path.acb.key_components = components;
  in.path.acb.alternate_key_count = 1;
  in.path.acb.component_count = 2;
  prepare(in.path);
  ASSERT_EQ(request(AM_OPEN, &in.list), 0);
  // The alternate path: its key first, sharing the prime path's open file.
  IndexedPath alternate(rcb_, name, ACB_DIRECTION_INPUT);
  alternate.path.acb.prime = &in.path.acb;
  alternate.path.acb.keys = &keys[1];
  alternate.path.acb.key_components = &components[1];
  alternate.path.rpl.record_area = in.record;
  prepare(alternate.path);
  ACB_LIST alternates{1, {&alternate.path.acb}};
  ASSERT_EQ(request(AM_OPEN_ALTERNATES, &alternates), 0);
  EXPECT_EQ(alternate.path.acb.control_area.open_state, ACB_OPEN);
  EXPECT_EQ(alternate.path.acb.control_area.file_id_length, in.path.acb.control_area.file_id_length);
  EXPECT_TRUE(alternate.path.acb.state & ACB_STATE_OPEN);

  RPL& rpl = alternate.path.rpl;
  rpl.options_1 = RPL_OPT1_KEYED;
  std::memcpy(in.record + 8, "BLUE", 4);
  ASSERT_EQ(rpl.routines->read(rcb_, &rpl), 0);
  EXPECT_EQ(std::string(in.record, 15), "KEY00001BLUEone");
  rpl.options_1 = RPL_OPT1_SEQUENTIAL;
  ASSERT_EQ(rpl.routines->read(rcb_, &rpl), 0);
  EXPECT_EQ(std::string(in.record, 17), "KEY00003BLUEthree") << "the next record in the alternate key's order";

  // Closing the prime path closes the file; the alternate path follows it.
  ASSERT_EQ(request(AM_CLOSE, &in.list), 0);
  ASSERT_EQ(request(AM_CLOSE, &alternates), 0);
  EXPECT_EQ(alternate.path.acb.control_area.open_state, ACB_CLOSED);
}

TEST_F(FileManagerRequestsTest, AnAbsentOptionalFileIsNotAssigned) {
  IndexedPath absent(rcb_, folder_.file("none.vxk"), ACB_DIRECTION_INPUT);
  absent.path.acb.options_2 = ACB_OPT2_OPTIONAL;
  prepare(absent.path);
  EXPECT_EQ(request(AM_OPEN, &absent.list), -1);
  EXPECT_EQ(absent.path.acb.result, AMC_NOT_ASSIGNED) << "not found, of an OPTIONAL file";
  EXPECT_TRUE(absent.path.acb.state & ACB_STATE_FAILED);

  IndexedPath required(rcb_, folder_.file("none.vxk"), ACB_DIRECTION_INPUT);
  prepare(required.path);
  EXPECT_EQ(request(AM_OPEN, &required.list), -1);
  EXPECT_EQ(required.path.acb.result, AMC_NOT_FOUND);
}

TEST_F(FileManagerRequestsTest, ANameTheCodePageLacksFailsWithItsText) {
  // U+00E9 has no form in the ANSI code page (Shift-JIS).
  IndexedPath file(rcb_, folder_.file("caf\xc3\xa9.vxk"), ACB_DIRECTION_OUTPUT);
  prepare(file.path);
  EXPECT_EQ(request(AM_OPEN, &file.list), -1);
  EXPECT_EQ(file.path.acb.result, AMC_CONVERSION);
  const FileControlBlock& block = file.path.file;
  EXPECT_EQ(std::string(block.extra_text, block.extra_text_length), "CNVER=0xFFFFFFFF");
  EXPECT_TRUE(block.report_flags & FCB_EXTRA_TEXT);
}

TEST_F(FileManagerRequestsTest, DummyFilesNeedNoFileManager) {
  IndexedPath dummy(rcb_, "ignored", ACB_DIRECTION_INPUT);
  std::memcpy(dummy.path.acb.kind_name, "ESDS", 4);
  dummy.path.file.assign_options = 0x02;
  std::memcpy(dummy.path.rpl.access_kind, "SEQ", 3);
  prepare(dummy.path);
  ASSERT_EQ(request(AM_OPEN, &dummy.list), 0);
  RPL& rpl = dummy.path.rpl;
  rpl.options_1 = RPL_OPT1_SEQUENTIAL;
  EXPECT_EQ(rpl.routines->read(rcb_, &rpl), -1);
  EXPECT_EQ(mapped(rpl), AMC_END_OF_FILE);
  rpl.write_length = 5;
  EXPECT_EQ(rpl.routines->write(pcb_, &rpl), 0);
  EXPECT_EQ(request(AM_CLOSE, &dummy.list), 0);
  EXPECT_EQ(dummy.path.acb.control_area.open_state, ACB_CLOSED);
}

// An indexed path's blocks, zero-filled and linked, without a file.
struct BareKsdsPath {
  std::unique_ptr<ACB> acb = std::make_unique<ACB>();
  std::unique_ptr<RPL> rpl = std::make_unique<RPL>();
  BareKsdsPath() {
    std::memset(acb.get(), 0, sizeof(ACB));
    std::memset(rpl.get(), 0, sizeof(RPL));
    rpl->acb = acb.get();
    acb->rpl = rpl.get();
    acb->served_type = ACB_TYPE_KSDS;
  }
};

TEST(OpenFlagsTest, DirectionAccessAndKindMakeTheFlags) {
  struct Case {
    const char* kind;
    const char* access;
    uint32_t options_1, options_2;
    uint32_t flags;
  } cases[] = {
      {"KSDS", "DYN", ACB_DIRECTION_OUTPUT, 0, 0x12000 | 0xC000 | 0x80000},
      {"KSDS", "SEQ", ACB_DIRECTION_INPUT, 0x2000, 0x900 | 0x01 | 0x4000 | 0x80000},
      {"KSDS", "RAN", ACB_DIRECTION_INPUT_OUTPUT, 0, 0x100 | 0x3C00 | 0x8000 | 0x80000},
      {"KSDS", "SEQ", ACB_DIRECTION_INPUT_OUTPUT, ACB_OPT2_OPTIONAL, 0x1C00 | 0x4000 | 0x80000},
      {"ESDS", "SEQ", ACB_DIRECTION_OUTPUT, ACB_OPT2_EXTEND, 0x2120 | 0x4000 | 0x80000},
      {"ESDS", "SEQ", ACB_DIRECTION_OUTPUT, ACB_OPT2_EXTEND | ACB_OPT2_OPTIONAL | ACB_OPT2_VARIABLE,
       0x2020 | 0x4000 | 0x400000 | 0x80000},
  };
  for (const auto& c : cases) {
    BareKsdsPath path;
    ACB* acb = path.acb.get();
    std::memcpy(acb->kind_name, c.kind, 4);
    acb->type_code = c.kind[0] == 'K' ? ACB_TYPE_KSDS : ACB_TYPE_ESDS;
    std::memcpy(path.rpl->access_kind, c.access, 3);
    acb->options_1 = c.options_1;
    acb->options_2 = c.options_2;
    VWA vwa{};
    EXPECT_EQ(open_flags(&vwa, acb), c.flags) << c.kind << " " << c.access << " " << std::hex << c.options_1;
  }
}

TEST(RecordRequestTest, APartialStartKeyCutsTheKeyList) {
  BareKsdsPath path;
  RPL* rpl = path.rpl.get();
  // Key number 0; components of 4 bytes at 12 and 6 bytes at 30.
  uint8_t list[] = {0, 12, 0, 4, 30, 0, 6};
  rpl->key_list = list;
  rpl->key_list_length = sizeof list;
  rpl->start_key_length = 7;
  KeyListCut cut = cut_key_list(rpl);
  EXPECT_EQ(cut.length, 7u) << "1 + 3 bytes per component";
  EXPECT_EQ(list[6], 3) << "the second component keeps the rest";
  EXPECT_EQ(cut.own_length, 6);
  list[6] = 6;
  rpl->start_key_length = 4;
  EXPECT_EQ(cut_key_list(rpl).length, 4u);
  rpl->options_1 = RPL_OPT1_FULL_KEY;
  EXPECT_EQ(cut_key_list(rpl).length, 7u);
  EXPECT_EQ(cut_key_list(rpl).component, nullptr);
}

TEST(RecordRequestTest, StartRelationsAndAdvancingBytes) {
  BareKsdsPath path;
  RPL* rpl = path.rpl.get();
  struct Case {
    uint32_t options_1, options_2;
    uint8_t relation;
  } relations[] = {
      {0, 0x800000, 0x00},          {RPL_OPT1_BACKWARDS, 0x800000, 0x70}, {RPL_OPT1_START_EQUAL, 0, 0x20},
      {RPL_OPT1_START_NOT_LESS, 0, 0x30}, {0, 0x8000000, 0x10},            {0, 0x2000000, 0x40},
      {0, 0x4000000, 0x60},         {RPL_OPT1_BACKWARDS, 0x4000000, 0x64}, {0, 0, 0x00},
  };
  for (const auto& c : relations) {
    rpl->options_1 = c.options_1;
    rpl->options_2 = c.options_2;
    EXPECT_EQ(start_relation(rpl), c.relation) << std::hex << c.options_1 << " " << c.options_2;
  }
  // Three lines before the record; a channel; a page; none.
  rpl->advancing = 0x10;
  rpl->advancing_count = 3;
  EXPECT_EQ(advancing_bytes(rpl), (std::vector<uint8_t>{0x81, 3, 0}));
  rpl->advancing = 0x13;
  rpl->advancing_count = 2;
  EXPECT_EQ(advancing_bytes(rpl), (std::vector<uint8_t>{0xC2}));
  rpl->advancing = 0x08;
  EXPECT_EQ(advancing_bytes(rpl), (std::vector<uint8_t>{0x04}));
  rpl->advancing = 0x0F;
  EXPECT_EQ(advancing_bytes(rpl), (std::vector<uint8_t>{0x81, 0, 0}));
  rpl->advancing = 0x05;
  EXPECT_TRUE(advancing_bytes(rpl).empty()) << "an internal error for the caller";
}

}  // namespace
