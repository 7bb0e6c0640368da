// printplatform: the operating-system layer of the forms print libraries.
// Every caller opens a module context (ExZqModOpen) and hands it to later
// calls; the process-wide pieces (the three API locks, the legacy-platform
// flag, the module-name table, the work-file deletion lock) live here too.
// Records keep the field order of the original layer with native pointers.
#pragma once

#include <cstddef>
#include <cstdint>

#define PRINTPLATFORM_API extern "C" __attribute__((visibility("default")))

namespace printplatform {

using MemHandle = void*;   // a moveable global memory block
using ModHandle = void*;   // a loaded library

// The URL access settings block the caller owns (its 36-byte form with
// native pointers). The window handle sits in the third field.
struct VuxPara {
  const char* user;
  const char* password;
  void* window;
  uint8_t post;
  uint8_t no_cache;          // 0 use the cache, 1 do not
  uint8_t library_state;     // set by the library during a call
  uint8_t proxy_type;        // 0 to 2
  uint32_t status;           // set by the library during a call
  const char* cgi_path;      // non-empty: names are fetched through that server path
  const char* proxy;
  const char* proxy_bypass;
};

// One request of a one-block allocation: the part's address slot (filled)
// and its size (rounded up to a multiple of 4 and written back). A size of
// 0xFFFFFFFF ends the list.
struct ZqSpgetList {
  void* slot;
  uint32_t size;
};
inline constexpr uint32_t kSpgetListEnd = 0xFFFFFFFF;

// The function table of the URL access base library, in its fixed order.
struct VuxTable {
  MemHandle own_handle;
  ModHandle module;
  void* create_file;
  void* write_file;
  void* read_file;
  void* close_handle;
  void* set_file_pointer;
  void* delete_file;
  void* get_file_size;
  void* search_path;
  void* create_file_as_file;
};

// Country information of a context, filled at open from charwidths.
struct ZqCountryInfo {
  char double_space[16];       // local double-byte space
  uint8_t ucs2_space[4];       // low byte, high byte, 0, 0
  uint8_t system_escape[4];    // 0xFF, 0x01, the local space's two bytes
  uint8_t unicode_escape[4];   // 0xFF, kind, low, high (0 bytes shown as 0xFF)
  char window_title[16];
  char printing[16];
  char cancel_button[16];
  char mincho_font[32];
  char gothic_font[32];
};

inline constexpr size_t kStringAreaSize = 8192;
inline constexpr size_t kConversionAreaSize = 65536;

// A registered library conversion: the handle from the library's
// iconv_open, the key (library code-set numbers, source high and target
// low 16 bits), the library's iconv entry and the valid flag.
struct ZqIconvSlot {
  void* handle;
  uint32_t key;
  void* entry;
  uint32_t valid;
};

// EXZQTBL, the module context: one zero-filled block taken with
// ExZqMemSpget and kept locked until ExZqModClose.
struct ExZqTbl {
  char eye_catcher[8];          // "EXZQTBL"
  MemHandle own_handle;
  VuxTable* vux_table;
  VuxPara* vux_para;
  ZqCountryInfo country;
  char face_names[256][32];
  uint8_t api_code;             // 0 wide text calls, non-zero ANSI ones
  uint8_t edition;              // 0 until determined, then 1 to 13
  char string_areas[8][kStringAreaSize];
  char conversion_areas[3][kConversionAreaSize];
  uint32_t string_area_size;
  uint8_t text_state[40];
  char text_buffers[4][65536];
  uint8_t default_bitmap[8192];
  MemHandle width_cache_handle;
  void* width_cache_base;
  uint8_t* current_bitmap;
  uint32_t cache_capacity;
  uint32_t cache_count;
  int16_t cache_index;
  uint16_t lru_ranks[256];
  uint8_t all_space_control;
  MemHandle measuring_handle;
  void* measuring_buffer;
  ZqIconvSlot iconv_slots[6];
  uint8_t work_buffer[65536];
  void* heap;                   // the private heap
  void* printer_dc;
  void* override_list;
  const uint8_t* builtin_bitmaps[3];
  uint8_t width_mode;
  void* supplementary;
  void* plane_bitmaps[16];
  void* process_lock;           // the deletion lock's handle while held
};

}  // namespace printplatform

using printplatform::ExZqTbl;
using printplatform::MemHandle;
using printplatform::ModHandle;
using printplatform::VuxPara;
using printplatform::ZqSpgetList;

// Module context and module table.
PRINTPLATFORM_API ExZqTbl* ExZqModOpen(uint32_t* error);
PRINTPLATFORM_API int32_t ExZqModClose(ExZqTbl* context);
PRINTPLATFORM_API ModHandle ExZqModLoad(const char* name, uint32_t* error);
PRINTPLATFORM_API void ExZqModUnload(ModHandle module);
PRINTPLATFORM_API void* ExZqModGetAddress(ModHandle module, const char* entry, uint32_t* error);
PRINTPLATFORM_API const char* ExZqModGetName(ExZqTbl* context, int32_t id);
PRINTPLATFORM_API int32_t ExZqModGetType(ExZqTbl* context);
PRINTPLATFORM_API int32_t ExZqModGetFunc(ExZqTbl* context);
PRINTPLATFORM_API int32_t ExZqModGetExecProductID();
PRINTPLATFORM_API const char* ExZqModGetEventSrcName();
PRINTPLATFORM_API void ExZqModLockThread(int32_t lock);
PRINTPLATFORM_API void ExZqModUnlockThread(int32_t lock);
PRINTPLATFORM_API int32_t ExZqModLockProcess(ExZqTbl* context, uint32_t* error);
PRINTPLATFORM_API int32_t ExZqModUnlockProcess(ExZqTbl* context, uint32_t* error);
PRINTPLATFORM_API int32_t ExZqModLockProcessCheck(ExZqTbl* context);
PRINTPLATFORM_API void ExZqModSetVuxpara(ExZqTbl* context, VuxPara* settings);
PRINTPLATFORM_API VuxPara* ExZqModGetVuxpara(ExZqTbl* context);
PRINTPLATFORM_API void ExZqModSetWndHandle(ExZqTbl* context, void* window);
PRINTPLATFORM_API void ExZqModSetAPICode(ExZqTbl* context, uint8_t code);
PRINTPLATFORM_API uint8_t ExZqModGetAPICode(ExZqTbl* context);
PRINTPLATFORM_API void* ExZqModGetWorkBuff(ExZqTbl* context);
PRINTPLATFORM_API void ExZqModMediaLock();
PRINTPLATFORM_API void ExZqModMediaUnlock();

// Memory.
PRINTPLATFORM_API MemHandle ExZqMemAlloc(uint32_t size, uint32_t* error);
PRINTPLATFORM_API MemHandle ExZqMemReAlloc(MemHandle handle, uint32_t size, uint32_t flags, uint32_t* error);
PRINTPLATFORM_API void ExZqMemFree(MemHandle handle);
PRINTPLATFORM_API void* ExZqMemLock(MemHandle handle, uint32_t* error);
PRINTPLATFORM_API void ExZqMemUnlock(MemHandle handle);
PRINTPLATFORM_API MemHandle ExZqMemSpget(ZqSpgetList* list, uint32_t* error);
PRINTPLATFORM_API void ExZqMemSpdel(MemHandle handle);
PRINTPLATFORM_API void* ExZqMemHpAlloc(ExZqTbl* context, uint32_t size, uint32_t* error);
PRINTPLATFORM_API void* ExZqMemHpReAlloc(ExZqTbl* context, void* address, uint32_t size, uint32_t flags,
                                         uint32_t* error);
PRINTPLATFORM_API int32_t ExZqMemHpFree(ExZqTbl* context, void* address);
PRINTPLATFORM_API void* ExZqMemHpLock(ExZqTbl* context, void* address, uint32_t* error);
PRINTPLATFORM_API void ExZqMemHpUnlock(ExZqTbl* context, void* address);
PRINTPLATFORM_API void* ExZqMemHpSpget(ExZqTbl* context, ZqSpgetList* list, uint32_t* error);
PRINTPLATFORM_API void ExZqMemHpSpdel(ExZqTbl* context, void* address);
PRINTPLATFORM_API void ExZqMemNulClear(void* target, uint32_t length);
PRINTPLATFORM_API void ExZqMemSet(void* target, uint8_t value, uint32_t length);
PRINTPLATFORM_API void ExZqMemFill(void* target, const char* pattern, uint32_t length);
PRINTPLATFORM_API int32_t ExZqMemChange(ExZqTbl* context, char* buffer, const char* search, const char* replacement,
                                        int32_t length);
PRINTPLATFORM_API void ExZqMemChangeNull(ExZqTbl* context, char* buffer, int32_t length);

// Platform queries used by the module open and the wrappers.
PRINTPLATFORM_API int32_t ExZqEnvPlatform(uint32_t* major, uint32_t* minor, uint32_t* build, uint32_t* error);
PRINTPLATFORM_API int32_t ExZqEnvByteOrder();

// ---- text services ----
#include "forms/platform/text_services.h"
// ---- end of text services ----
