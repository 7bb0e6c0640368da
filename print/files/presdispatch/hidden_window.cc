#include "print/files/presdispatch/hidden_window.h"

#include <cstdio>
#include <string>

#include "platform/os/processes/process.h"
#include "platform/os/errors/windows_error.h"
#include "platform/ui/windows/window.h"

namespace presdispatch {
namespace {

namespace ui = platform::ui;

constexpr uint32_t kOverlappedWindow = 0x00CF0000;
constexpr uint32_t kMaximize = 0x01000000;
constexpr uint32_t kClipChildren = 0x02000000;
constexpr uint32_t kClassAlreadyExists = 1410;
constexpr uint32_t kWindowCreationFailed = 1407;
constexpr int kWindowExtraBytes = 4;

// "CBRL", then the control area's address (all of it: a 64-bit address does
// not fit the 8 digits of the others), the thread id and the process id.
std::u16string class_name(const PSCA* psca) {
  char text[48];
  std::snprintf(text, sizeof text, "CBRL%016llx%08x%08x",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(psca)), platform::os::thread_id(),
                platform::os::process_id());
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

}  // namespace

int32_t create_hidden_window(PSCA* psca, ZelvWindowProcedure procedure) {
  std::u16string name = class_name(psca);
  ui::WindowClass window_class;
  window_class.name = name;
  window_class.procedure = reinterpret_cast<ui::WindowProcedure>(procedure);
  window_class.window_extra = kWindowExtraBytes;
  window_class.instance = psca->program_module;
  window_class.icon.system_application = false;
  if (!ui::register_class(window_class)) return fail_with_system_error(psca, kErrorWindowClass, kClassAlreadyExists);
  ui::WindowHandle window = ui::create_window(name, u"QRV85RTS_ZWD_DSP", kOverlappedWindow | kMaximize | kClipChildren,
                                              psca->program_module);
  if (window == nullptr) {
    ui::unregister_class(name, psca->program_module);
    return fail_with_system_error(psca, kErrorWindow, kWindowCreationFailed);
  }
  ui::show_window(window, ui::kHide);
  psca->window = window;
  return 0;
}

void destroy_hidden_window(PSCA* psca) {
  auto* window = static_cast<ui::WindowHandle>(psca->window);
  if (window == nullptr || !ui::destroy_window(window)) return;
  psca->window = nullptr;
  ui::unregister_class(class_name(psca), psca->program_module);
}

}  // namespace presdispatch
