// Message texts: string resources numbered like the detailed code, each one
// severity digit, five digits of message number, then the text, stored in
// Shift-JIS (the Japanese library) or ASCII. The library is loaded by name
// for each message and freed after reading, as the texts are rarely needed.
#include "web/services/messages.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/os/libraries/resources.h"
#include "web/frame/internal_access.h"
#include "web/frame/temporary_area.h"
#include "web/response/line_writer.h"
#include "web/services/charcode.h"
#include "web/services/trace_log.h"

namespace websub {
namespace {

constexpr size_t kTextLimit = 511;
constexpr int32_t kUtf8LineRoom = 1596;

std::optional<std::string> message_text(char product_kind, int32_t code) {
  const char* name = product_kind == '2' ? "webmsgja" : "webmsgen";
  // Found as a library of the installation (beside this one), never through
  // the system's search, so no stray file of that name is taken for it.
  uint32_t error = 0;
  platform::os::LibraryHandle library =
      platform::os::load_installed_library(name, reinterpret_cast<const void*>(&message_text), &error);
  if (library == nullptr) return std::nullopt;
  auto text = platform::os::load_string(library, static_cast<uint32_t>(code));
  platform::os::free_library(library);
  if (!text) return std::nullopt;
  if (text->size() > kTextLimit) text->resize(kTextLimit);
  return text;
}

bool well_formed(const std::string& text) {
  if (text.size() < 6) return false;
  for (size_t i = 0; i < 6; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

}  // namespace

int32_t WBSUB_PUT_ERR(WBSUB_WORK_AREA* work) {
  WBSUB_INTERNAL_AREA* area = attached_area(work);
  if (area == nullptr || area->detailed_code == 0) return 0;
  bool to_client = work->WBSUB_ERR_DISPLAY != 0 && area->runtime_code_kind != 1;
  auto text = message_text(area->product_kind, area->detailed_code);
  if (text && well_formed(*text)) {
    std::string line = "COB-" + text->substr(1, 5) + ": WBSUB  :" + text->substr(6);
    int32_t severity = (*text)[0] - '0';
    if (area->default_item_kind == '6') {
      char converted[kUtf8LineRoom + 1];
      int32_t length = 0;
      if (WBSUB_CONVERT_CHARCODE(work, line.data(), static_cast<int32_t>(line.size()), converted, kUtf8LineRoom,
                                 &length, kSjisToUtf8, false) == 0) {
        converted[length] = '\0';
        WBSUB_TRACE(work, converted, severity);
      }
    } else {
      WBSUB_TRACE(work, line.c_str(), severity);
    }
    if (to_client) display_line(work, line);
    return 0;
  }
  const char* missing = "COB-99999: WBSUB  :Message text not found";
  WBSUB_TRACE(work, missing, 1);
  if (to_client) display_line(work, missing);
  char numbered[32];
  std::snprintf(numbered, sizeof numbered, "COB-%05ld: WBSUB  :", static_cast<long>(area->detailed_code));
  WBSUB_TRACE(work, numbered, 3);
  if (to_client) display_line(work, numbered);
  WBSUB_TRACE(work, "WBSUB_PUT_ERR error end", 1);
  return -1;
}

void report_code(WBSUB_WORK_AREA* work, int32_t code) {
  if (WBSUB_INTERNAL_AREA* area = usable_area(work)) {
    area->detailed_code = code;
    WBSUB_PUT_ERR(work);
    return;
  }
  report_temporary(work, code);
}

int32_t fail_with(WBSUB_WORK_AREA* work, int32_t code) {
  report_code(work, code);
  work->WBSUB_RESULT = code;
  return -1;
}

bool display_line(WBSUB_WORK_AREA* work, std::string_view text) {
  return WBSUB_DISPLAY(work, text.data(), static_cast<int32_t>(text.size())) == 0;
}

}  // namespace websub
