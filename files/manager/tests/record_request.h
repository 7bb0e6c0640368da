// A record request sent to the file manager as a driver sends it, and what
// the tests read of the answer: result, information, record length and,
// where the answer has one, the record number.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "files/manager/tests/test_organization.h"

namespace filekeeper {

struct RecordReply {
  FmResultCode result = 0xFFFFFFFF;
  FmResultCode information = 0;
  uint32_t length = 0;
  std::optional<uint32_t> number;  // parameter 31
};

// Sends `function` for `file` with `record` as the record area (its size the
// record length) and whatever parameters `extra` adds.
inline RecordReply send_record_request(FmClient* client, uint32_t file, uint8_t function, std::string* record,
                                       const std::function<void()>& extra = {}) {
  uint8_t buffer[512];
  InitReqMsgBuild(buffer, sizeof buffer);
  BldNumParm(kParmFunction, function);
  BldStrParm(kParmFileId, 4, &file);
  if (record != nullptr) BldNumParm(kParmRecordLength, static_cast<uint32_t>(record->size()));
  if (extra) extra();
  RecordReply reply;
  EXPECT_EQ(FileManager(client, record != nullptr ? record->data() : nullptr, buffer, sizeof buffer, nullptr), kFmOk);
  if (!InitMsgScan(buffer, kFmResponse, sizeof buffer)) return reply;
  ScanErrOrInfoCode(kParmResult, &reply.result);
  ScanErrOrInfoCode(kParmInformation, &reply.information);
  ScanParmType(kParmRecordLength, nullptr, nullptr, &reply.length);
  uint32_t number = 0;
  if (ScanParmType(kParmRecordNumber, nullptr, nullptr, &number)) reply.number = number;
  return reply;
}

}  // namespace filekeeper
