// The binding of the identification printer library, the kind codes of its
// bar-code reads and the lengths its read buffers give.
#include <cstring>

#include "forms/engine/printer/identification/imd_library.h"
#include "forms/engine/result/log_glue.h"

namespace formengine {
namespace {

// The number under which the module table is asked for the library's name.
constexpr int32_t kImdLibraryId = 28;
constexpr const char* kSource = "Zqwopimd";

// Sets the one code shared by a missing name, a failed load and a missing entry; callee and value
// tell them apart. It releases nothing, so callers do that first.
int32_t bind_failed(ZqErrCtx* ctx, const char* callee, int32_t line, uint32_t value) {
  set_error(ctx, result_code("9B", 0x0210), callee, value);
  ZqLogEnt_CallTrace(ctx->log, kSource, line, "zqfop351_imdld", ctx, callee, value);
  return -1;
}

}  // namespace

// The position of a name is the index of its address in the library's entries, so the order must
// match the entry constants.
const char* const kImdEntryNames[kImdEntryCount] = {
    "Impp_Open", "Impp_Close", "Impp_Write_id", "Impp_Write_bar", "Impp_Read_id", "Impp_Read_bar",
    "Impp_Mail_code", "Impp_Mail_loc", "Impp_Csf_in", "Impp_Csf_out", "Impp_Ocr", "Impp_Poc",
    "Impp_Start_print", "Impp_Print", "Impp_GetError", "Impp_Retry"};

// Adds 128 for a flagged variant: kind 1 looks at flag 0x20, kinds 4 to 6 at 0x01, so kind 5 with
// 0x01 gives 133. Kinds 2 and 3 ignore the flags, and an unknown kind gives 0.
int32_t imd_bar_kind(uint8_t kind, uint8_t flags) {
  switch (kind) {
    case 1: return (flags & 0x20) != 0 ? 129 : 1;
    case 2:
    case 3: return kind;
    case 4:
    case 5:
    case 6: return (flags & 0x01) != 0 ? kind + 128 : kind;
    default: return 0;
  }
}

// The first byte counts itself: 5 means 4 bytes of data, and 0 is taken as none. The result is
// also held to the caller's room and the buffer's size.
uint32_t imd_id_length(const uint8_t* buffer, uint32_t room) {
  const uint32_t held = buffer[0] == 0 ? 0 : buffer[0] - 1u;
  const uint32_t limit = room < kIdBuffer - 1 ? room : kIdBuffer - 1;
  return held < limit ? held : limit;
}

// Here the count includes two bytes that are not data: 10 gives 8, and 0 or 1 gives none.
uint32_t imd_bar_length(const uint8_t* buffer, uint32_t room) {
  const uint32_t held = buffer[0] < 2 ? 0 : buffer[0] - 2u;
  const uint32_t limit = room < kBarBuffer - 2 ? room : kBarBuffer - 2;
  return held < limit ? held : limit;
}

// Clears the device's pointer first, so a second call does nothing. The record lies in the block
// its own handle frees, so the module is unloaded before that block goes.
void imd_unbind(WinDevtbl* dev) {
  ImdLibrary* library = dev->imd;
  if (library == nullptr) return;
  dev->imd = nullptr;
  if (dev->imd_work != nullptr) ExZqMemFree(dev->imd_work);
  dev->imd_work = nullptr;
  if (library->module != nullptr) ExZqModUnload(library->module);
  ExZqMemSpdel(library->handle);
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfop351_imdld(ZqErrCtx* ctx, WinDevtbl* dev) {
  const char* name = ExZqModGetName(dev->module, kImdLibraryId);
  if (name == nullptr || *name == '\0') return bind_failed(ctx, "ExZqModGetName", __LINE__, 0);
  uint32_t error = 0;
  ModHandle module = ExZqModLoad(name, &error);
  if (module == nullptr) return bind_failed(ctx, "ExZqModLoad", __LINE__, error);
  ImdLibrary* library = nullptr;
  printplatform::ZqSpgetList list[] = {{&library, sizeof(ImdLibrary)}, {nullptr, printplatform::kSpgetListEnd}};
  MemHandle handle = ExZqMemSpget(list, &error);
  if (handle == nullptr) {
    ExZqModUnload(module);
    set_error(ctx, result_code("21", 0x0210), "ExZqMemSpget", error);
    ZqLogEnt_CallTrace(ctx->log, kSource, __LINE__, "zqfop351_imdld", ctx, "ExZqMemSpget", error);
    return -1;
  }
  // Must come before the handle and module are stored, as it wipes the whole record.
  std::memset(library, 0, sizeof *library);
  library->handle = handle;
  library->module = module;
  for (int entry = 0; entry < kImdEntryCount; ++entry) {
    library->entries[entry] = ExZqModGetAddress(module, kImdEntryNames[entry], &error);
    // All entries are bound or none: one missing name gives back module and memory, and dev->imd,
    // set only after the loop, is left as it was.
    if (library->entries[entry] == nullptr) {
      ExZqModUnload(module);
      ExZqMemSpdel(handle);
      return bind_failed(ctx, "ExZqModGetAddress", __LINE__, error);
    }
  }
  dev->imd = library;
  return 0;
}
