// What `formengine` does when it is loaded and unloaded: the session table
// is cleared and numbered, and the engine's two window classes are
// registered; at unload they are unregistered again.
#include <dlfcn.h>

#include <cstring>

#include "forms/engine/printer/overlays/device_overlay.h"
#include "forms/engine/session/engine_strings.h"
#include "forms/engine/session/session_entries.h"
#include "forms/engine/session/session_open.h"
#include "forms/engine/session/session_table.h"
#include "forms/platform/api_members.h"

namespace formengine {
namespace {

constexpr int kIdiApplication = 32512;
constexpr int kIdcArrow = 32512;
constexpr int kWhiteBrush = 0;
constexpr uint32_t kEngineClassString = 170;
constexpr uint32_t kOptionsDialogClassString = 171;
constexpr int kClassNameLimit = 32;

// The number itself travels as the pointer's value, as Windows resource calls take it; the result
// must never be read as text.
const char* resource_number(int id) { return reinterpret_cast<const char*>(static_cast<intptr_t>(id)); }

intptr_t options_dialog_procedure(platform::ui::WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  return zqfvd_OvlWndProc(window, message, first, second);
}

// The string id must be one engine_string knows, since its result goes to strncpy without a null
// test. Both calls in attach pass ids that have a case there.
void register_class(uint32_t string_id, printplatform::WndProc procedure) {
  // One byte more than the limit and zeroed throughout: strncpy writes no terminator for a name of
  // 32 characters or longer, so the last byte stays the end of the text.
  char name[kClassNameLimit + 1] = {};
  std::strncpy(name, engine_string(string_id), kClassNameLimit);
  uint32_t ignored = 0;
  printplatform::WndClassA window_class{};
  window_class.procedure = procedure;
  // The class is registered under the library's load address; detach must pass the same value to
  // unregister it.
  window_class.instance = engine_instance();
  window_class.icon = ExApi_LoadIcon(nullptr, resource_number(kIdiApplication), &ignored);
  window_class.cursor = ExApi_LoadCursor(nullptr, resource_number(kIdcArrow), &ignored);
  window_class.background = ExApi_GetStockObject(kWhiteBrush, &ignored);
  // The name is a buffer of this call, so the pointer in window_class is valid only until the
  // function returns.
  window_class.class_name = name;
  ExApi_RegisterClass(&window_class, &ignored);  // a class that cannot be registered does not stop the load
}

intptr_t engine_procedure(platform::ui::WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  return zqfcm300_wproc(window, message, first, second);
}

// Runs while the library is being loaded, before a caller can open a session. What it uses from
// this file is ready by then: engine_string is a plain switch over literals, and engine_instance
// works out its value on first use.
__attribute__((constructor)) void attach() {
  session_table_reset();
  register_class(kEngineClassString, engine_procedure);
  register_class(kOptionsDialogClassString, options_dialog_procedure);
}

// At the end of the process the other libraries' static objects may be gone
// before this runs, so the classes go to the window layer directly.
__attribute__((destructor)) void detach() {
  // Both names repeat the texts of strings 170 and 171 in engine_string, here as UTF-16 literals.
  // A name changed in one place only would leave its class registered at unload.
  platform::ui::unregister_class(u"FORMENGINE WClass", engine_instance());
  platform::ui::unregister_class(u"PRINTOPTDLG WClass", engine_instance());
}

}  // namespace

// The binding lists in engine_strings.h hold these numbers, and their order is the binding order:
// the third bar code entry is 113, "FGetBarCodeSize2". A number added to a list needs a case here,
// or its lookup gives null. The texts are literals and stay valid while the library is loaded.
const char* engine_string(uint32_t id) {
  switch (id) {
    case kEngineClassString: return "FORMENGINE WClass";
    case kOptionsDialogClassString: return "PRINTOPTDLG WClass";
    case kOverlayLineString: return "foExtLine";
    case kOverlayRectangleString: return "foExtRectangle";
    case 108: return "FBarCodeGetFunc";
    case 109: return "FBarCodeDraw2";
    case 113: return "FGetBarCodeSize2";
    case 114: return "FMultiBarCodeDraw";
    case 115: return "foprintload";
    case 116: return "foprintdelete";
    case 117: return "foreadd33";
    case 118: return "fogetid";
    case 119: return "foprintgdi";
    case 120: return "foprint_getwork1";
    case 121: return "foprint_getwork2";
    case 122: return "fovditofm";
    case 123: return "foprintove1";
    case 124: return "foprintove0";
    case 125: return "foprintcovcm1";
    case 126: return "foprintovcm0";
    case 127: return "foprintovcl";
    case 128: return "fosethatch";
    case 129: return "foprint_getdpi";
    case 130: return "foprintdch";
    case 132: return "focreateenhmeta";
    case 133: return "fogetreadsize";
    case 151: return "PoptGetCurPrinterOp";
    case 152: return "PoptSetFormOp";
    case 153: return "PoptSetCurPrinterOp";
    case 135: return "FGetSizePostBarCode";
    case 136: return "FDrawPostBarCode";
    case 210: return "FBarCodeDraw2Ex";
    case 211: return "FUspBarCodeDraw";
    case 212: return "FGetUspBarCodeSize";
    case 213: return "FFIMDraw";
    case 214: return "FGetFIMSize";
    case 220: return "F2DCodeDraw";
    case 221: return "F2DCodeGetFunc";
    case 222: return "FGet2DCodeSize";
    case 230: return "F2DPDF417CodeDraw";
    case 231: return "F2DPDF417CodeDrawEx";
    case 240: return "F2DMaxiCodeDraw";
    case 241: return "F2DMaxiCodeDrawEx";
    case 242: return "FGetBarCodeSize2Ex";
    default: return nullptr;
  }
}

const void* engine_instance() {
  // Worked out once, on the first call; later calls return the stored address.
  static const void* base = [] {
    Dl_info info{};
    // The address of attach lies in this library, so dladdr reports the library's own load base,
    // not the program's. If the lookup fails, the zeroed info normally leaves the base null.
    dladdr(reinterpret_cast<const void*>(&attach), &info);
    return static_cast<const void*>(info.dli_fbase);
  }();
  return base;
}

}  // namespace formengine

// The printer window, owner of the abort dialog: every message has its
// default handling.
FORMENGINE_API intptr_t zqfcm300_wproc(void* window, uint32_t message, uintptr_t first, intptr_t second) {
  // The platform call needs a place for its error; the value is dropped and only the message
  // result goes back.
  uint32_t ignored = 0;
  return ExApi_DefWindowProc(window, message, first, second, &ignored);
}
