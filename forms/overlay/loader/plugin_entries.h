// The entry set every overlay plug-in exports, by name, with the types the
// loader calls them with. 16-bit results are returned as such.
#pragma once

#include <cstdint>

#include "forms/overlay/overlay.h"

namespace backdrop::plugin {

using ReadD33 = int32_t (*)(uint8_t wanted_kind, OverlayReadRequest* request);
using ReadData = int32_t (*)(uint16_t open_mode, uint8_t wanted_kind, int32_t* file_handle, OverlayReadRequest* request);
using GroupType = int32_t (*)(uint8_t* group_type, OverlayReadRequest* request);
using MemberId = int32_t (*)(uint8_t member, char* name, OverlayReadRequest* request);
using Dpi = int16_t (*)(OverlayReadRequest* request);
using ReadSize = int32_t (*)(const char* file_name, int32_t* size, void* access_context);
using Work1 = int32_t (*)(int32_t kind);
using Work2 = int32_t (*)();
using PrintGdi = int32_t (*)(OverlayPluginHandle* handle, OverlayReadRequest* request);
using CreateEnhMeta = void* (*)(const char* file_name, int32_t* error, OverlayPluginHandle* handle,
                                OverlayReadRequest* request);
using VdiToFm = int32_t (*)(OverlayWorkArea* first, OverlayPluginHandle* handle, OverlayReadRequest* request);
using SetHatch = int32_t (*)(uint8_t* position, uint16_t capacity, uint8_t* area_start);
using CommandNumber = uint16_t (*)(uint8_t* position, uint16_t overlay_number);
using CommandPlain = uint16_t (*)(uint8_t* position);
using CommandHandle = uint16_t (*)(uint8_t* position, OverlayPluginHandle* handle);
using CommandCode = uint16_t (*)(uint8_t* position, uint16_t code, OverlayPluginHandle* handle);
using CommandPaper = uint16_t (*)(uint8_t* position, uint8_t value1, uint8_t value2, uint8_t value3, uint8_t value4);
using CommandResolution = uint16_t (*)(uint8_t* position, uint16_t resolution, OverlayPluginHandle* handle);
using OvdEntry = int32_t (*)(int32_t value1, OverlayPluginHandle* handle, int32_t value2);
using KindGet = int32_t (*)(const uint8_t* cursor, int32_t available);
using ClassId = int32_t (*)(const uint8_t* cursor, int32_t available, uint16_t* class_id, int32_t* length);
using LineDef = void (*)(const uint8_t* element, OverlayPrimitiveAttributes* attributes, OverlayDrawState* state);

}  // namespace backdrop::plugin
