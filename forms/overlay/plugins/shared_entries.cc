// The entries both overlay plug-ins answer alike: the reading entries, which
// forward to backdropcore, and the attribute readers. A null request answers
// -6, except where the two plug-ins differ (plugin_answers.h).
#include "forms/overlay/plugins/plugin_answers.h"
#include "forms/overlay/plugins/plugin_api.h"

// A null request answers -1 here and not kOverlayBadArgument, so a caller cannot test for one code
// across the reading entries.
BACKDROP_PLUGIN_API int32_t p_foreadd33(uint8_t wanted_kind, OverlayReadRequest* request) {
  if (request == nullptr) return -1;
  // Size, bytes read, kind, record form and code type go by address, so whatever backdropcore
  // writes there lands in the request itself, where p_foprint_getdpi picks up codeType.
  return pcom_foreadd33(wanted_kind, request->fileName, request->dataBuffer, &request->bufferSize, &request->bytesRead,
                        &request->overlayKind, &request->recordForm, &request->codeType, request->accessContext);
}

BACKDROP_PLUGIN_API int32_t p_foreaddata(uint16_t open_mode, uint8_t wanted_kind, int32_t* file_handle,
                                         OverlayReadRequest* request) {
  if (request == nullptr) return kOverlayBadArgument;
  // The file handle is the caller's own pointer and no field of the request. The request's
  // accessContext plays no part on this path: the last argument is a fixed nullptr.
  return foreaddata(open_mode, wanted_kind, request->fileName, request->dataBuffer, &request->bufferSize,
                    &request->bytesRead, &request->overlayKind, &request->recordForm, &request->codeType, file_handle,
                    nullptr);
}

BACKDROP_PLUGIN_API int32_t p_fogetgrptype(uint8_t* group_type, OverlayReadRequest* request) {
  return request == nullptr ? kOverlayBadArgument : pcom_fogetgrptype(request->dataBuffer, group_type);
}

BACKDROP_PLUGIN_API int32_t p_fogetid(uint8_t member, char* name, OverlayReadRequest* request) {
  return request == nullptr ? kOverlayBadArgument : pcom_fogetid(request->dataBuffer, member, name);
}

BACKDROP_PLUGIN_API int16_t p_foprint_getdpi(OverlayReadRequest* request) {
  // Callers cannot rely on kOverlayBadArgument here; the null answer is a constant from
  // plugin_answers.h.
  if (request == nullptr) return backdrop::plugin::kNullRequestDpi;
  return pcom_foprint_getdpi(request->dataBuffer, request->codeType);
}

BACKDROP_PLUGIN_API int32_t p_fogetreadsize(const char* file_name, int32_t* size, void* access_context) {
  return pcom_fogetreadsize(file_name, size, access_context);
}

BACKDROP_PLUGIN_API int32_t p_foprint_getwork1(int32_t kind) {
  // Kind 2 answers 2, which agrees with fovditofm refusing a handle whose areaList2 has no second
  // area. Kind 1 depends on the plug-in's kCommandAreas. Other kinds, 0 included, are refused.
  if (kind != 1 && kind != 2) return kOverlayBadArgument;
  return kind == 1 ? backdrop::plugin::kCommandAreas : 2;
}

BACKDROP_PLUGIN_API int32_t p_foprint_getwork2() { return 1; }

// The parameters are unnamed because nothing reads them; a null handle answers 0 as well.
BACKDROP_PLUGIN_API int32_t p_foovdentry(int32_t, OverlayPluginHandle*, int32_t) { return 0; }

BACKDROP_PLUGIN_API int32_t p_foreadkindget(const uint8_t* cursor, int32_t available) {
  return foreadkindget(cursor, available);
}

BACKDROP_PLUGIN_API int32_t p_foreadclassid(const uint8_t* cursor, int32_t available, uint16_t* class_id,
                                            int32_t* length) {
  return foreadclassid(cursor, available, class_id, length);
}

BACKDROP_PLUGIN_API void p_foreadlinedef(const uint8_t* element, OverlayPrimitiveAttributes* attributes,
                                         OverlayDrawState* state) {
  // With no return value, a refused definition shows only in the attributes and state staying as
  // they were.
  foreadlinedef(element, attributes, state);
}

BACKDROP_PLUGIN_API void p_foreadlinekind(const uint8_t* element, OverlayPrimitiveAttributes* attributes,
                                          OverlayDrawState* state) {
  foreadlinekind(element, attributes, state);
}
