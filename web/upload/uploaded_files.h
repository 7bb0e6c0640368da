// The file parts of a multipart request: their descriptions
// (WBSUB_GET_UPLOADFILE_INFO), their data written to a new file of the
// program's choice (WBSUB_GEN_UPLOADFILE) and the deletion of such a
// written file (WBSUB_DEL_UPLOADEDFILE), which reaches only the files GEN
// wrote in the same request.
#pragma once

#include <cstdint>

#include "web/websub.h"

namespace websub {

int32_t upload_info_entry(WBSUB_WORK_AREA* work, const char* name, bool national);
int32_t generate_upload_entry(WBSUB_WORK_AREA* work, const char* name, bool national);
int32_t delete_uploaded_entry(WBSUB_WORK_AREA* work);

}  // namespace websub
