// The engine's merge control: each merge step goes to the Windows printer
// device, which records and plays the pages; a stream device does nothing
// and succeeds. A failed step is logged under the step's name.
#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/merge/merge_control.h"
#include "forms/engine/result/log_glue.h"

namespace formengine {
namespace {

// The stream test comes first, so such a device gets 0 without run_device being reached. Results
// of 0 and above pass through unchanged, which lets the 1 or 0 of zqcmt101_mtptnchk reach its
// caller.
int32_t forward(ZqErrCtx* ctx, Ditbl* ditbl, void* work, const char* routine, DeviceRoutine device_step,
                const DeviceArgs& args = {}) {
  if (ditbl->device_kind == kDeviceStream) return 0;
  const int32_t result = run_device(ctx, ditbl, work, device_step, args, nullptr);
  // The entry names both the control step and the device routine behind it, since the two names
  // differ.
  if (result < 0) ZqLogEnt_CallTrace(ctx->log, "Zqcmtctl", __LINE__, routine, ctx, routine_name(device_step), 0);
  return result;
}

}  // namespace
}  // namespace formengine

using namespace formengine;

// Defines one exported entry for a step that takes no arguments of its own. The name is also
// turned into the string that is logged, so the two cannot drift apart.
#define FORMENGINE_MERGE_STEP(name, step)                               \
  extern "C" int32_t name(ZqErrCtx* ctx, Ditbl* ditbl, void* work) {    \
    return forward(ctx, ditbl, work, #name, step);                      \
  }
// A new step without arguments needs a line here and a declaration in the header; steps with
// arguments are written out below.
FORMENGINE_MERGE_STEP(zqcmt100_mtsetmain, DeviceRoutine::zqdmt100_mtsetmain)
FORMENGINE_MERGE_STEP(zqcmt101_mtptnchk, DeviceRoutine::zqdmt101_mtptnchk)
FORMENGINE_MERGE_STEP(zqcmt110_mtsetmrg, DeviceRoutine::zqdmt110_mtsetmrg)
FORMENGINE_MERGE_STEP(Zqcmt_MrgPaperArea, DeviceRoutine::zqdmt_MrgPaperArea)
FORMENGINE_MERGE_STEP(Zqcmt_MrgFormArea, DeviceRoutine::zqdmt_MrgFormArea)
FORMENGINE_MERGE_STEP(Zqcmt_MrgLayout, DeviceRoutine::zqdmt_MrgLayout)
FORMENGINE_MERGE_STEP(zqcmt200_mtwrtmain, DeviceRoutine::zqdmt200_mtwrtmain)
FORMENGINE_MERGE_STEP(Zqcmt_MrgWriteSet, DeviceRoutine::zqdmt_MrgWriteSet)
FORMENGINE_MERGE_STEP(zqcmt220_mtwrt, DeviceRoutine::zqdmt220_mtwrt)
FORMENGINE_MERGE_STEP(zqcmt230_mtdel, DeviceRoutine::zqdmt_mtdel)
FORMENGINE_MERGE_STEP(zqcmt231_mtpgskp, DeviceRoutine::zqdmt231_mtpgskp)
#undef FORMENGINE_MERGE_STEP

extern "C" int32_t Zqcmt_MrgScale(ZqErrCtx* ctx, Ditbl* ditbl, void* work, const int32_t* values, void* result) {
  DeviceArgs args;
  args.data = values;
  // The length is in bytes: six values of 4 bytes make 24, so the caller's array must hold at
  // least six.
  args.length = 6 * sizeof(int32_t);
  args.out = result;
  return forward(ctx, ditbl, work, "Zqcmt_MrgScale", DeviceRoutine::zqdmt_MrgScale, args);
}

// The page travels as data with no length set here, and the flags as the plain value.
extern "C" int32_t zqcmt221_mtprtwrt(ZqErrCtx* ctx, Ditbl* ditbl, void* work, const void* page, int32_t flags) {
  DeviceArgs args;
  args.data = page;
  args.value = flags;
  return forward(ctx, ditbl, work, "zqcmt221_mtprtwrt", DeviceRoutine::zqdmt221_mtprtwrt, args);
}
