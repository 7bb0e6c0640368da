/*
 * Guards the entries: the dispatcher runs an entry's target only after the work area has passed
 * the check. The check goes from the outside in: server context, attached internal area, control
 * fields of the work area, then those of the internal area. Failures before an internal area is
 * known are reported through a temporary one, later ones through the request's own.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "web/frame/binding.h"
#include "web/frame/entry_frame.h"
#include "web/frame/temporary_area.h"
#include "web/services/messages.h"

namespace websub {
namespace {

bool context_fits(const WBSUB_WORK_AREA* work) {
  // Fails both ways: a required context that is missing, and a context given to a binding that
  // takes none.
  return current_binding().context_required == (work->WBSUB_SERVER_CONTEXT != nullptr);
}

bool control_fields_hold(const WBSUB_WORK_AREA* work) {
  return work->WBSUB_AREA_MARK == '4' && work->WBSUB_BINDING == current_binding().mark && work->WBSUB_V > 100 &&
         std::memcmp(work->WBSUB_HEADER, WBSUB_AREA_HEADER, sizeof work->WBSUB_HEADER) == 0;
}

bool internal_fields_hold(const WBSUB_INTERNAL_AREA* area) {
  // The comparison covers all 24 bytes, padding included: an 18-character tag must be followed by
  // six blanks.
  char tag[24];
  fill_binding_tag(tag);
  return std::memcmp(area->ID_HEADER, tag, sizeof tag) == 0 && area->binding_mark == current_binding().mark &&
         area->version_level > 100;
}

int32_t refuse(WBSUB_WORK_AREA* work) {
  work->WBSUB_RESULT = WBSUB_BAD_WORK_AREA;
  WBSUB_TRACE(work, "WBSUB_CHECK error end", 99);
  return -1;
}

}  // namespace

int32_t WBSUB_CHECK(WBSUB_WORK_AREA* work) {
  if (work == nullptr) return -1;
  WBSUB_TRACE(work, "WBSUB_CHECK start", 99);
  if (!context_fits(work)) {
    int32_t code = current_binding().context_required ? WBSUB_NO_SERVER_CONTEXT : WBSUB_BAD_WORK_AREA;
    report_temporary(work, code);
    // Set after the report, because the temporary area does not put WBSUB_RESULT back.
    work->WBSUB_RESULT = code;
    WBSUB_TRACE(work, "WBSUB_CHECK error end", 99);
    return -1;
  }
  WBSUB_INTERNAL_AREA* area = attached_area(work);
  // Both tests are needed: an INIT refused on an active request leaves its area attached but the
  // state at '2'.
  if (area == nullptr || work->WBSUB_AREA_STATE == '2') {
    trace_temporary(work, "WBSUB_WORK_ADDR is null or WBSUB_VARLENGTH is zero", 99);
    report_temporary(work, WBSUB_BAD_WORK_AREA);
    work->WBSUB_RESULT = WBSUB_BAD_WORK_AREA;
    return -1;
  }
  area->detailed_code = 0;
  char line[128];
  if (!control_fields_hold(work)) {
    area->detailed_code = WBSUB_BAD_WORK_AREA;
    WBSUB_PUT_ERR(work);
    // The precision bounds the read at 20 bytes, since a damaged header may hold no terminator.
    std::snprintf(line, sizeof line, "WBSUB_HEADER = %.20s, WBSUB_AREA_HEADER = %s", work->WBSUB_HEADER,
                  WBSUB_AREA_HEADER);
    WBSUB_TRACE(work, line, 99);
    std::snprintf(line, sizeof line, "WBSUB_V = %d", work->WBSUB_V);
    WBSUB_TRACE(work, line, 99);
    return refuse(work);
  }
  if (!internal_fields_hold(area)) {
    area->detailed_code = WBSUB_BAD_WORK_AREA;
    std::snprintf(line, sizeof line, "ID_HEADER = %.24s, WBSUB_AREA_HEADER = %s", area->ID_HEADER, WBSUB_AREA_HEADER);
    WBSUB_TRACE(work, line, 99);
    std::snprintf(line, sizeof line, "work version level = %d", area->version_level);
    WBSUB_TRACE(work, line, 99);
    return refuse(work);
  }
  work->WBSUB_RESULT = 0;
  WBSUB_TRACE(work, "WBSUB_CHECK end", 99);
  return 0;
}

int32_t entry_failure(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, int32_t code) {
  // The code goes into the area first, because WBSUB_PUT_ERR is handed only the work area.
  area->detailed_code = code;
  WBSUB_PUT_ERR(work);
  return -1;
}

int32_t WBSUB_DISPATCH(WBSUB_WORK_AREA* work, const char* name, Entry target) {
  // Opened before the first trace line and closed after the last, so the lines in between share
  // what was learnt about the trace file option.
  EntryScope scope(work);
  const std::string entry = name;
  WBSUB_TRACE(work, (entry + " start").c_str(), 3);
  if (WBSUB_CHECK(work) != 0) {
    WBSUB_TRACE(work, (entry + " error end").c_str(), 3);
    return -1;
  }
  // The address can be followed here: a check that returned 0 has found the area through
  // attached_area.
  work->WBSUB_WORK_ADDR->detailed_code = 0;
  work->WBSUB_RESULT = 0;
  int32_t result = target(work);
  WBSUB_TRACE(work, (entry + (result != 0 ? " error end" : " end")).c_str(), 3);
  return result;
}

}  // namespace websub
