// The forwarding exports: each looks its `p_` entry up in the loaded plug-in
// on every call (a plug-in may be replaced between calls) and calls it, or
// answers the missing-entry result without calling anything.
#include "forms/overlay/loader/backdroploader.h"
#include "forms/overlay/loader/plugin_entries.h"
#include "platform/os/libraries/dynamic_library.h"

namespace backdrop {
namespace {

template <typename Entry>
Entry plugin_entry(const OverlayPluginHandle* handle, const char* name) {
  if (handle == nullptr || handle->module == nullptr) return nullptr;
  return platform::os::find_own_entry<Entry>(handle->module, name);
}

// A 16-bit result in the low half, and one sign-extended.
uint32_t low_half(uint16_t value) { return value; }
int32_t sign_extended(int32_t value) { return static_cast<int16_t>(value); }

}  // namespace
}  // namespace backdrop

using namespace backdrop;
namespace entry = backdrop::plugin;

BACKDROPLOADER_API int32_t foreadd33(int32_t wanted_kind, OverlayPluginHandle* handle, OverlayReadRequest* request) {
  auto call = plugin_entry<entry::ReadD33>(handle, "p_foreadd33");
  return call ? call(static_cast<uint8_t>(wanted_kind), request) : kOverlayEntryMissing;
}

BACKDROPLOADER_API int32_t fogetgrptype(uint8_t* group_type, OverlayPluginHandle* handle, OverlayReadRequest* request) {
  auto call = plugin_entry<entry::GroupType>(handle, "p_fogetgrptype");
  return call ? call(group_type, request) : kOverlayEntryMissing;
}

BACKDROPLOADER_API int32_t fogetid(int32_t member, char* name, OverlayPluginHandle* handle,
                                   OverlayReadRequest* request) {
  auto call = plugin_entry<entry::MemberId>(handle, "p_fogetid");
  return call ? call(static_cast<uint8_t>(member), name, request) : kOverlayEntryMissing;
}

BACKDROPLOADER_API int32_t foprintgdi(OverlayPluginHandle* handle, OverlayReadRequest* request) {
  auto call = plugin_entry<entry::PrintGdi>(handle, "p_foprintgdi");
  return call ? call(handle, request) : kOverlayEntryMissing;
}

BACKDROPLOADER_API int32_t foprint_getwork1(int32_t kind, OverlayPluginHandle* handle) {
  auto call = plugin_entry<entry::Work1>(handle, "p_foprint_getwork1");
  return call ? call(kind) : kOverlayEntryMissing;
}

BACKDROPLOADER_API int32_t foprint_getwork2(OverlayPluginHandle* handle) {
  auto call = plugin_entry<entry::Work2>(handle, "p_foprint_getwork2");
  return call ? call() : kOverlayEntryMissing;
}

BACKDROPLOADER_API int32_t fovditofm(OverlayWorkArea* first, OverlayPluginHandle* handle,
                                     OverlayReadRequest* request) {
  auto call = plugin_entry<entry::VdiToFm>(handle, "p_fovditofm");
  return call ? call(first, handle, request) : kOverlayEntryMissing;
}

BACKDROPLOADER_API uint32_t foprintove1(uint8_t* position, OverlayPluginHandle* handle) {
  auto call = plugin_entry<entry::CommandNumber>(handle, "p_foprintove1");
  return call ? low_half(call(position, handle->overlayNumber)) : kMissing16;
}

BACKDROPLOADER_API uint32_t foprintove0(uint8_t* position, OverlayPluginHandle* handle) {
  auto call = plugin_entry<entry::CommandPlain>(handle, "p_foprintove0");
  return call ? low_half(call(position)) : kMissing16;
}

BACKDROPLOADER_API uint32_t foprintovcm1(uint8_t* position, OverlayPluginHandle* handle) {
  auto call = plugin_entry<entry::CommandHandle>(handle, "p_foprintovcm1");
  return call ? low_half(call(position, handle)) : kMissing16;
}

BACKDROPLOADER_API uint32_t foprintcovcm1(uint8_t* position, int32_t code, OverlayPluginHandle* handle) {
  auto call = plugin_entry<entry::CommandCode>(handle, "p_foprintcovcm1");
  return call ? low_half(call(position, static_cast<uint16_t>(code), handle)) : kMissing16;
}

BACKDROPLOADER_API uint32_t foprintovcm0(uint8_t* position, OverlayPluginHandle* handle) {
  auto call = plugin_entry<entry::CommandNumber>(handle, "p_foprintovcm0");
  return call ? low_half(call(position, handle->overlayNumber)) : kMissing16;
}

BACKDROPLOADER_API uint32_t foprintovcl(uint8_t* position, OverlayPluginHandle* handle) {
  auto call = plugin_entry<entry::CommandHandle>(handle, "p_foprintovcl");
  return call ? low_half(call(position, handle)) : kMissing16;
}

BACKDROPLOADER_API int32_t fosethatch(uint8_t* position, int32_t capacity, uint8_t* area_start,
                                      OverlayPluginHandle* handle) {
  auto call = plugin_entry<entry::SetHatch>(handle, "p_fosethatch");
  return call ? call(position, static_cast<uint16_t>(capacity), area_start) : kOverlayEntryMissing;
}

BACKDROPLOADER_API uint32_t foprintpaper(uint8_t* position, int32_t value1, int32_t value2, int32_t value3,
                                         int32_t value4, OverlayPluginHandle* handle) {
  auto call = plugin_entry<entry::CommandPaper>(handle, "p_foprintpaper");
  if (!call) return kMissing16;
  return low_half(call(position, static_cast<uint8_t>(value1), static_cast<uint8_t>(value2),
                       static_cast<uint8_t>(value3), static_cast<uint8_t>(value4)));
}

BACKDROPLOADER_API uint32_t foprint_getdpi(OverlayPluginHandle* handle, OverlayReadRequest* request) {
  auto call = plugin_entry<entry::Dpi>(handle, "p_foprint_getdpi");
  return call ? low_half(static_cast<uint16_t>(call(request))) : kMissing16;
}

BACKDROPLOADER_API uint32_t foprintdch(uint8_t* position, int32_t resolution, OverlayPluginHandle* handle) {
  auto call = plugin_entry<entry::CommandResolution>(handle, "p_foprintdch");
  return call ? low_half(call(position, static_cast<uint16_t>(resolution), handle)) : kMissing16;
}

BACKDROPLOADER_API int32_t foovdentry(int32_t value1, OverlayPluginHandle* handle, int32_t value2) {
  auto call = plugin_entry<entry::OvdEntry>(handle, "p_foovdentry");
  return call ? sign_extended(call(value1, handle, value2)) : kOverlayEntryMissing;
}

BACKDROPLOADER_API void* focreateenhmeta(const char* file_name, int32_t* error, OverlayPluginHandle* handle,
                                         OverlayReadRequest* request) {
  auto call = plugin_entry<entry::CreateEnhMeta>(handle, "p_focreateenhmeta");
  if (call) return call(file_name, error, handle, request);
  if (error != nullptr) *error = kOverlayEntryMissing;
  return nullptr;
}

BACKDROPLOADER_API int32_t fogetreadsize(const char* file_name, int32_t* size, OverlayPluginHandle* handle) {
  auto call = plugin_entry<entry::ReadSize>(handle, "p_fogetreadsize");
  return call ? call(file_name, size, nullptr) : kOverlayEntryMissing;
}

BACKDROPLOADER_API int32_t foreadlinedefl(const uint8_t* element, OverlayPrimitiveAttributes* attributes,
                                          OverlayDrawState* state, OverlayPluginHandle* handle) {
  auto call = plugin_entry<entry::LineDef>(handle, "p_foreadlinedef");
  if (!call) return kOverlayEntryMissing;
  call(element, attributes, state);
  return 0;
}

BACKDROPLOADER_API int32_t foreadlinekindl(const uint8_t* element, OverlayPrimitiveAttributes* attributes,
                                           OverlayDrawState* state, OverlayPluginHandle* handle) {
  auto call = plugin_entry<entry::LineDef>(handle, "p_foreadlinekind");
  if (!call) return kOverlayEntryMissing;
  call(element, attributes, state);
  return 0;
}

BACKDROPLOADER_API int32_t foreadkindgetl(const uint8_t* cursor, int32_t available, OverlayPluginHandle* handle) {
  auto call = plugin_entry<entry::KindGet>(handle, "p_foreadkindget");
  return call ? sign_extended(call(cursor, available)) : kOverlayEntryMissing;
}

BACKDROPLOADER_API int32_t foreaddatal(int32_t open_mode, int32_t wanted_kind, int32_t* file_handle,
                                       OverlayPluginHandle* handle, OverlayReadRequest* request) {
  auto call = plugin_entry<entry::ReadData>(handle, "p_foreaddata");
  if (!call) return kOverlayEntryMissing;
  return sign_extended(call(static_cast<uint16_t>(open_mode), static_cast<uint8_t>(wanted_kind), file_handle, request));
}

BACKDROPLOADER_API int32_t foreadclassidl(const uint8_t* cursor, int32_t available, uint16_t* class_id,
                                          int32_t* length, OverlayPluginHandle* handle) {
  auto call = plugin_entry<entry::ClassId>(handle, "p_foreadclassid");
  return call ? sign_extended(call(cursor, available, class_id, length)) : kOverlayEntryMissing;
}
