// The open of an identification printer through its library: the device
// context the library gives becomes the printer's and the drawing's.
#include <cstring>

#include "forms/engine/printer/identification/imd_library.h"
#include "forms/engine/printer/device/printer_steps.h"
#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/session_table.h"

namespace formengine {
namespace {

constexpr const char* kSource = "Zqwopimd";
constexpr const char* kRoutine = "zqfop041_imdop";
constexpr int32_t kSessionDcSlot = 1;
constexpr uint32_t kWorkBlock = 48;

#pragma pack(push, 1)
struct OpenRequest {
  uint32_t length;
  uint32_t device;
  uint32_t zero[3];
};
#pragma pack(pop)
static_assert(sizeof(OpenRequest) == 20);

void open_trace(ZqErrCtx* ctx, const char* callee, int32_t line, uint32_t value) {
  ZqLogEnt_CallTrace(ctx->log, kSource, line, kRoutine, ctx, callee, value);
}

uint32_t open_code(uint16_t result) {
  switch (result) {
    case 1:
    case kImdCheckError: return result_code("86", 0x0AB0);
    case 7: return result_code("19", 0x0210);
    case 9: return result_code("19", 0x0211);
    case 10: return result_code("10", 0x021F);
    case 11: return result_code("10", 0x021E);
    default: return result_code("10", 0x021C);
  }
}

// The session's device identifier: the first four bytes of the device
// identification the session open copied from the printer information.
uint32_t device_identifier(const Ditbl* ditbl) {
  uint32_t id = 0;
  std::memcpy(&id, ditbl->prinf->device_id, sizeof id);
  return id;
}

// Gives back what the open made after the library opened the printer:
// the library closes its device context before it is unloaded.
void undo_open(WinDevtbl* dev) {
  if (dev->draw_dc != nullptr) imd_entry<ImppPlain>(dev, kImppClose)(dev->draw_dc);
  dev->printer_dc = dev->draw_dc = nullptr;
  imd_unbind(dev);
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfop041_imdop(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  if (ditbl->session != nullptr && ditbl->session->code_type == 16) {
    set_error(ctx, result_code("13", 0x0210), kRoutine);
    open_trace(ctx, nullptr, __LINE__, 0);
    return -1;
  }
  if (zqfop351_imdld(ctx, dev) != 0) {
    open_trace(ctx, "zqfop351_imdld", __LINE__, 0);
    return -1;
  }
  OpenRequest request{sizeof(OpenRequest), device_identifier(ditbl), {0, 0, 0}};
  void* dc = nullptr;
  const uint16_t result = imd_entry<ImppOpen>(dev, kImppOpen)(0, &dc, dev->printer_name, &request, 1);
  // A library that reports success without a device context has not opened
  // the printer.
  if (result != 0 || dc == nullptr) {
    set_error(ctx, open_code(result), "Impp_Open", result);
    settings_of(ditbl).imd_status |= kImdStatusDevice;
    open_trace(ctx, "Impp_Open", __LINE__, result);
    imd_unbind(dev);
    return -1;
  }
  dev->printer_dc = dev->draw_dc = dc;
  Zqccm_SesTblSet(ditbl->session_entry, kSessionDcSlot, reinterpret_cast<uintptr_t>(dc));
  uint32_t error = 0;
  dev->imd_work = ExZqMemAlloc(kWorkBlock, &error);
  if (dev->imd_work == nullptr) {
    set_error(ctx, result_code("21", 0x0210), "ExZqMemAlloc", error);
    open_trace(ctx, "ExZqMemAlloc", __LINE__, error);
    undo_open(dev);
    return -1;
  }
  if (zqfop304_stprt(ctx, ditbl, dev) != 0) {
    open_trace(ctx, "zqfop304_stprt", __LINE__, 0);
    undo_open(dev);
    return -1;
  }
  ditbl->prinf->imd_opened |= kImdOpenedBit;
  return 0;
}
