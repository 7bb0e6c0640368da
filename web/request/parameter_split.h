// Form data into request parameters: the name/value split of a query
// string or urlencoded body ("&") and of the Cookie header (";"), each name
// and value URL-decoded and, in a Shift-JIS program, checked and converted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "web/services/keyed_list.h"
#include "web/websub.h"

namespace websub {

// What the code checks met while the request was read.
struct SeenFlags {
  bool not_in_code_sets = false;
  bool conversion_failed = false;
};

// A raw name or value as the request's list keeps it. Unicode program: up
// to 6,144 bytes of it, decoded, whole. Otherwise: up to 3,072 bytes,
// decoded and converted (WBSUB_PARA_ICONV), a cut one marked (length
// 1,025); `cut_trace` is traced for a cut one.
std::string stored_request_text(WBSUB_WORK_AREA* work, std::string_view raw, bool unicode, SeenFlags* seen,
                                const char* cut_trace);

// Splits `text` (up to its first zero byte) into (name, value) entries of
// `list`: a name runs to "=", its value to `separator`; blanks after either
// are skipped. 0, or -1 with 3002 reported when an entry cannot be kept.
int32_t WBSUB_SPLIT_PARAMETERS(WBSUB_KEYED_LIST* list, WBSUB_WORK_AREA* work, std::string_view text,
                               char separator, bool unicode, SeenFlags* seen);

}  // namespace websub
