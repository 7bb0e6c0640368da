// The device controls of an identification printer (sheet insert, sheet
// eject, print), the print of what is pending before a bar-code read, and
// the library's detailed error turned into a result code.
#include "forms/engine/printer/imd_library.h"
#include "forms/engine/printer/printer_calls.h"
#include "forms/engine/result/log_glue.h"

namespace formengine {
namespace {

constexpr const char* kSource = "Zqwwrman";

struct Control {
  const char* routine;      // the device control
  const char* imd_routine;  // its identification printer routine
  ImdEntry entry;
  uint16_t cancel_detail;   // "92" when the user cancelled an ordinary printer's job
  uint16_t failure_detail;  // "86" when the library fails
};
constexpr Control kInsert{"zqfwr033_csins", "zqfwr043_imcsins", kImppCsfIn, 0x12B9, 0x02B8};
constexpr Control kEject{"zqfwr034_csejc", "zqfwr044_imcsejc", kImppCsfOut, 0x12BA, 0x02B9};
constexpr Control kPrint{"zqfwr035_print", "zqfwr045_imprint", kImppPrint, 0x12BB, 0x02BA};

// The library call of a control: 256 asks the library for its detailed
// error, any other failure is "86"; the device status notes the failure.
int32_t imd_control(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const Control& control) {
  if (dev->imd == nullptr) return 0;
  const uint16_t result = imd_entry<ImppPlain>(dev, control.entry)(dev->draw_dc);
  if (result == 0) {
    if (control.entry == kImppCsfIn) dev->dev_flags |= kDevImdSheet;
    if (control.entry == kImppPrint) dev->dev_flags |= kDevImdPrinting;
    return 0;
  }
  if (result == kImdCheckError) zqfwr095_imderr(ctx, dev);
  else set_error(ctx, result_code("86", control.failure_detail), kImdEntryNames[control.entry], result);
  ctx->primary.value = result;
  settings_of(ditbl).imd_status |= kImdStatusDevice;
  ZqLogEnt_CallTrace(ctx->log, kSource, __LINE__, control.imd_routine, ctx, kImdEntryNames[control.entry], result);
  return -1;
}

int32_t device_control(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const Control& control) {
  if (ditbl->device.device_class != 1) {
    if (zqfwr_PageCheck(ditbl, dev) == 0) return 0;
    set_error(ctx, result_code("92", control.cancel_detail), control.routine);
    ZqLogEnt_CallTrace(ctx->log, kSource, __LINE__, control.routine, ctx, "zqfwr_PageCheck", 0);
    return -1;
  }
  if (imd_control(ctx, ditbl, dev, control) == 0) return 0;
  ZqLogEnt_CallTrace(ctx->log, kSource, __LINE__, control.routine, ctx, control.imd_routine, 0);
  return -1;
}

struct ErrorRow {
  uint32_t first, last;
  uint32_t code;
};
constexpr ErrorRow kErrors[] = {
    {768, 768, result_code("88", 0x02B1)},   {775, 776, result_code("88", 0x02B3)},
    {1032, 1033, result_code("88", 0x02B3)}, {777, 777, result_code("87", 0x02B0)},
    {784, 784, result_code("87", 0x02B0)},   {849, 849, result_code("88", 0x02B0)},
    {1025, 1025, result_code("88", 0x02B2)}, {1028, 1028, result_code("88", 0x02B2)},
    {1030, 1030, result_code("88", 0x02B2)}, {1536, 1536, result_code("93", 0x02B0)},
    {1537, 1537, result_code("94", 0x0270)}, {1538, 1538, result_code("94", 0x0271)},
    {4352, 4353, result_code("21", 0x02B5)}, {5376, 5377, result_code("21", 0x02B5)},
};

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfwr033_csins(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  return device_control(ctx, ditbl, dev, kInsert);
}
extern "C" int32_t zqfwr034_csejc(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  return device_control(ctx, ditbl, dev, kEject);
}
extern "C" int32_t zqfwr035_print(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  return device_control(ctx, ditbl, dev, kPrint);
}
extern "C" int32_t zqfwr043_imcsins(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  return imd_control(ctx, ditbl, dev, kInsert);
}
extern "C" int32_t zqfwr044_imcsejc(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  return imd_control(ctx, ditbl, dev, kEject);
}
extern "C" int32_t zqfwr045_imprint(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  return imd_control(ctx, ditbl, dev, kPrint);
}

// An inserted sheet that has not been printed yet is printed before the
// read scans it.
extern "C" int32_t zqfwr056_devprt(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const BarReadRequest*) {
  if (dev->imd == nullptr || (dev->dev_flags & kDevImdSheet) == 0 || (dev->dev_flags & kDevImdPrinting) != 0)
    return 0;
  return imd_control(ctx, ditbl, dev, kPrint);
}

extern "C" void zqfwr095_imderr(ZqErrCtx* ctx, WinDevtbl* dev) {
  uint32_t number = 0;
  if (dev->imd != nullptr) imd_entry<ImppGetError>(dev, kImppGetError)(dev->draw_dc, &number);
  uint32_t code = result_code("86", 0x02BC);
  for (const ErrorRow& row : kErrors)
    if (number >= row.first && number <= row.last) code = row.code;
  set_error(ctx, code, "Impp_GetError", number);
}
