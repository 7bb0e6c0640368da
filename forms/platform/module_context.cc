// Opening and closing module contexts, libraries by id and the context's
// small accessors.
#include <cstring>

#include "forms/platform/api_locks.h"
#include "forms/platform/api_members.h"
#include "forms/platform/call_error.h"
#include "forms/platform/country_texts.h"
#include "forms/platform/editions.h"
#include "forms/platform/url_access_table.h"
#include "forms/platform/widths/context_width_tables.h"
#include "platform/os/errors/windows_error.h"
#include "platform/os/libraries/dynamic_library.h"

using namespace printplatform;

namespace {

void release_context_block(ExZqTbl* context, void* heap) {
  uint32_t ignored = 0;
  ExZqMemSpdel(context->own_handle);
  ExApi_HeapDestroy(heap, &ignored);
}

// The context's edition, determined and stored when still 0.
int context_edition(ExZqTbl* context) {
  if (context->edition == 0) context->edition = static_cast<uint8_t>(running_edition());
  return context->edition;
}

}  // namespace

PRINTPLATFORM_API ExZqTbl* ExZqModOpen(uint32_t* error) {
  uint32_t local = 0;
  if (error == nullptr) error = &local;
  void* heap = ExApi_HeapCreate(0, 0, 0, error);
  if (heap == nullptr) return nullptr;
  *error = 0;
  ExZqTbl* context = nullptr;
  ZqSpgetList list[] = {{&context, sizeof(ExZqTbl)}, {nullptr, kSpgetListEnd}};
  MemHandle handle = ExZqMemSpget(list, error);
  if (handle == nullptr) {
    uint32_t ignored = 0;
    ExApi_HeapDestroy(heap, &ignored);
    return nullptr;
  }
  context->own_handle = handle;
  std::memcpy(context->eye_catcher, "EXZQTBL", 8);
  context->string_area_size = kStringAreaSize;
  context->heap = heap;
  attach_builtin_bitmaps(context);
  context->width_cache_base = context->default_bitmap;
  context->current_bitmap = context->default_bitmap;
  context->cache_capacity = 1;
  {
    ApiLockGuard hold;
    fill_country_texts(context->country);
  }
  context->vux_table = open_url_access_table(context, error);
  if (context->vux_table == nullptr) {
    release_context_block(context, heap);
    return nullptr;
  }
  for (auto& slot : context->iconv_slots) slot.valid = 0;
  uint32_t ignored = 0;
  const int32_t platform_class = ExZqEnvPlatform(nullptr, nullptr, nullptr, &ignored);
  if (platform_class == 0 || platform_class == 1) set_legacy_platform();
  return context;
}

// Releases what the context owns. A deletion lock still held is released
// too: a context that goes away holding it would keep every other printing
// process waiting.
PRINTPLATFORM_API int32_t ExZqModClose(ExZqTbl* context) {
  if (context == nullptr) return 0;
  uint32_t ignored = 0;
  ExZqModUnlockProcess(context, &ignored);
  close_url_access_table(context->vux_table);
  context->vux_table = nullptr;
  if (context->width_cache_handle != nullptr) ExZqMemFree(context->width_cache_handle);
  if (context->measuring_handle != nullptr) ExZqMemFree(context->measuring_handle);
  release_width_tables(context);
  void* heap = context->heap;
  ExZqMemSpdel(context->own_handle);
  return ExApi_HeapDestroy(heap, &ignored);
}

PRINTPLATFORM_API ModHandle ExZqModLoad(const char* name, uint32_t* error) {
  ApiLockGuard hold;
  ModHandle module = platform::os::load_library(name, reinterpret_cast<const void*>(&ExZqModLoad));
  if (error != nullptr) *error = module == nullptr ? platform::os::kErrorModNotFound : 0;
  return module;
}

PRINTPLATFORM_API void ExZqModUnload(ModHandle module) {
  ApiLockGuard hold;
  if (module != nullptr) platform::os::free_library(module);
}

PRINTPLATFORM_API void* ExZqModGetAddress(ModHandle module, const char* entry, uint32_t* error) {
  ApiLockGuard hold;
  void* address = module == nullptr ? nullptr : platform::os::find_symbol(module, entry);
  if (error != nullptr) *error = address == nullptr ? platform::os::kErrorProcNotFound : 0;
  return address;
}

// An id outside the table gives an empty text, as for a module the edition
// does not have.
PRINTPLATFORM_API const char* ExZqModGetName(ExZqTbl* context, int32_t id) {
  const int edition = context_edition(context);
  if (edition == 0) return nullptr;
  if (id < 0 || id >= kModuleIds) return "";
  return module_name(id, edition);
}

PRINTPLATFORM_API int32_t ExZqModGetType(ExZqTbl* context) { return context_edition(context); }

PRINTPLATFORM_API int32_t ExZqModGetFunc(ExZqTbl* context) {
  const int edition = context_edition(context);
  return edition == 0 ? 0 : edition_function_flag(edition);
}

PRINTPLATFORM_API int32_t ExZqModGetExecProductID() { return running_edition(); }

PRINTPLATFORM_API const char* ExZqModGetEventSrcName() {
  const int edition = running_edition();
  if (edition == 0) return nullptr;
  uint32_t major = 0, minor = 0, build = 0, error = 0;
  // A failed query counts as a system from version 6 on.
  const bool failed = ExZqEnvPlatform(&major, &minor, &build, &error) == -1;
  return event_source(edition, failed || major >= 6);
}

PRINTPLATFORM_API void ExZqModSetVuxpara(ExZqTbl* context, VuxPara* settings) { context->vux_para = settings; }
PRINTPLATFORM_API VuxPara* ExZqModGetVuxpara(ExZqTbl* context) { return context->vux_para; }

// Without a settings block there is nowhere to keep the handle: nothing is stored.
PRINTPLATFORM_API void ExZqModSetWndHandle(ExZqTbl* context, void* window) {
  if (context->vux_para != nullptr) context->vux_para->window = window;
}

PRINTPLATFORM_API void ExZqModSetAPICode(ExZqTbl* context, uint8_t code) { context->api_code = code; }
PRINTPLATFORM_API uint8_t ExZqModGetAPICode(ExZqTbl* context) { return context->api_code; }
PRINTPLATFORM_API void* ExZqModGetWorkBuff(ExZqTbl* context) { return context->work_buffer; }
PRINTPLATFORM_API void ExZqModMediaLock() {}
PRINTPLATFORM_API void ExZqModMediaUnlock() {}
