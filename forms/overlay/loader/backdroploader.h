// backdroploader: binds one overlay plug-in by file name and mode letter and
// forwards each `fo*` call to the plug-in's `p_fo*` entry, looked up anew on
// every call. An entry the plug-in lacks is never called: the export answers
// -8 (0xFFF8 in the low half for the 16-bit entries). The records are in
// overlay.h; the plug-in entry set is described in plugin_entries.h.
#pragma once

#include <cstdint>

#include "forms/overlay/overlay.h"

#define BACKDROPLOADER_API extern "C" __attribute__((visibility("default")))

// 16-bit results in the low half, zero-extended; failures have bit 15 set.
inline constexpr uint32_t kMissing16 = 0xFFF8;

BACKDROPLOADER_API int32_t foreadd33(int32_t wanted_kind, OverlayPluginHandle* handle, OverlayReadRequest* request);
BACKDROPLOADER_API int32_t fogetgrptype(uint8_t* group_type, OverlayPluginHandle* handle, OverlayReadRequest* request);
BACKDROPLOADER_API int32_t fogetid(int32_t member, char* name, OverlayPluginHandle* handle, OverlayReadRequest* request);
BACKDROPLOADER_API int32_t foprintgdi(OverlayPluginHandle* handle, OverlayReadRequest* request);
BACKDROPLOADER_API int32_t foprint_getwork1(int32_t kind, OverlayPluginHandle* handle);
BACKDROPLOADER_API int32_t foprint_getwork2(OverlayPluginHandle* handle);
BACKDROPLOADER_API int32_t fovditofm(OverlayWorkArea* first, OverlayPluginHandle* handle, OverlayReadRequest* request);
BACKDROPLOADER_API uint32_t foprintove1(uint8_t* position, OverlayPluginHandle* handle);
BACKDROPLOADER_API uint32_t foprintove0(uint8_t* position, OverlayPluginHandle* handle);
BACKDROPLOADER_API uint32_t foprintovcm1(uint8_t* position, OverlayPluginHandle* handle);
BACKDROPLOADER_API uint32_t foprintcovcm1(uint8_t* position, int32_t code, OverlayPluginHandle* handle);
BACKDROPLOADER_API uint32_t foprintovcm0(uint8_t* position, OverlayPluginHandle* handle);
BACKDROPLOADER_API uint32_t foprintovcl(uint8_t* position, OverlayPluginHandle* handle);
BACKDROPLOADER_API int32_t fosethatch(uint8_t* position, int32_t capacity, uint8_t* area_start,
                                      OverlayPluginHandle* handle);
BACKDROPLOADER_API uint32_t foprintpaper(uint8_t* position, int32_t value1, int32_t value2, int32_t value3,
                                         int32_t value4, OverlayPluginHandle* handle);
BACKDROPLOADER_API uint32_t foprint_getdpi(OverlayPluginHandle* handle, OverlayReadRequest* request);
BACKDROPLOADER_API uint32_t foprintdch(uint8_t* position, int32_t resolution, OverlayPluginHandle* handle);
BACKDROPLOADER_API int32_t foovdentry(int32_t value1, OverlayPluginHandle* handle, int32_t value2);
BACKDROPLOADER_API void* focreateenhmeta(const char* file_name, int32_t* error, OverlayPluginHandle* handle,
                                         OverlayReadRequest* request);
BACKDROPLOADER_API int32_t fogetreadsize(const char* file_name, int32_t* size, OverlayPluginHandle* handle);
BACKDROPLOADER_API int32_t foreadlinedefl(const uint8_t* element, OverlayPrimitiveAttributes* attributes,
                                          OverlayDrawState* state, OverlayPluginHandle* handle);
BACKDROPLOADER_API int32_t foreadlinekindl(const uint8_t* element, OverlayPrimitiveAttributes* attributes,
                                           OverlayDrawState* state, OverlayPluginHandle* handle);
BACKDROPLOADER_API int32_t foreadkindgetl(const uint8_t* cursor, int32_t available, OverlayPluginHandle* handle);
BACKDROPLOADER_API int32_t foreaddatal(int32_t open_mode, int32_t wanted_kind, int32_t* file_handle,
                                       OverlayPluginHandle* handle, OverlayReadRequest* request);
BACKDROPLOADER_API int32_t foreadclassidl(const uint8_t* cursor, int32_t available, uint16_t* class_id,
                                          int32_t* length, OverlayPluginHandle* handle);

// Loads the plug-in: the first 12 characters of `file_name`, the character
// at index 7 replaced by the mode letter ("A" to "Z"; a blank keeps the
// name). The pair "backdrpG.dll" and "backdrpF.dll" names this system's
// plug-ins, libbackdroppaint.so and libbackdropcmds.so; another name is the
// library of that name. 0; -6 bad arguments (a name holding "/" or "\",
// shorter than 8 characters, another letter: nothing is loaded); -1 with the
// system error when the library cannot be loaded.
BACKDROPLOADER_API int32_t foprintload(const char* file_name, int32_t mode_letter, int32_t* system_error,
                                       OverlayPluginHandle* handle);
BACKDROPLOADER_API int32_t foprintdelete(OverlayPluginHandle* handle);
