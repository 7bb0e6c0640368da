// The file manager's side of a record driver, as the file benchmarks send
// it: a client registered at the current level, and requests built in a
// buffer, sent and scanned for their result.
#pragma once

#include <cstddef>
#include <cstdint>

#include "files/manager/filekeeper.h"
#include "files/manager/requests/open_subroutines.h"

namespace bench_requests {

// The request's answer: the file manager's own failure, or the result the
// answer carries (all ones when it carries none).
inline FmResultCode exchange(FmClient* client, void* area, uint8_t* buffer, size_t size) {
  using namespace filekeeper;
  if (FmResultCode code = FileManager(client, area, buffer, size, nullptr); code != kFmOk) return code;
  FmResultCode result = 0xFFFFFFFF;
  if (!InitMsgScan(buffer, kFmResponse, size) || !ScanErrOrInfoCode(kParmResult, &result)) return result;
  return result;
}

// Registers the client at the current client level; false when refused.
inline bool register_client_level(FmClient* client) {
  using namespace filekeeper;
  uint8_t buffer[64];
  InitReqMsgBuild(buffer, sizeof buffer);
  BldNumParm(kParmFunction, kFnRegister);
  BldNumParm(kParmModeOrCodeSet, 2);
  BldNumParm(kParmClientLevel, kFmCurrentClientLevel);
  return exchange(client, nullptr, buffer, sizeof buffer) == kFmOk;
}

}  // namespace bench_requests
