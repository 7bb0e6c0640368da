/*
 * Drives the file manager inside the test process: a request is built in a buffer, FileManager
 * overwrites it with the answer, and the answer is scanned from the same bytes. A client has to
 * come from InitFileManager and then send REGISTER before file requests are served. Registrations,
 * the pool, the process settings and the installed slots are shared by the whole process, so tests
 * undo what they change. The dispatch tests put a recording slot in place of an organization's own
 * code to see what reaches it.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <thread>
#include <vector>

#include "files/manager/pool/buffer_pool.h"
#include "files/manager/requests/clients.h"
#include "files/manager/requests/dispatch.h"
#include "files/manager/filekeeper.h"
#include "files/manager/library/library_state.h"
#include "files/manager/requests/message_internal.h"
#include "files/manager/requests/open_files.h"

namespace filekeeper {
namespace {

struct Parm {
  uint8_t id;
  uint32_t number;
};

// Plays a caller: takes the mutex, builds a request, calls the file manager
// and reads the answer's result.
class FileManagerTest : public ::testing::Test {
 protected:
  // The client is valid but not yet registered; tests that need more than REGISTER call
  // register_client first.
  void SetUp() override { client_ = InitFileManager(); ASSERT_NE(client_, nullptr); }
  void TearDown() override {
    // A test that ends client_ itself sets it to null, because ending a client twice answers
    // kFmBadClient.
    if (client_ != nullptr) {
      EXPECT_EQ(TermFileManager(client_), kFmOk);
    }
  }

  // Returns what the call itself returns, which is not the outcome of the request: a refused READ
  // gives kFmOk here and kFmNotRegistered from answered(). The capacity bounds the request and the
  // answer alike, since both use buffer_.
  FmResultCode send(FmClient* client, std::initializer_list<Parm> parms, uint32_t capacity = 256) {
    InitReqMsgBuild(buffer_, capacity);
    for (const Parm& parm : parms) BldNumParm(parm.id, parm.number);
    return FileManager(client, nullptr, buffer_, capacity, nullptr);
  }
  // The result of the answer in the buffer, or 0xFFFFFFFF when there is none.
  FmResultCode answered() {
    FmResultCode code = 0xFFFFFFFF;
    // The scan also indexes the answer, so after answered() a test can read further parameters
    // with ScanParmType without scanning again.
    if (!InitMsgScan(buffer_, kFmResponse, sizeof buffer_)) return code;
    ScanErrOrInfoCode(kParmResult, &code);
    return code;
  }
  FmResultCode register_client(FmClient* client, uint32_t level = 5) {
    // Even a refused REGISTER returns kFmOk from the call; the refusal is in the answer, which is
    // what this method returns.
    EXPECT_EQ(send(client, {{kParmFunction, kFnRegister}, {kParmModeOrCodeSet, 2},
                            {kParmClientLevel, level}}),
              kFmOk);
    return answered();
  }

  FmClient* client_ = nullptr;
  uint8_t buffer_[256];
};

TEST_F(FileManagerTest, BadClientsAreRefusedWithoutAnAnswer) {
  // This call is made for the request it leaves in buffer_; the next one runs on those bytes and
  // must leave them unchanged.
  send(nullptr, {{kParmFunction, kFnRegister}});
  uint8_t request[16];
  std::memcpy(request, buffer_, sizeof request);
  EXPECT_EQ(FileManager(nullptr, nullptr, buffer_, sizeof buffer_, nullptr), kFmBadClient);
  EXPECT_EQ(std::memcmp(request, buffer_, sizeof request), 0);
  // A handle that was never a client, and one that has ended.
  FmClient forged{};
  // The flag alone does not make a client: the structure did not come from InitFileManager, so it
  // is refused despite kClientValid.
  forged.flags = kClientValid;
  EXPECT_EQ(send(&forged, {{kParmFunction, kFnRegister}}), kFmBadClient);
  FmClient* ended = InitFileManager();
  ASSERT_EQ(TermFileManager(ended), kFmOk);
  EXPECT_EQ(send(ended, {{kParmFunction, kFnRegister}}), kFmBadClient);
  EXPECT_EQ(TermFileManager(ended), kFmBadClient);
  EXPECT_EQ(SetSeparator(ended, ','), kFmBadClient);
  EXPECT_EQ(SetPoolSize(nullptr, 1), kFmBadClient);
}

TEST_F(FileManagerTest, OnlyRegisteredClientsMayDoMoreThanRegister) {
  EXPECT_EQ(send(client_, {{kParmFunction, kFnReadNext}, {kParmFileId, 1}}), kFmOk);
  EXPECT_EQ(answered(), kFmNotRegistered);
  EXPECT_EQ(register_client(client_), kFmOk);
  uint32_t level = 0, option = 0;
  EXPECT_TRUE(ScanParmType(kParmClientLevel, nullptr, nullptr, &level));
  EXPECT_TRUE(ScanParmType(kParmClientOption, nullptr, nullptr, &option));
  EXPECT_EQ(level, 5u);
  EXPECT_EQ(option, 1u);
  EXPECT_EQ(client_->option, 0);  // parameter 35 was absent
  // UNREGISTER takes back the registration but not the client, so the next request is still
  // answered, with kFmNotRegistered, rather than refused as kFmBadClient.
  EXPECT_EQ(send(client_, {{kParmFunction, kFnUnregister}}), kFmOk);
  EXPECT_EQ(answered(), kFmOk);
  EXPECT_EQ(send(client_, {{kParmFunction, kFnReadNext}, {kParmFileId, 1}}), kFmOk);
  EXPECT_EQ(answered(), kFmNotRegistered);
}

TEST_F(FileManagerTest, RegisterRefusals) {
  // Each case spoils one thing in an otherwise accepted REGISTER: a required parameter is left
  // out, the mode does not fit a byte, or the option is even.
  struct Case {
    const char* what;
    std::vector<Parm> parms;
  } cases[] = {
      {"no level", {{kParmFunction, kFnRegister}, {kParmModeOrCodeSet, 2}}},
      {"no mode", {{kParmFunction, kFnRegister}, {kParmClientLevel, 5}}},
      {"mode above 255", {{kParmFunction, kFnRegister}, {kParmModeOrCodeSet, 256}, {kParmClientLevel, 5}}},
      {"even option",
       {{kParmFunction, kFnRegister}, {kParmModeOrCodeSet, 2}, {kParmClientLevel, 5}, {kParmClientOption, 2}}},
  };
  for (const Case& c : cases) {
    // send() takes an initializer list, which a vector cannot supply, so its steps are repeated
    // here.
    InitReqMsgBuild(buffer_, sizeof buffer_);
    for (const Parm& parm : c.parms) BldNumParm(parm.id, parm.number);
    ASSERT_EQ(FileManager(client_, nullptr, buffer_, sizeof buffer_, nullptr), kFmOk);
    EXPECT_EQ(answered(), kFmRegisterRefused) << c.what;
    EXPECT_EQ(client_->flags & kClientRegistered, 0) << c.what;
  }
  // Every client of the process has one level.
  FmClient* other = InitFileManager();
  // While this client is registered at level 5, a REGISTER at level 4 is refused. Ending it
  // afterwards also takes back its registration, which the count of 0 at the end relies on.
  EXPECT_EQ(register_client(other, 5), kFmOk);
  EXPECT_EQ(register_client(client_, 4), kFmRegisterRefused);
  EXPECT_EQ(TermFileManager(other), kFmOk);
  // A second REGISTER is refused and ends the first.
  EXPECT_EQ(register_client(client_), kFmOk);
  EXPECT_EQ(register_client(client_), kFmRegisterRefused);
  EXPECT_EQ(client_->flags & kClientRegistered, 0);
  EXPECT_EQ(process_settings().registered, 0u);
}

// A session's own pool size counts only when its REGISTER builds the pool,
// the larger of it and the process setting winning; the process setting and
// the pools later registrations build are not touched.
TEST_F(FileManagerTest, ASessionPoolSizeBuildsOnlyThePoolItsRegisterBuilds) {
  // The units a pool of this size should report: each whole chunk counts its units plus one more,
  // and a remainder is rounded up to whole units. Two chunks and one byte give 2 * (kChunkSize /
  // kUnitSize + 1) + 1.
  auto units_of = [](uint32_t bytes) {
    uint32_t chunks = bytes / kChunkSize, rest = (bytes % kChunkSize + kUnitSize - 1) / kUnitSize;
    return chunks * (kChunkSize / kUnitSize + 1) + rest;
  };
  constexpr uint32_t kLarge = 4u << 20;
  EXPECT_EQ(SetSessionPoolSize(nullptr, kLarge), kFmBadClient);
  ASSERT_EQ(SetSessionPoolSize(client_, kLarge), kFmOk);
  // First in the process: the session's pool.
  ASSERT_EQ(register_client(client_), kFmOk);
  EXPECT_EQ(pool_units(), units_of(kLarge));
  // The session's size must not leak into the process setting, where 0 means that none was set.
  EXPECT_EQ(process_settings().pool_size, 0u);
  ASSERT_EQ(send(client_, {{kParmFunction, kFnUnregister}}), kFmOk);
  // The last registration to go takes the pool with it, so the next REGISTER builds a new one. The
  // steps below depend on this to start without a pool.
  EXPECT_FALSE(pool_built());
  FmClient* other = InitFileManager();
  // Another client registering first builds the default pool, and the
  // session joins it as it is.
  ASSERT_EQ(register_client(other), kFmOk);
  EXPECT_EQ(pool_units(), units_of(kDefaultPoolSize));
  // client_ still carries its 4 MiB wish, but the pool exists already and keeps its size.
  ASSERT_EQ(register_client(client_), kFmOk);
  EXPECT_EQ(pool_units(), units_of(kDefaultPoolSize));
  ASSERT_EQ(send(client_, {{kParmFunction, kFnUnregister}}), kFmOk);
  ASSERT_EQ(send(other, {{kParmFunction, kFnUnregister}}), kFmOk);
  // A process setting larger than the session's wins.
  ASSERT_EQ(SetPoolSize(other, 2 * kLarge), kFmOk);
  // The session asks for 4 MiB and the process for 8 MiB, so the pool is built with 8 MiB.
  ASSERT_EQ(register_client(client_), kFmOk);
  EXPECT_EQ(pool_units(), units_of(2 * kLarge));
  ASSERT_EQ(send(client_, {{kParmFunction, kFnUnregister}}), kFmOk);
  // The process setting is not tied to this client, so it is put back to 0 for the tests that run
  // later.
  ASSERT_EQ(SetPoolSize(other, 0), kFmOk);
  EXPECT_EQ(TermFileManager(other), kFmOk);
}

// A slot that records what it was asked and answers with a chosen code.
FmResultCode slot_answer = kFmOk;
// These are globals because a slot is a plain function and has no fixture to reach; DispatchTest
// resets the count and the answer before each test.
int slot_calls = 0;
uint8_t slot_function = 0;
// The function code has to be scanned before answer() is called, because starting a response drops
// the request's parameters from the index.
FmResultCode recording_slot(void*) {
  ++slot_calls;
  uint32_t function = 0;
  ScanParmType(kParmFunction, nullptr, nullptr, &function);
  slot_function = static_cast<uint8_t>(function);
  answer(slot_answer);
  return slot_answer;
}

// Adds a registered client and an open relative file to the base fixture. The record is made
// directly with create_open_record, so no OPEN request and no file on disk are needed.
class DispatchTest : public FileManagerTest {
 protected:
  void SetUp() override {
    FileManagerTest::SetUp();
    ASSERT_EQ(register_client(client_), kFmOk);
    record_ = create_open_record(client_, kOrgRelative, "id", 2, "FILE", 4);
    ASSERT_NE(record_, nullptr);
    slot_calls = 0;
    slot_answer = kFmOk;
  }
  void TearDown() override {
    // The slots go before the base fixture ends the client: that closes the files still open, and
    // the close must not run a test's slot.
    for (uint8_t function : {kFnStart, kFnClose}) install_slot(kOrgRelative, function, nullptr);
    FileManagerTest::TearDown();
  }
  OpenFileRecord* record_ = nullptr;
};

TEST_F(DispatchTest, RequestsReachTheirOrganizationThroughTheFileId) {
  install_slot(kOrgRelative, kFnStart, recording_slot);
  EXPECT_EQ(send(client_, {{kParmFunction, kFnStart}, {kParmFileId, record_->file_id}}), kFmOk);
  EXPECT_EQ(answered(), kFmOk);
  EXPECT_EQ(slot_calls, 1);
  // Codes the organization has no slot for, and codes beyond the table.
  for (uint32_t function : {2u, 8u, 19u, 200u}) {
    // 2, 8 and 19 have no slot here and 200 lies beyond the table; all four must give the same
    // answer and not an access outside it.
    EXPECT_EQ(send(client_, {{kParmFunction, function}, {kParmFileId, record_->file_id}}), kFmOk);
    EXPECT_EQ(answered(), kFmNotSupported) << function;
  }
  // A request without a file id, or with a function code above 255, gets no answer.
  send(client_, {{kParmFunction, kFnStart}});
  // The request is still in the buffer unanswered, so it can be sent again as it stands; the first
  // byte shows that no response was written over it.
  EXPECT_EQ(FileManager(client_, nullptr, buffer_, sizeof buffer_, nullptr), kFmOk);
  EXPECT_EQ(buffer_[0], kFmRequest);
  // 256 cut down to a byte would be 0, so the code has to be checked at its full width.
  send(client_, {{kParmFunction, 256}, {kParmFileId, record_->file_id}});
  EXPECT_EQ(buffer_[0], kFmRequest);
}

TEST_F(DispatchTest, StaleAndForgedFileIdsAreRefused) {
  install_slot(kOrgRelative, kFnClose, recording_slot);
  uint32_t id = record_->file_id;
  EXPECT_EQ(send(client_, {{kParmFunction, kFnClose}, {kParmFileId, id}}), kFmOk);
  EXPECT_EQ(slot_calls, 1);
  // The close itself ended the record, although the recording slot did nothing to it.
  EXPECT_EQ(find_open_record(id), nullptr);
  // The slot is free again: a new record there gets a different id.
  OpenFileRecord* reused = create_open_record(client_, kOrgRelative, nullptr, 0, "F", 1);
  ASSERT_NE(reused, nullptr);
  EXPECT_NE(reused->file_id, id);
  // The ids are the closed one, zero, all bits set, and the reused record's id with only its upper
  // half changed. The last shows that the whole id is compared, not just its low 16 bits.
  for (uint32_t bad : {id, 0u, 0xFFFFFFFFu, reused->file_id + 0x10000}) {
    EXPECT_EQ(send(client_, {{kParmFunction, kFnClose}, {kParmFileId, bad}}), kFmOk);
    EXPECT_EQ(answered(), 0x0090u) << std::hex << bad;
  }
  // The count is still 1 from the first close, so none of the refused ids reached the slot.
  EXPECT_EQ(slot_calls, 1);
  record_ = reused;
}

TEST_F(DispatchTest, OlderClientsReadStatus30CodesInTheirOwnForm) {
  install_slot(kOrgRelative, kFnStart, recording_slot);
  slot_answer = 0x050230;
  send(client_, {{kParmFunction, kFnStart}, {kParmFileId, record_->file_id}});
  EXPECT_EQ(answered(), 0x050230u);
  // The level is set directly in the client, since a second REGISTER would be refused and end the
  // first.
  client_->level = 4;
  send(client_, {{kParmFunction, kFnStart}, {kParmFileId, record_->file_id}});
  uint32_t length;
  uint8_t* value;
  ASSERT_TRUE(InitMsgScan(buffer_, kFmResponse, sizeof buffer_));
  ASSERT_TRUE(ScanParmType(kParmResult, &length, &value, nullptr));
  // The code 0x050230 has the bytes 30, 02 and 05 from the low end. A level 4 client gets two of
  // them, 30 and 05, and the middle 02 is dropped.
  EXPECT_EQ(std::vector<uint8_t>(value, value + length), (std::vector<uint8_t>{0x30, 0x05}));
  client_->level = 5;
}

TEST_F(DispatchTest, EndingAClientClosesItsFilesFirst) {
  install_slot(kOrgRelative, kFnClose, recording_slot);
  // With record_ from SetUp this makes two open files, hence the two slot calls expected below.
  ASSERT_NE(create_open_record(client_, kOrgRelative, nullptr, 0, "G", 1), nullptr);
  EXPECT_EQ(TermFileManager(client_), kFmOk);
  client_ = nullptr;
  EXPECT_EQ(slot_calls, 2);
  // The slot reads the function from a message, so ending a client presents each file's close to
  // it as a CLOSE request.
  EXPECT_EQ(slot_function, kFnClose);
  EXPECT_EQ(first_open_record(), nullptr);
  EXPECT_EQ(process_settings().registered, 0u);
}

// The header takes 4 bytes and a one-byte parameter 3, which makes 7; a two-byte code takes 4,
// which makes 8.
TEST_F(FileManagerTest, AnAnswerThatDoesNotFitTheBufferIsReported) {
  // The request fills all 7 bytes; the answer 0x1190 needs 8.
  EXPECT_EQ(send(client_, {{kParmFunction, kFnReadNext}}, 7), kFmMessageTooLong);
}

// No slot is installed here, so the answer comes from the sequential organization as the library
// sets it up. Success is reported in the result, and the closing itself in the information code
// beside it.
TEST_F(FileManagerTest, SequentialCloseUnitAnswersClosed) {
  ASSERT_EQ(register_client(client_), kFmOk);
  OpenFileRecord* record = create_open_record(client_, kOrgSequential, nullptr, 0, "S", 1);
  send(client_, {{kParmFunction, kFnCloseUnit}, {kParmFileId, record->file_id}});
  EXPECT_EQ(answered(), kFmOk);
  FmResultCode information = 0;
  EXPECT_TRUE(ScanErrOrInfoCode(kParmInformation, &information));
  EXPECT_EQ(information, kFmInfoClosed);
}

// Detaching affects the whole process, so it happens in the child that EXPECT_EXIT starts, and the
// exit code carries the verdict. After it a null client gets kFmOk where it would otherwise get
// kFmBadClient. _Exit leaves without running exit handlers or static destructors.
TEST(FileManagerLibraryTest, UnregisterAfterTheLibraryIsDetachedSucceeds) {
  EXPECT_EXIT(
      {
        detach_library();
        uint8_t buffer[32];
        InitReqMsgBuild(buffer, sizeof buffer);
        BldNumParm(kParmFunction, kFnUnregister);
        FmResultCode code = 0xFF;
        bool ok = FileManager(nullptr, nullptr, buffer, sizeof buffer, nullptr) == kFmOk &&
                  InitMsgScan(buffer, kFmResponse, sizeof buffer) &&
                  ScanErrOrInfoCode(kParmResult, &code) && code == kFmOk &&
                  TermFileManager(nullptr) == kFmOk;
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(FileManagerLibraryTest, TheMutexSerializesCallersAcrossThreads) {
  // The odd starting value shows that a successful lock writes 0 and does not just leave the
  // variable alone.
  uint32_t error = 99;
  ASSERT_TRUE(LockMuObject(-1, &error));
  EXPECT_EQ(error, 0u);
  std::thread([] {
    uint32_t other = 0;
    // The wait gives up after 20 ms with 0x102, the Win32 wait timeout code.
    EXPECT_FALSE(LockMuObject(20, &other));
    EXPECT_EQ(other, 0x102u);
    EXPECT_FALSE(UnlockMuObject(&other));  // not the owner
    EXPECT_NE(other, 0u);
  }).join();
  EXPECT_TRUE(UnlockMuObject(&error));
  // A thread that ends holding the mutex leaves it abandoned to the next owner.
  std::thread([] { LockMuObject(-1, nullptr); }).join();
  // False does not mean the lock was missed here: with 0x80, the Win32 code for an abandoned
  // mutex, the caller owns it and has to unlock it, as the last step does.
  EXPECT_FALSE(LockMuObject(1000, &error));
  EXPECT_EQ(error, 0x80u);
  EXPECT_TRUE(UnlockMuObject(&error));
  EXPECT_EQ(GetExclTableOffset(), 0x7FFFEFFEu);
}

}  // namespace
}  // namespace filekeeper
