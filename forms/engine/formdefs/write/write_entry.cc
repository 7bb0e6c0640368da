// fcwmain and fcwcancel: a definition written into a form definition file,
// converted from the input side first when the tables hold it there; the
// layout tables live in the call's own work areas.
#include "forms/engine/formdefs/driver/conversion_driver.h"
#include "forms/engine/formdefs/read/call_work_areas.h"
#include "forms/engine/formdefs/fields/section_access.h"
#include "forms/engine/formdefs/format/form_format.h"
#include "forms/engine/formdefs/read/read_steps.h"
#include "forms/engine/formdefs/write/write_steps.h"

namespace formdefs {
namespace {

constexpr int32_t kCloseFailed = -321;
constexpr uint8_t kBothParts = 3;

bool refused_code_kinds(const FormDefRequest* request) {
  const uint8_t target = request->target_code_kind;
  if (target >= 5 && target <= 7) return true;
  return (target == 8) != (request->file_code_kind == 8);
}

int32_t convert_input_side(CallWorkAreas& call) {
  if (int32_t code = fcbuildsettings(call.request, &call.settings, kWriteDirection, kBothParts); code != 0)
    return refuse(call.error, code);
  return fcconvert(&call.settings, call.tables, nullptr, call.error);
}

}  // namespace
}  // namespace formdefs

FORMDEFS_API int32_t fcwmain(FormDefRequest* request, FormDefContext* tables, FormDefError* error,
                             uint8_t close_after) {
  using namespace formdefs;
  if (request == nullptr || tables == nullptr) return kInvalidRequest;
  // A memory image is no file to write to: its length is no handle.
  if (request->state == 2) return kInvalidRequest;
  if (tables->mode == 2) tables->mode = 1;
  CallWorkAreas call(request, tables, error);
  if (tables->build_flag == 1) fcbuildlayout(tables);
  const int32_t variant = fcdirbit(tables, 1, 1);
  fcbuilddir(tables, variant);
  if (variant == 1) fcrotate(tables, 2);
  if (refused_code_kinds(request)) return kInvalidRequest;

  if (request->handle == 0) {
    if (int32_t code = fcprewrite(request, tables, error); code != 0) return call.fail(code);
  }
  int32_t conversion_result = 0;
  if (tables->write_state == 0 && tables->mode == 1) {
    conversion_result = convert_input_side(call);
    if (conversion_result < 0) return call.fail(conversion_result);
  } else if (tables->write_state > 1) {
    return 0;
  }
  if (int32_t code = fcwritefile(request, tables, error, close_after); code != 0) return call.fail(code);
  return conversion_result;
}

FORMDEFS_API int32_t fcwcancel(FormDefRequest* request, FormDefError* error) {
  (void)error;  // a failed close is not recorded
  if (request == nullptr) return formdefs::kInvalidRequest;
  if (request->state != 1) return 0;
  return formdefs::fcclosefile(request) == 0 ? 0 : formdefs::kCloseFailed;
}
