// A program that shows a window on the desktop and then prints what the
// run-time's code gets from the C library for numbers and letters, and the
// message language the toolkit's own dialogs speak:
//   <0.5 written> <"1.5" read> <'i' upper case> <LC_MESSAGES>
#include <locale.h>

#include <cstdio>

#include "platform/ui/windows/window.h"
#include "testing/user_locales.h"

namespace {

using namespace platform::ui;

intptr_t plain_window(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  return default_window_procedure(window, message, first, second);
}

}  // namespace

int main() {
  static const char instance = 0;
  register_class(WindowClass{u"locale", &plain_window, 0, 0, &instance, {}});
  WindowHandle window = create_window(u"locale", u"Locale window", kStyleCaption, &instance);
  show_window(window, kShowNormal);
  std::printf("%s %s\n", testing_support::numbers_and_letters().c_str(), setlocale(LC_MESSAGES, nullptr));
  destroy_window(window);
  return 0;
}
