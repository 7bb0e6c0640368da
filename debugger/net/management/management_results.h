// How the management operations name the transport's results.
#pragma once

#include <cstdint>

#include "debugger/net/dbgnet.h"

namespace dbgnet {

// 1 peer closed -> 33, 2 failed -> 34, 3 refused -> 48, 4 mode differs ->
// `mode_result` (49 in the environment exchange, 48 in the serving loop),
// -2 -> -2, anything else -> -1.
inline int16_t management_result(int16_t transport, int16_t mode_result) {
  switch (transport) {
    case kNetPeerClosed: return kMgmtPeerClosed;
    case kNetTransferFailed: return kMgmtTransferFailed;
    case kNetFrameRefused: return kMgmtFrameRefused;
    case kNetModeDiffers: return mode_result;
    case kNetNoMemory: return kNetNoMemory;
    default: return kNetFailed;
  }
}

}  // namespace dbgnet
