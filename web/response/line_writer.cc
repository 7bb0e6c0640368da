#include "web/response/line_writer.h"

#include "web/frame/binding.h"
#include "web/frame/internal_access.h"
#include "web/services/trace_log.h"

namespace websub {

int32_t WBSUB_DISPLAY(WBSUB_WORK_AREA* work, const char* data, int32_t length) {
  const Binding& binding = current_binding();
  if (binding.context_required && work->WBSUB_SERVER_CONTEXT == nullptr) return WBSUB_DISPLAY_NO_CONTEXT;
  auto failed = [work](int32_t code) {
    WBSUB_TRACE(work, "WBSUB_DISPLAY error end", 99);
    return code;
  };
  if (data == nullptr) return failed(WBSUB_DISPLAY_NULL_DATA);
  if (length < 0) return failed(WBSUB_DISPLAY_NEGATIVE);
  if (length > 0 && !binding.write_client(work, data, static_cast<uint32_t>(length))) {
    return failed(WBSUB_DISPLAY_WRITE_FAILED);
  }
  const WBSUB_INTERNAL_AREA* area = attached_area(work);
  bool wide_body = area && area->output_code == '7' && area->header_output == '0';
  bool ended = wide_body ? binding.write_client(work, "\r\0\n\0", 4) : binding.write_client(work, "\r\n", 2);
  return ended ? 0 : failed(WBSUB_DISPLAY_WRITE_FAILED);
}

int32_t WBSUB_PUT_BOM(WBSUB_WORK_AREA* work, char output_code) {
  if (output_code == '6') return current_binding().write_client(work, "\xEF\xBB\xBF", 3) ? 0 : -1;
  if (output_code == '7') return current_binding().write_client(work, "\xFF\xFE", 2) ? 0 : -1;
  return 0;
}

}  // namespace websub
