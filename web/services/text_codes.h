// The codes of texts the library writes: the output code of a Unicode
// program (@ZEV_WEB_OUT_CODE) and the code of an existing text file (its
// byte-order mark).
#pragma once

#include <cstdint>

#include "platform/os/files/file.h"
#include "web/websub.h"

namespace websub {

inline constexpr char kInvalidOutCode = static_cast<char>(0xFF);

// "6" when @ZEV_WEB_OUT_CODE is absent or "UTF8", "7" for "UCS2", else
// kInvalidOutCode.
char WBSUB_OUT_CODE();

// The code of the text file `file`, read from its first bytes and left
// positioned after its mark: "6" (X'EFBBBF'), "7" (X'FFFE'), else the
// default ("3" for the Japanese product, "1" otherwise or without an
// internal area). `empty` is set for a file without bytes and for one of
// just X'FFFE'. -1 when the file cannot be read.
int32_t WBSUB_DETECT_FILE_CODE(WBSUB_WORK_AREA* work, platform::os::FileHandle file, int32_t* empty);

}  // namespace websub
