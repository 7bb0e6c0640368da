/*
 * Fetches one server function parameter, or the base name of the request's URI, and leaves it in
 * the caller's area with a length and a result number. Every entry goes through run_saf_entry,
 * which builds a work area on the stack, opens a temporary area, tests the server context and then
 * calls one worker. Workers leave their outcome in the area's detailed code, which the frame
 * copies to the result field at the end. The parameter entries share one worker and differ in the
 * rule and trace name they pass: the name is converted to the request code, looked up through the
 * server's function table, and the value found is converted back.
 */
#include "web/nsapi/saf_entries.h"

#include <cstring>
#include <string>
#include <string_view>

#include "outside/nsapiserver/nsapi.h"
#include "web/frame/temporary_area.h"
#include "web/lookup/item_length.h"
#include "web/lookup/value_fill.h"
#include "web/request/entry_kinds.h"
#include "web/request/request_code.h"
#include "web/services/messages.h"
#include "web/services/trace_log.h"

namespace websub {
namespace {

// Bounds both the name taken and the value stored. The value field must hold at least this many
// bytes, because it is filled and copied by this constant and not by its own size.
constexpr size_t kFieldSize = 1024;

NSAPI_FUNCTION_VALUES* values_of(const WBSUB_SAF_AREA* saf) {
  return static_cast<NSAPI_FUNCTION_VALUES*>(saf->server_context);
}

// Returns -1 so that a worker can record its code and leave in one statement.
int32_t report(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, int32_t code) {
  area->detailed_code = code;
  WBSUB_PUT_ERR(work);
  return -1;
}

using SafWork = int32_t (*)(WBSUB_SAF_AREA* saf, WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, const void* rule);

// The frame of a SAF entry: WBSUB_SAF_CHECK, the start and end lines, the
// result field from the detailed code.
int32_t run_saf_entry(WBSUB_SAF_AREA* saf, const char* name, SafWork entry_work, const void* rule) {
  // With no area there is no result field either, so the return value is the only sign of this
  // failure.
  if (saf == nullptr) return -1;
  WBSUB_WORK_AREA work{};
  work.WBSUB_SERVER_CONTEXT = saf->server_context;
  // Stays -1 unless the worker runs, which covers a missing server context.
  int32_t result = -1;
  const bool ran = with_temporary_area(&work, [&](WBSUB_INTERNAL_AREA* area) {
    WBSUB_TRACE(&work, (std::string(name) + " start").c_str(), 3);
    saf->result = 0;
    // A worker that reports nothing leaves this 0, and that 0 becomes the caller's result.
    area->detailed_code = 0;
    if (saf->server_context == nullptr) {
      report(&work, area, WBSUB_SAF_NO_SERVER_CONTEXT);
      WBSUB_TRACE(&work, "WBSUB_SAF_CHECK error end", 99);
    } else {
      result = entry_work(saf, &work, area, rule);
    }
    // Copied whatever the worker returned, so a call that returns 0 can still leave a warning
    // number here.
    saf->result = area->detailed_code;
    WBSUB_TRACE(&work, (std::string(name) + (result == 0 ? " end" : " error end")).c_str(), 3);
  });
  // The block above did not run, so the result field still holds what the caller had in it and is
  // set here directly.
  if (!ran) {
    saf->result = WBSUB_SAF_NO_TEMPORARY_AREA;
    return -1;
  }
  return result;
}

// Travels through the frame as an untyped pointer, so a worker must be paired with the rule type
// it casts to.
struct ParmRule {
  const char* name;
  EntryKinds kinds;
  bool national;
};

int32_t WBSUB_SAF_GET_PARMCMN(WBSUB_SAF_AREA* saf, WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area,
                              const void* rule_address) {
  const ParmRule& rule = *static_cast<const ParmRule*>(rule_address);
  // Reset before the first check, so that an early return cannot show the length or flag of a
  // previous call.
  saf->parm_value_length = 0;
  saf->found_flag = '0';
  if (rule.national && national_form_refusals(work, area) != 0) return -1;
  WBSUB_TRACE(work, "WBSUB_SAF_GET_PARMCMN start", 99);
  const char name_kind = name_kind_of(area, rule.kinds), value_kind = value_kind_of(area, rule.kinds);
  const bool national_value = value_kind == '3' || value_kind == '7';
  // The whole field is filled before the lookup: a parameter that is not found leaves only
  // padding, and a short value has padding behind it.
  fill_value_field(work, area, national_value ? Fill::kNational : Fill::kBlanks, saf->parm_value, kFieldSize);
  const int32_t length = WBSUB_ITEM_LENGTH(work, saf->parm_name, int32_t(kFieldSize), saf->parm_name_length,
                                           name_kind, WBSUB_SAF_PARM_NAME_NEGATIVE, WBSUB_SAF_PARM_NAME_TOO_LONG);
  // A two-byte character may contain one zero byte, so only two zero bytes at the start count as
  // an empty name.
  if (length <= 0 || (saf->parm_name[0] == '\0' && saf->parm_name[1] == '\0')) {
    return report(work, area, WBSUB_SAF_PARM_NOT_FOUND);
  }
  std::string name;
  if (to_request_code(work, area, name_kind, std::string_view(saf->parm_name, size_t(length)), kFieldSize,
                      &name) != 0) {
    return -1;
  }
  WBSUB_TRACE(work, ("Search saf parm name is \"" + traced_request_text(work, area, name) + "\"").c_str(), 3);
  // The name stops at a zero byte, as the server's lookup reads it.
  name.resize(std::strlen(name.c_str()));
  const NSAPI_FUNCTION_VALUES* values = values_of(saf);
  // A missing parameter block or table entry is handled as a parameter not found, without a call
  // through null.
  const char* found = values->parameters != nullptr && __nsapi30_table.pblock_findval != nullptr
                          ? __nsapi30_table.pblock_findval(name.c_str(), values->parameters)
                          : nullptr;
  if (found == nullptr) return report(work, area, WBSUB_SAF_PARM_NOT_FOUND);
  // Set before the value is converted, so a failed conversion returns -1 with the flag at '1' and
  // the length still 0.
  saf->found_flag = '1';
  WBSUB_TRACE(work, "Search data was found.", 3);
  std::string value;
  if (from_request_code(work, area, value_kind, found, kFieldSize * 2, &value) != 0) return -1;
  // A converted value of 1,500 bytes keeps its first 1,024, and the call still returns 0.
  if (value.size() > kFieldSize) {
    value.resize(kFieldSize);
    report_code(work, WBSUB_ICONV_CUT);
  }
  std::memcpy(saf->parm_value, value.data(), value.size());
  saf->parm_value_length = int32_t(value.size());
  WBSUB_TRACE(work, ("Searched saf parm value is \"" + traced_request_text(work, area, found) + "\"").c_str(), 3);
  WBSUB_TRACE(work, "WBSUB_SAF_GET_PARMCMN end", 99);
  return 0;
}

int32_t get_basename(WBSUB_SAF_AREA* saf, WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, const void*) {
  std::memset(saf->base_name, ' ', sizeof saf->base_name);
  saf->base_name_length = 0;
  const NSAPI_FUNCTION_VALUES* values = values_of(saf);
  const char* uri = values->request != nullptr && __nsapi30_table.pblock_findval != nullptr
                        ? __nsapi30_table.pblock_findval("uri", values->request->reqpb)
                        : nullptr;
  if (uri == nullptr) return report(work, area, WBSUB_SAF_NO_URI);
  const std::string_view text(uri);
  // In "/app/prog.cob" the dot is at 9 and the slash before it at 4, so the base starts at 5 and
  // takes 9 - 5 = 4 bytes, "prog". Without a slash it starts at 0.
  const size_t dot = text.rfind('.');
  std::string_view base;
  if (dot != text.npos) {
    const size_t slash = text.rfind('/', dot);
    const size_t from = slash == text.npos ? 0 : slash + 1;
    base = text.substr(from, dot - from);
  }
  int32_t result = 0;
  // The cut name is still copied and its length set below; only the return value and the code tell
  // of the loss.
  if (base.size() > sizeof saf->base_name) {
    base = base.substr(0, sizeof saf->base_name);
    result = report(work, area, WBSUB_SAF_BASENAME_CUT);
  }
  base.copy(saf->base_name, base.size());
  saf->base_name_length = int32_t(base.size());
  WBSUB_TRACE(work, ("Basename is \"" + std::string(base) + "\"").c_str(), 3);
  return result;
}

// The rules with the national flag set must pass national_form_refusals before anything is looked
// up; this one skips that check.
constexpr ParmRule kParmXX{"WBSUB_SAF_GET_PARM_XX", kKindsXX, false};
constexpr ParmRule kParmNX{"WBSUB_SAF_GET_PARM_NX", kKindsNX, true};
constexpr ParmRule kParmXN{"WBSUB_SAF_GET_PARM_XN", kKindsXN, true};
constexpr ParmRule kParmNN{"WBSUB_SAF_GET_PARM_NN", kKindsNN, true};

int32_t get_parm(WBSUB_SAF_AREA* saf, const char* name, const ParmRule& rule) {
  return run_saf_entry(saf, name, &WBSUB_SAF_GET_PARMCMN, &rule);
}

}  // namespace
}  // namespace websub

using websub::get_parm;

// Uses the XX rule but traces under its own name.
int32_t WBSUB_SAF_GET_PARM(WBSUB_SAF_AREA* saf) { return get_parm(saf, "WBSUB_SAF_GET_PARM", websub::kParmXX); }
int32_t WBSUB_SAF_GET_PARM_XX(WBSUB_SAF_AREA* saf) { return get_parm(saf, websub::kParmXX.name, websub::kParmXX); }
int32_t WBSUB_SAF_GET_PARM_NX(WBSUB_SAF_AREA* saf) { return get_parm(saf, websub::kParmNX.name, websub::kParmNX); }
int32_t WBSUB_SAF_GET_PARM_XN(WBSUB_SAF_AREA* saf) { return get_parm(saf, websub::kParmXN.name, websub::kParmXN); }
int32_t WBSUB_SAF_GET_PARM_NN(WBSUB_SAF_AREA* saf) { return get_parm(saf, websub::kParmNN.name, websub::kParmNN); }
int32_t WBSUB_SAF_GET_BASENAME(WBSUB_SAF_AREA* saf) {
  return websub::run_saf_entry(saf, "WBSUB_SAF_GET_BASENAME", &websub::get_basename, nullptr);
}
