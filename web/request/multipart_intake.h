// The parts of a multipart/form-data body into the request's lists: fields
// into WBSUB_PARAMETERS, files into WBSUB_UPLOAD_INFO (their name texts and
// size) and WBSUB_UPLOAD_DATA (their bytes).
#pragma once

#include <cstdint>
#include <string_view>

#include "web/request/parameter_split.h"
#include "web/websub.h"

namespace websub {

// 0, or -1 with the code reported and in WBSUB_RESULT (3002, 3040).
int32_t store_multipart(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, std::string_view body,
                        std::string_view boundary, SeenFlags* seen);

}  // namespace websub
