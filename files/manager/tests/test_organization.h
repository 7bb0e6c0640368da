// A small organization for tests: it opens and closes files with the
// common subroutines, as every real organization's OPEN and CLOSE do, and
// answers READ random with the record length it is given.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "files/manager/requests/dispatch.h"
#include "files/manager/requests/message_internal.h"
#include "files/manager/requests/open_subroutines.h"
#include "files/manager/tests/os_test_support.h"

namespace filekeeper {

// A small organization that opens and closes files with the common
// subroutines, as every real organization's OPEN and CLOSE do.
inline const int kTestDispatcher = 0;

inline FmResultCode test_open(void*) {
  uint32_t flags = 0;
  ScanParmType(kParmOpenFlags, nullptr, nullptr, &flags);
  char name[kMaxName];
  uint32_t result_flags = 0, length = 0;
  FmResultCode code = common_open(flags, name, &kTestDispatcher, kOrgRelative, 0, result_flags, length);
  if (code == kFmOk) {
    code = register_open(flags);
    if (code != kFmOk) end_file_use((result_flags & kOpenedCreatedFile) ? kEndDelete : 0);
  }
  if (code != kFmOk) {
    failure_answer(code, 0, name, length);
    return code;
  }
  answer(kFmOk, (result_flags & kOpenedCreatedFile) ? kFmInfoCreated : 0);
  open_answer();
  return kFmOk;
}

inline FmResultCode test_close(void*) {
  uint32_t options = 0;
  ScanParmType(kParmCloseOptions, nullptr, nullptr, &options);
  release_all_record_locks(true);
  release_fm_open();
  FmResultCode code = end_file_use((options & 0x20) ? kEndDelete : 0);
  answer(code);
  return code;
}

struct Answer {
  FmResultCode result = 0xFFFFFFFF;
  FmResultCode information = 0;
  uint32_t file_id = 0;
  std::string name;
};


inline FmResultCode test_read(void*) {
  answer(kFmOk);
  BldNumParm(kParmRecordLength, 5);
  return kFmOk;
}

// The test organization borrows the relative organization's number: its
// other record slots answer "not supported" while it is installed.
inline void install_test_organization(bool on) {
  if (on) {
    for (uint8_t function = 0; function < kFmFunctionSlots; ++function) {
      if (function != kFnRegister && function != kFnUnregister) install_slot(kOrgRelative, function, nullptr);
    }
  }
  install_slot(kOrgRelative, kFnOpen, on ? test_open : nullptr);
  install_slot(kOrgRelative, kFnClose, on ? test_close : nullptr);
  install_slot(kOrgRelative, kFnReadRandom, on ? test_read : nullptr);
}

// Runs each test in a scratch folder with a registered client.
class TestOrganizationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_test_organization(true);
    char buffer[4096];
    saved_directory_ = getcwd(buffer, sizeof buffer);
    ASSERT_EQ(chdir(scratch_.folder().c_str()), 0);
    client_ = start_client();
  }
  void TearDown() override {
    EXPECT_EQ(TermFileManager(client_), kFmOk);
    install_test_organization(false);
    ASSERT_EQ(chdir(saved_directory_.c_str()), 0);
  }
  // With `pool_bytes`, the buffer pool the process builds at its first
  // registration is that large.
  static FmClient* start_client(uint32_t pool_bytes = 0) {
    FmClient* client = InitFileManager();
    if (pool_bytes != 0) SetPoolSize(client, pool_bytes);
    uint8_t buffer[64];
    InitReqMsgBuild(buffer, sizeof buffer);
    BldNumParm(kParmFunction, kFnRegister);
    BldNumParm(kParmModeOrCodeSet, 2);
    BldNumParm(kParmClientLevel, 5);
    FileManager(client, nullptr, buffer, sizeof buffer, nullptr);
    return client;
  }
  // Sends an OPEN of the test organization and reads its answer.
  static Answer open(FmClient* client, const std::string& name, uint32_t flags, const char* search_list = nullptr,
                     bool with_flags = true, uint8_t name_id = kParmAssignName) {
    uint8_t buffer[2048];
    InitReqMsgBuild(buffer, sizeof buffer);
    BldNumParm(kParmFunction, kFnOpen);
    BldNumParm(kParmOrganization, kOrgRelative);
    BldStrParm(name_id, static_cast<uint32_t>(name.size()), name.data());
    if (with_flags) BldNumParm(kParmOpenFlags, flags);
    return send_open(client, buffer, sizeof buffer, search_list);
  }
  // Sends the OPEN built in `buffer` and reads its answer.
  static Answer send_open(FmClient* client, uint8_t* buffer, uint32_t capacity, const char* search_list = nullptr) {
    Answer answer;
    EXPECT_EQ(FileManager(client, nullptr, buffer, capacity, search_list), kFmOk);
    if (!InitMsgScan(buffer, kFmResponse, capacity)) return answer;
    ScanErrOrInfoCode(kParmResult, &answer.result);
    ScanErrOrInfoCode(kParmInformation, &answer.information);
    ScanParmType(kParmFileId, nullptr, nullptr, &answer.file_id);
    uint32_t length = 0;
    uint8_t* value = nullptr;
    if (ScanParmType(kParmLiteralName, &length, &value, nullptr)) answer.name.assign(reinterpret_cast<char*>(value), length);
    return answer;
  }
  static FmResultCode close(FmClient* client, uint32_t file_id) {
    uint8_t buffer[64];
    InitReqMsgBuild(buffer, sizeof buffer);
    BldNumParm(kParmFunction, kFnClose);
    uint8_t id[4];
    std::memcpy(id, &file_id, 4);
    BldStrParm(kParmFileId, 4, id);
    FileManager(client, nullptr, buffer, sizeof buffer, nullptr);
    FmResultCode result = 0xFFFFFFFF;
    InitMsgScan(buffer, kFmResponse, sizeof buffer);
    ScanErrOrInfoCode(kParmResult, &result);
    return result;
  }

  ScratchFolder scratch_;
  std::string saved_directory_;
  FmClient* client_ = nullptr;
};

}  // namespace filekeeper
