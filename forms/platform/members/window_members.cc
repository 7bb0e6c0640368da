// Window members: the default procedure, classes, icons, cursors and the
// layer's own strings, on the platform's windows.
#include <cstring>
#include <string>

#include "forms/platform/ansi_text.h"
#include "forms/platform/api_members.h"
#include "forms/platform/call_rule.h"
#include "forms/platform/error_numbers.h"
#include "forms/platform/library_attach.h"
#include "forms/platform/url_access_table.h"

using namespace printplatform;

namespace {

constexpr uintptr_t kSystemResource = 32512;  // IDI_APPLICATION, IDC_ARROW

// The system's application icon and arrow cursor, the only ones loaded by
// number without a module.
void* system_resource(const void* instance, const char* name, void* token) {
  if (instance == nullptr && reinterpret_cast<uintptr_t>(name) == kSystemResource) return token;
  set_call_error(kErrorResourceNotFound);
  return nullptr;
}

}  // namespace

PRINTPLATFORM_API intptr_t ExApi_DefWindowProc(void* window, uint32_t message, uintptr_t first, intptr_t second,
                                               uint32_t* error) {
  return wrapped_call(unlocked("ExApi_DefWindowProc"), error, [&] {
    return platform::ui::default_window_procedure(static_cast<platform::ui::WindowHandle>(window), message, first,
                                                  second);
  });
}

PRINTPLATFORM_API uint32_t ExApi_RegisterClass(const WndClassA* window_class, uint32_t* error) {
  return wrapped_call(always("ExApi_RegisterClass", FailureTest::kAtom), error, [&]() -> uint32_t {
    platform::ui::WindowClass entry;
    entry.name = from_ansi(window_class->class_name);
    entry.procedure = window_class->procedure;
    entry.class_extra = window_class->class_extra;
    entry.window_extra = window_class->window_extra;
    entry.instance = window_class->instance;
    if (!platform::ui::register_class(entry)) {
      set_call_error(platform::ui::class_registered(entry.name, entry.instance) ? kErrorClassAlreadyExists
                                                                                 : kErrorInvalidParameter);
      return 0;
    }
    // The atom: a number of the class's own, never 0 in its low 16 bits.
    static uint32_t next_atom = 0xC000;
    return next_atom < 0xFFFF ? next_atom++ : 0xC000;
  });
}

PRINTPLATFORM_API int32_t ExApi_UnregisterClass(const char* name, const void* instance, uint32_t* error) {
  return wrapped_call(always("ExApi_UnregisterClass"), error, [&]() -> int32_t {
    if (platform::ui::unregister_class(from_ansi(name), instance)) return 1;
    set_call_error(kErrorClassDoesNotExist);
    return 0;
  });
}

PRINTPLATFORM_API void* ExApi_LoadIcon(const void* instance, const char* name, uint32_t* error) {
  static platform::ui::Icon application_icon;
  return wrapped_call(always("ExApi_LoadIcon", FailureTest::kZero), error,
                      [&] { return system_resource(instance, name, &application_icon); });
}

PRINTPLATFORM_API void* ExApi_LoadCursor(const void* instance, const char* name, uint32_t* error) {
  static int arrow_cursor = 0;
  return wrapped_call(always("ExApi_LoadCursor", FailureTest::kZero), error,
                      [&] { return system_resource(instance, name, &arrow_cursor); });
}

// Strings of this layer's own resources; other modules hold none here.
PRINTPLATFORM_API int32_t ExApi_LoadString(const void* instance, uint32_t id, char* buffer, int32_t size,
                                           uint32_t* error) {
  return wrapped_call(unlocked("ExApi_LoadString"), error, [&]() -> int32_t {
    const char* text = instance == module_instance() ? layer_string(id) : nullptr;
    if (text == nullptr || size <= 0) {
      if (size > 0) buffer[0] = '\0';
      set_call_error(kErrorResourceNotFound);
      return 0;
    }
    const int32_t length = std::min<int32_t>(static_cast<int32_t>(std::strlen(text)), size - 1);
    std::memcpy(buffer, text, static_cast<size_t>(length));
    buffer[length] = '\0';
    return length;
  });
}
