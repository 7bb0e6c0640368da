// Keys the desktop hands the window layer reach the window's thread as the
// person pressed them: each key is taken with the modifier keys held when
// it was pressed, however many later keys came in before the thread took
// it (on a loaded machine the desktop hands on several at once).
#include "platform/ui/gtk/user_input.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/menus/accelerators.h"
#include "platform/ui/windows/input_messages.h"
#include "platform/ui/windows/window.h"

namespace platform::ui {
namespace {

std::vector<uintptr_t> commands, keys;

intptr_t keyed_window(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  if (message == kCommandMessage) commands.push_back(first & 0xFFFF);
  if (message == kKeyDownMessage) keys.push_back(first);
  return default_window_procedure(window, message, first, second);
}

const char kInstance = 0;

// Ctrl+Down and then Right, both handed on before the window's thread runs
// its loop again: Ctrl+Down is the window's accelerator, Right a plain key
// (before, the thread's keyboard state was set as each key was handed on,
// so the Right set it back before Ctrl+Down was taken, and Ctrl+Down went
// to the window as a plain Down).
TEST(UserInput, EachKeyIsTakenWithTheModifiersItWasPressedWith) {
  ASSERT_TRUE(register_class(WindowClass{u"keyed", &keyed_window, 0, 0, &kInstance, {}}));
  WindowHandle window = create_window(u"keyed", u"Keys", 0, &kInstance);
  ASSERT_NE(window, nullptr);
  const AcceleratorTable table{{kKeyDown, kModifierControl, 41}};
  set_keyboard_modifiers(0);
  screen::deliver_key(window, kKeyDown, kModifierControl);
  screen::deliver_key(window, kKeyRight, 0);
  while (auto message = peek_message()) {
    if (!translate_accelerator(window, table, *message)) dispatch_message(*message);
  }
  EXPECT_EQ(commands, std::vector<uintptr_t>{41});
  EXPECT_EQ(keys, std::vector<uintptr_t>{kKeyRight});
  destroy_window(window);
}

}  // namespace
}  // namespace platform::ui
