// The common check of a write or request, and the change of the form
// between records.
#include <cstring>

#include "forms/engine/medium_table/medium_table.h"
#include "forms/engine/pages/page_control.h"
#include "forms/engine/records/group_nodes.h"
#include "forms/engine/records/records.h"
#include "forms/engine/result/log_glue.h"

namespace formengine {
namespace {

constexpr uint8_t kCapabilityBits = 0xFF;

// Whether the output description declares anything the device does: a
// capability bit, a feature, or the leading option bytes of a stream
// device's row (the XML device draws nothing and declares only those).
bool declares_output(const Prinf* prinf) {
  const StreamOutput& row = prinf->stream_output;
  return (prinf->capabilities & kCapabilityBits) != 0 || prinf->features != 0 || row.lead[0] != 0 ||
         row.lead[1] != 0;
}

int32_t fail(ZqErrCtx* ctx, uint32_t code, const char* routine) {
  set_error(ctx, code, routine);
  return -1;
}

}  // namespace

}  // namespace formengine

using namespace formengine;

// Kind 3 marks a data write; kind 1 checks a request against the state of
// the session and marks it when it passes.
extern "C" int32_t zqccm201_chk(ZqErrCtx* ctx, Zelct* s, int32_t kind) {
  RecordState& r = s->records;
  if (kind == 3) {
    r.request_state |= kRequestWriteMark;
    return 0;
  }
  if (kind != 1) return 0;
  if ((r.request_state & kRequestPending) != 0) return fail(ctx, result_code("63", 0x30B0), "zqccm201_chk");
  if (r.open_mode != 2 && r.open_mode != 4) return fail(ctx, result_code("82", 0x3090), "zqccm201_chk");
  if ((r.data_bits & 0x03) == 0) return fail(ctx, result_code("78", 0x3090), "zqccm201_chk");
  if ((r.data_bits & 0x24) == 0x24) r.data_bits &= static_cast<uint8_t>(~0x20);
  else if ((r.data_bits & 0x04) != 0 && r.record_kind == 9) return fail(ctx, result_code("81", 0x3090), "zqccm201_chk");
  if (!declares_output(s->prinf))
    return fail(ctx, result_code("80", 0x3080), "zqccm201_chk");
  r.request_state |= kRequestPassed;
  return 0;
}

extern "C" int32_t zqccm203_mdchg(ZqErrCtx* ctx, Zelct* s, const char* name) {
  if (name == nullptr || name[0] == '\0') {
    set_error(ctx, result_code("22", 0x3050), "ExZqStrCheckChar");
    ZqLogEnt_CallTrace(ctx->log, __FILE__, __LINE__, "zqccm203_mdchg", ctx, "Med Not Exist", 0);
    return -1;
  }
  if (std::strcmp(name, s->current_medium) == 0 && s->current_form != nullptr) return 0;
  // Values collected for group breaks are printed on the form they came
  // from before it changes.
  if (s->print_mode <= 1 && zqccm415_GrpsForceBreak(ctx, s) != 0)
    return step_failed(ctx, __FILE__, __LINE__, "zqccm203_mdchg", "zqccm415_GrpsForceBreak");
  if (s->print_mode <= 1 && (s->vertical_position != 0 || s->output_pending != 0)) {
    if (zqccm231_pgskp(ctx, s, 0) != 0) return step_failed(ctx, __FILE__, __LINE__, "zqccm203_mdchg", "zqccm231_pgskp");
    s->records.line_pos = 0;
  } else if (s->print_mode == 4 && (s->records.write_flags & kWriteSheetPending) != 0) {
    return fail(ctx, result_code("68", 0x3090), "zqccm203_mdchg");
  }
  if (zqccm100_mcntl(ctx, s, name) != 0) {
    std::memset(s->current_medium, 0, kNameBuffer);
    return step_failed(ctx, __FILE__, __LINE__, "zqccm203_mdchg", "zqccm100_mcntl");
  }
  return 0;
}
