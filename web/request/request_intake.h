// The request half of WBSUB_INIT: the method, the declared size (refused
// above the run's limit before anything is allocated), the body read once
// into one buffer, its parameters (urlencoded, ISINDEX or multipart), the
// code checks and the cookies. Ends WBSUB_INIT with its result.
#pragma once

#include <cstdint>

#include "web/websub.h"

namespace websub {

inline constexpr int64_t kDefaultContentLimit = 64 * 1024 * 1024;

// The largest body the run accepts: @ZEV_WEB_MAX_CONTENT (a decimal count
// of bytes, at most 2,147,483,646), else 64 MiB.
int64_t content_limit();

// 0 ("WBSUB_INIT end") or -1 ("WBSUB_INIT error end"), WBSUB_RESULT set.
int32_t read_request(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area);

}  // namespace websub
