#include "forms/platform/library_attach.h"

#include <dlfcn.h>

#include <atomic>

#include "forms/platform/api_locks.h"
#include "forms/platform/api_members.h"

namespace printplatform {
namespace {

constexpr int kIdiApplication = 32512;
constexpr int kIdcArrow = 32512;
constexpr int kWhiteBrush = 0;
std::atomic<int32_t> byte_order{0};

intptr_t owner_window_procedure(platform::ui::WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  uint32_t ignored = 0;
  return ExApi_DefWindowProc(window, message, first, second, &ignored);
}

const char* resource_number(int id) { return reinterpret_cast<const char*>(static_cast<intptr_t>(id)); }

__attribute__((constructor)) void attach() {
  for (int lock = 0; lock <= 2; ++lock) api_lock(lock);
  byte_order = 7;
  uint32_t ignored = 0;
  WndClassA owner{};
  owner.procedure = owner_window_procedure;
  owner.instance = module_instance();
  owner.icon = ExApi_LoadIcon(nullptr, resource_number(kIdiApplication), &ignored);
  owner.cursor = ExApi_LoadCursor(nullptr, resource_number(kIdcArrow), &ignored);
  owner.background = ExApi_GetStockObject(kWhiteBrush, &ignored);
  owner.class_name = kOwnerWindowClass;
  ExApi_RegisterClass(&owner, &ignored);  // a failure shows when the dialog makes its owner
}

// At the end of the process the static objects of the libraries (the code
// page converters among them) are gone before this runs, so the class is
// unregistered with the window layer directly, by its UTF-16 name.
__attribute__((destructor)) void detach() {
  platform::ui::unregister_class(u"PrintDlgEx-Window", module_instance());
}

}  // namespace

// The base address of the loaded library, as a Windows module instance is.
const void* module_instance() {
  static const void* base = [] {
    Dl_info info{};
    dladdr(reinterpret_cast<const void*>(&attach), &info);
    return static_cast<const void*>(info.dli_fbase);
  }();
  return base;
}

}  // namespace printplatform

PRINTPLATFORM_API int32_t ExZqEnvByteOrder() { return printplatform::byte_order.load(); }
