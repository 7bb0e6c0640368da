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

// The text methods a context chooses from its API code and the platform
// when its text work area opens (see forms/platform/widths/text_widths.h).
struct TextMethods {
  uint8_t default_width_method;    // 1 GetCharWidth, 2 GetCharWidth32, 3 GetCharacterPlacement,
  uint8_t selector2_width_method;  // 4 GetTextExtentExPoint
  uint8_t selector1_width_method;
  uint8_t single_char_bytes;       // bytes of a single-byte-kind character
  uint8_t double_char_bytes;
  uint8_t single_advance_layout;   // 1 an advance per character, 2 an advance and 0 per double byte
  uint8_t double_advance_layout;
  uint8_t unit_bytes;              // bytes per string unit; 0 until chosen
  uint8_t output_mode;             // 1 one output call per character, 2 one call per string
};

struct TextWorkArea;

struct TextWorkState {
  MemHandle work_handle;           // the text work area; null when none is open
  TextWorkArea* work;              // its locked address
  TextMethods methods;
  uint32_t char_width_usable;      // GetCharWidth may measure single-byte widths
  uint32_t char_width32_usable;
};
static_assert(sizeof(TextWorkState) <= 40);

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
  TextWorkState text_work;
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

// ---- Character widths ----
// Width bitmaps (8,192 bytes, one bit per code, set = double width) per
// font face and per supplementary plane, with the override information the
// printer information library reads from its files. Every block comes from
// ExZqMemSpget and is freed with its handle. A face name is kept as its
// first 31 characters; a longer name given later finds the same entry.
namespace printplatform {

inline constexpr uint32_t kUniFaceCapacity = 256;
inline constexpr uint8_t kUniCharModeUnicode = 16;   // the character mode that selects bitmaps

// Error numbers of ExZqUniInfoTblCtl and ExZqUniSuppleInfoTblCtl.
inline constexpr uint32_t kUniNoMemory = 1;
inline constexpr uint32_t kUniFacesFull = 2;
inline constexpr uint32_t kUniBadRequest = 3;   // no information, a plane outside 1 to 16, an unknown request

struct ZqUniOverride {           // applied as (word & ~mask) | value where the mask word is non-zero
  uint8_t mask[8192];
  uint8_t value[8192];
};

struct ZqUniFace {
  ZqUniFace* next;
  MemHandle next_handle;
  char face_name[32];
  ZqUniOverride override_area;
};

struct ZqUniInfo {
  uint32_t capacity;             // 256 faces
  uint32_t face_count;
  MemHandle own_handle;
  ZqUniFace* first_face;         // faces in creation order
  MemHandle first_face_handle;
  ZqUniOverride* common;         // null until request 1
  MemHandle common_handle;
};

struct ZqUniSuppleFace {
  ZqUniSuppleFace* next;
  MemHandle next_handle;
  char face_name[32];
  uint8_t bitmap[8192];
};

struct ZqUniSuppleInfo {
  uint32_t name_count;           // distinct face names over all planes, at most 256
  MemHandle own_handle;
  uint8_t* plane_common[16];     // planes 1 to 16; null until asked for
  MemHandle plane_common_handles[16];
  ZqUniSuppleFace* plane_faces[16];
  MemHandle plane_face_handles[16];
};

}  // namespace printplatform

using printplatform::ZqUniInfo;
using printplatform::ZqUniOverride;
using printplatform::ZqUniSuppleInfo;

// Request 0 a new information, 1 its common override, 2 the named face's
// override; null with the error number (kUni*) on failure.
PRINTPLATFORM_API void* ExZqUniInfoTblCtl(uint8_t request, ZqUniInfo* info, const char* face_name, uint32_t* error);
PRINTPLATFORM_API void ExZqUniInfoTblDel(ZqUniInfo* info);
// The context owns attached information and frees it at close.
PRINTPLATFORM_API void ExZqUniInfoTblAdrSet(ExZqTbl* context, ZqUniInfo* info);
PRINTPLATFORM_API void ExZqUniSetDChpr(ExZqTbl* context, void* dc);
// The default bitmap from the built-in bitmap of the width mode and the
// common override.
PRINTPLATFORM_API void ExZqUniCharWidthComCrt(ExZqTbl* context, ZqUniInfo* info, uint8_t width_mode);
// One cache bitmap per face of the information; 0, or -1 when memory fails.
PRINTPLATFORM_API int32_t ExZqUniCharWidthFntCrt(ExZqTbl* context, ZqUniInfo* info, uint8_t width_mode,
                                                 uint32_t* error);
PRINTPLATFORM_API void ExZqUniCharWidthUse(ExZqTbl* context, const char* face_name, uint8_t char_mode);
PRINTPLATFORM_API void ExZqUniCharWidthApply(ExZqTbl* context, const char* face_name);
// Request 0 a new information, 1 the plane's common bitmap, 2 the face's
// bitmap of the plane (1 to 16); with lookup_only 1 nothing is created.
PRINTPLATFORM_API void* ExZqUniSuppleInfoTblCtl(uint8_t request, ZqUniSuppleInfo* info, const char* face_name,
                                                int32_t plane, uint8_t lookup_only, uint32_t* error);
PRINTPLATFORM_API void ExZqUniSuppleInfoTblDel(ZqUniSuppleInfo* info);
PRINTPLATFORM_API void ExZqUniSuppleInfoTblAdrSet(ExZqTbl* context, ZqUniSuppleInfo* info);
PRINTPLATFORM_API void ExZqUniSuppleCharWidthUse(ExZqTbl* context, const char* face_name, uint8_t char_mode);
// ---- end of Character widths ----

// ---- text services ----
#include "forms/platform/text_services.h"
// ---- end of text services ----
