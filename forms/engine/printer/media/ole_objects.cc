// OLE objects of a form drawn through the object library `formobjects`:
// one request block per device, the library bound at the first object and
// given back when media use ends.
#include <cstring>

#include "forms/aux/formobjects/formobjects.h"
#include "forms/engine/printer/media/media_files.h"
#include "forms/engine/printer/media/media_routes.h"
#include "forms/engine/printer/device/printer_calls.h"
#include "forms/platform/api_members.h"
#include "platform/os/libraries/dynamic_library.h"

namespace formengine {
namespace {

constexpr int32_t kObjectLibraryId = 6;
constexpr int32_t kApiLock = 1;
constexpr const char* kEntries[3] = {"POleInit", "POleDraw", "POleExit"};
using OleEntry = int32_t (*)(formobjects::POleRequest*);

// The request and the object's name after it.
struct OleBlock {
  formobjects::POleRequest request;
  char name[formobjects::kLinkNameBuffer];
};

void ole_failure(ZqErrCtx* ctx, uint32_t code, const char* callee, int32_t line, uint32_t value = 0) {
  set_error(ctx, code, callee, value);
  device_trace(ctx, "zqfol_ole2wrt", callee, line, value);
}

void unload_objects(WinDevtbl* dev) {
  if (dev->ole_library != nullptr) platform::os::free_library(dev->ole_library);
  dev->ole_library = nullptr;
  std::memset(dev->ole_entries, 0, sizeof dev->ole_entries);
}

OleBlock* bind_objects(ZqErrCtx* ctx, WinDevtbl* dev) {
  uint32_t error = 0;
  if (dev->ole_block == nullptr) {
    dev->ole_block = ExZqMemAlloc(sizeof(OleBlock), &error);
    if (dev->ole_block == nullptr) {
      ole_failure(ctx, result_code("21", 0x02A7), "ExZqMemAlloc", __LINE__, error);
      return nullptr;
    }
  }
  auto* block = static_cast<OleBlock*>(ExZqMemLock(dev->ole_block, &error));
  if (block == nullptr) {
    ole_failure(ctx, result_code("21", 0x02A7), "ExZqMemLock", __LINE__, error);
    return nullptr;
  }
  if (dev->ole_library != nullptr) return block;
  const char* name = ExZqModGetName(dev->module, kObjectLibraryId);
  if (name != nullptr && *name != '\0')
    dev->ole_library = platform::os::load_installed_library(name, reinterpret_cast<const void*>(&unload_objects), &error);
  for (int i = 0; i < 3 && dev->ole_library != nullptr; ++i) {
    dev->ole_entries[i] = platform::os::find_symbol(dev->ole_library, kEntries[i]);
    if (dev->ole_entries[i] == nullptr) unload_objects(dev);
  }
  if (dev->ole_library == nullptr) {
    ole_failure(ctx, result_code("GB", 0x02A0), "ExZqModLoad", __LINE__, error);
    ExZqMemUnlock(dev->ole_block);
    return nullptr;
  }
  return block;
}

}  // namespace
}  // namespace formengine

using namespace formengine;

// The object in its rectangle: twips from the top left, y up as the twips
// mapping of the draw context has it.
extern "C" int32_t zqfol_ole2wrt(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const char* name, const MediaRect* area,
                                 uint8_t value, int32_t value32) {
  dev->media_on_page = 1;
  if (settings_of(ditbl).out_off != 0) return 0;
  OleBlock* block = bind_objects(ctx, dev);
  if (block == nullptr) return -1;
  std::memset(block, 0, sizeof *block);
  std::snprintf(block->name, sizeof block->name, "%s", name != nullptr ? name : "");
  formobjects::POleRequest& request = block->request;
  request.dc = static_cast<platform::gdi::DeviceContext*>(dev->draw_dc);
  request.left = (area->left + dev->origin_x) / 5;
  request.top = -((area->top + dev->origin_y) / 5);
  request.right = (area->right + dev->origin_x) / 5;
  request.bottom = -((area->bottom + dev->origin_y) / 5);
  request.kind = value;
  request.itemNumber = value32;
  request.fileName = block->name;
  ExZqModLockThread(kApiLock);
  const int32_t drawn = reinterpret_cast<OleEntry>(dev->ole_entries[1])(&request);
  ExZqModUnlockThread(kApiLock);
  const uint16_t status = request.status;
  std::memset(block, 0, sizeof *block);
  ExZqMemUnlock(dev->ole_block);
  if (drawn != 0) {
    ole_failure(ctx, result_code("44", 0x02A1), "POleDraw", __LINE__, status);
    return -1;
  }
  return 0;
}

extern "C" int32_t zqfmd029_vdend(ZqErrCtx*, Ditbl*, WinDevtbl* dev) {
  // The end of media use also gives back a medium loaded and not released.
  release_loaded_media(dev);
  unload_objects(dev);
  if (dev->ole_block != nullptr) ExZqMemFree(dev->ole_block);
  dev->ole_block = nullptr;
  return 0;
}
