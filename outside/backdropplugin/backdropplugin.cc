// Stand-in of the outside overlay plug-in, one source built as three
// libraries (PLUGIN_LETTER G, F or L). The reading entries forward to
// backdropcore, as both real plug-ins do. "G" draws the overlay with the
// pass of this system's GDI plug-in (backdroppaint, installed beside it);
// "F" answers fixed printer command strings
// ("<ESC>NAME,values\n") and converts every overlay into one command of
// BACKDROPPLUGIN_COMMAND_LENGTH bytes (default 40,000) in the first kind-1
// area and "<ESC>END\n" in the second (BACKDROPPLUGIN_USED_LENGTH, when set,
// is reported as the first area's used length instead); "L" answers the
// overlay commands only and lacks the drawing and conversion entries.
// BackdropPluginRecord() returns one "name(arguments);" per call.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "forms/overlay/overlay.h"
#include "outside/call_record.h"
#include "platform/gdi/device_context.h"
#include "platform/os/libraries/dynamic_library.h"

namespace {

// Shared by the entries below, which record a call before they check its arguments, so refused
// calls show up too. An entry longer than 511 characters is cut by the record's line buffer.
outside::CallRecord calls;

// True in the F and L builds. In G the command entries still record their calls, but write nothing
// and report length 0.
constexpr bool kCommands = PLUGIN_LETTER != 'G';

// Writes a command at `position`; its length (0 in the GDI plug-in).
uint16_t command(uint8_t* position, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The bytes are copied without a terminating NUL, so the returned length is the one sign of where
// a command ends: "<ESC>OVE0\n" gives 6. A null position writes nothing and gives 0.
uint16_t command(uint8_t* position, const char* format, ...) {
  if (!kCommands || position == nullptr) return 0;
  char text[128];
  va_list args;
  va_start(args, format);
  int length = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::memcpy(position, text, static_cast<size_t>(length));
  return static_cast<uint16_t>(length);
}

// Gives an empty string for a missing request or name, because the result goes to a %s, which must
// not get a null pointer.
const char* name_of(const OverlayReadRequest* request) {
  return request != nullptr && request->fileName != nullptr ? request->fileName : "";
}

// An empty variable counts as unset, while text that is no number reads as 0, not as the default.
// The L build leaves out the one caller, hence maybe_unused.
[[maybe_unused]] uint32_t setting(const char* name, uint32_t otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? static_cast<uint32_t>(std::strtoul(value, nullptr, 10)) : otherwise;
}

}  // namespace

#define PLUGIN_API extern "C" __attribute__((visibility("default")))

// The pointer leads into the record's own string, so copy the text before the next recorded call
// or reset, which may change or move it.
PLUGIN_API const char* BackdropPluginRecord() { return calls.text(); }
PLUGIN_API void BackdropPluginReset() { calls.clear(); }

PLUGIN_API int32_t p_foreadd33(uint8_t wanted_kind, OverlayReadRequest* request) {
  calls.add("p_foreadd33(%u,%s);", wanted_kind, name_of(request));
  if (request == nullptr) return -1;
  return pcom_foreadd33(wanted_kind, request->fileName, request->dataBuffer, &request->bufferSize, &request->bytesRead,
                        &request->overlayKind, &request->recordForm, &request->codeType, request->accessContext);
}

PLUGIN_API int32_t p_foreaddata(uint16_t open_mode, uint8_t wanted_kind, int32_t* file_handle,
                                OverlayReadRequest* request) {
  calls.add("p_foreaddata(%u,%u,%s);", open_mode, wanted_kind, name_of(request));
  if (request == nullptr) return kOverlayBadArgument;
  // The addresses of the request's own fields are passed, so what the core reports lands in the
  // caller's request. Unlike p_foreadd33, this entry does not pass on accessContext.
  return foreaddata(open_mode, wanted_kind, request->fileName, request->dataBuffer, &request->bufferSize,
                    &request->bytesRead, &request->overlayKind, &request->recordForm, &request->codeType, file_handle,
                    nullptr);
}

PLUGIN_API int32_t p_fogetgrptype(uint8_t* group_type, OverlayReadRequest* request) {
  calls.add("p_fogetgrptype();");
  return request == nullptr ? kOverlayBadArgument : pcom_fogetgrptype(request->dataBuffer, group_type);
}

PLUGIN_API int32_t p_fogetid(uint8_t member, char* name, OverlayReadRequest* request) {
  calls.add("p_fogetid(%u);", member);
  return request == nullptr ? kOverlayBadArgument : pcom_fogetid(request->dataBuffer, member, name);
}

PLUGIN_API int16_t p_foprint_getdpi(OverlayReadRequest* request) {
  calls.add("p_foprint_getdpi();");
  if (request == nullptr) return kCommands ? kOverlayBadArgument : -1;
  // Takes codeType by value, whereas the two reading entries pass its address to be filled; the
  // request should therefore be one that has been read.
  return pcom_foprint_getdpi(request->dataBuffer, request->codeType);
}

PLUGIN_API int32_t p_fogetreadsize(const char* file_name, int32_t* size, void* access_context) {
  calls.add("p_fogetreadsize(%s);", file_name != nullptr ? file_name : "");
  return pcom_fogetreadsize(file_name, size, access_context);
}

PLUGIN_API int32_t p_foprint_getwork1(int32_t kind) {
  calls.add("p_foprint_getwork1(%d);", kind);
  if (kind != 1 && kind != 2) return kOverlayBadArgument;
  // The command builds answer 2 for either kind and G answers the kind itself, so kind 1 gives 2
  // in F and 1 in G.
  return kCommands ? 2 : kind;
}

PLUGIN_API int32_t p_foprint_getwork2() {
  calls.add("p_foprint_getwork2();");
  return 1;
}

#if PLUGIN_LETTER != 'L'
using PrintGdi = int32_t (*)(OverlayPluginHandle*, OverlayReadRequest*);

// The draw pass of backdroppaint, loaded once and kept for the process.
PrintGdi gdi_pass() {
  // The initializer runs once even when threads race to it. A failure is kept as well: if the
  // library or its entry is not found, later draws in this process answer kOverlayEntryMissing
  // without another attempt. The module is not freed here, since the kept pointer leads into it.
  static PrintGdi pass = [] {
    uint32_t error = 0;
    void* module = platform::os::load_installed_library("backdroppaint", reinterpret_cast<const void*>(&calls), &error);
    return module != nullptr ? platform::os::find_entry<PrintGdi>(module, "p_foprintgdi") : nullptr;
  }();
  return pass;
}

// The GDI stand-in draws the overlay as this system's GDI plug-in does.
PLUGIN_API int32_t p_foprintgdi(OverlayPluginHandle* handle, OverlayReadRequest* request) {
  calls.add("p_foprintgdi(%s,%d,%d);", name_of(request), handle != nullptr ? handle->originX : 0,
         handle != nullptr ? handle->originY : 0);
  if (handle == nullptr || request == nullptr) return kOverlayBadArgument;
  // Command builds accept the draw and do nothing. In G a null dc also counts as success, and
  // returning here keeps backdroppaint from being loaded for it.
  if (kCommands || handle->dc == nullptr) return 0;
  PrintGdi pass = gdi_pass();
  return pass != nullptr ? pass(handle, request) : kOverlayEntryMissing;
}

PLUGIN_API void* p_focreateenhmeta(const char* file_name, int32_t* error, OverlayPluginHandle*, OverlayReadRequest*) {
  calls.add("p_focreateenhmeta(%s);", file_name != nullptr ? file_name : "");
  // The error is cleared although no metafile is returned, so a caller has to test the pointer and
  // not just the error.
  if (error != nullptr) *error = 0;
  return nullptr;
}

PLUGIN_API int32_t p_fovditofm(OverlayWorkArea* first, OverlayPluginHandle* handle, OverlayReadRequest* request) {
  calls.add("p_fovditofm(%s);", name_of(request));
  // G answers 0 before it looks at the arguments, so null areas are no error there and the work
  // areas stay as they were.
  if (!kCommands) return 0;
  if (first == nullptr || handle == nullptr) return kOverlayBadArgument;
  uint32_t length = setting("BACKDROPPLUGIN_COMMAND_LENGTH", 40000);
  // The limit must come before the fill, which would otherwise run past the end of the area.
  if (length > kWorkAreaSize) length = kWorkAreaSize;
  std::memset(first->area, 'c', length);
  // Overwrites the start of the fill, so the total stays at `length`: for a file named "A" the
  // first 7 bytes are the command text and the rest remain 'c'.
  command(first->area, "\x1bVDI,%s\n", name_of(request));
  // The reported length is independent of the bytes written and is not limited to the area size.
  // It is cut to 16 bits, so a setting of 70000 is reported as 4464.
  first->usedLength = static_cast<uint16_t>(setting("BACKDROPPLUGIN_USED_LENGTH", length));
  // The second area is optional. The literal is split because a hex escape takes in all hex digits
  // that follow, and the E of END would become part of it; DCH and COVCM1 below need the same
  // split.
  if (first->next != nullptr) first->next->usedLength = command(first->next->area, "\x1b" "END\n");
  return 0;
}

PLUGIN_API uint16_t p_foprintdch(uint8_t* position, uint16_t resolution, OverlayPluginHandle* handle) {
  calls.add("p_foprintdch(%u);", resolution);
  // With the lowest flag bit set nothing is written and the length is 0. A null handle counts as
  // having the bit clear.
  if (handle != nullptr && (handle->flags & 0x01)) return 0;
  return command(position, "\x1b" "DCH,%u\n", resolution);
}
#endif

PLUGIN_API int32_t p_fosethatch(uint8_t* position, uint16_t capacity, uint8_t* length_word) {
  calls.add("p_fosethatch(%u);", capacity);
  // The limit is 38 bytes although the command takes 7. Capacity 37 writes nothing and stores
  // length 0, with result -1 in the command builds and 0 in G; capacity 38 stores 7 in F and L.
  uint16_t length = capacity >= 38 ? command(position, "\x1b" "HATCH\n") : 0;
  // Stored on failure as well, so the caller does not read a stale length. The target is a byte
  // pointer that need not be aligned for a 16-bit store, hence the copy, in the machine's byte
  // order.
  if (length_word != nullptr) std::memcpy(length_word, &length, 2);
  return kCommands && capacity < 38 ? -1 : 0;
}

PLUGIN_API uint16_t p_foprintove1(uint8_t* position, uint16_t overlay_number) {
  calls.add("p_foprintove1(%u);", overlay_number);
  // Numbers are printed in decimal, so the length varies: overlay 7 gives 8 bytes and overlay 300
  // gives 10. Advance by the result, not by a fixed size.
  return command(position, "\x1b" "OVE1,%u\n", overlay_number);
}

PLUGIN_API uint16_t p_foprintove0(uint8_t* position) {
  calls.add("p_foprintove0();");
  return command(position, "\x1b" "OVE0\n");
}

PLUGIN_API uint16_t p_foprintovcm1(uint8_t* position, OverlayPluginHandle* handle) {
  calls.add("p_foprintovcm1(%u);", handle != nullptr ? handle->overlayNumber : 0);
  return command(position, "\x1b" "OVCM1,%u\n", handle != nullptr ? handle->overlayNumber : 0);
}

PLUGIN_API uint16_t p_foprintcovcm1(uint8_t* position, uint16_t code, OverlayPluginHandle* handle) {
  calls.add("p_foprintcovcm1(%u,%u);", code, handle != nullptr ? handle->overlayNumber : 0);
  // The command has the overlay number before the code, the record has them the other way round:
  // code 5 on overlay 2 is recorded as (5,2) and written as "COVCM1,2,5".
  return command(position, "\x1b" "COVCM1,%u,%u\n", handle != nullptr ? handle->overlayNumber : 0, code);
}

PLUGIN_API uint16_t p_foprintovcm0(uint8_t* position, uint16_t overlay_number) {
  calls.add("p_foprintovcm0(%u);", overlay_number);
  return command(position, "\x1b" "OVCM0,%u\n", overlay_number);
}

PLUGIN_API uint16_t p_foprintovcl(uint8_t* position, OverlayPluginHandle* handle) {
  calls.add("p_foprintovcl(%u);", handle != nullptr ? handle->overlayNumber : 0);
  return command(position, "\x1b" "OVCL,%u\n", handle != nullptr ? handle->overlayNumber : 0);
}

PLUGIN_API uint16_t p_foprintpaper(uint8_t* position, uint8_t value1, uint8_t value2, uint8_t value3, uint8_t value4) {
  calls.add("p_foprintpaper(%u,%u,%u,%u);", value1, value2, value3, value4);
  // Four one-byte values keep this to 23 bytes at most, with 255 in each place.
  return command(position, "\x1b" "PAPER,%u,%u,%u,%u\n", value1, value2, value3, value4);
}

PLUGIN_API int32_t p_foovdentry(int32_t value1, OverlayPluginHandle*, int32_t value2) {
  calls.add("p_foovdentry(%d,%d);", value1, value2);
  return 0;
}

PLUGIN_API int32_t p_foreadkindget(const uint8_t* cursor, int32_t available) {
  // The cursor is left out of the record, so the recorded text does not change with the addresses
  // of a run.
  calls.add("p_foreadkindget(%d);", available);
  return foreadkindget(cursor, available);
}

PLUGIN_API int32_t p_foreadclassid(const uint8_t* cursor, int32_t available, uint16_t* class_id, int32_t* length) {
  calls.add("p_foreadclassid(%d);", available);
  return foreadclassid(cursor, available, class_id, length);
}

PLUGIN_API void p_foreadlinedef(const uint8_t* element, OverlayPrimitiveAttributes* attributes,
                                OverlayDrawState* state) {
  // Records just the name, so a test can see that and when the call came, but not what it was
  // given; the effect is in the attributes and state the core receives.
  calls.add("p_foreadlinedef();");
  foreadlinedef(element, attributes, state);
}

PLUGIN_API void p_foreadlinekind(const uint8_t* element, OverlayPrimitiveAttributes* attributes,
                                 OverlayDrawState* state) {
  calls.add("p_foreadlinekind();");
  foreadlinekind(element, attributes, state);
}
