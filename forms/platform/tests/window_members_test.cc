// Window members on the platform's windows: the layer's own owner-window
// class, a class of the caller's, showing, messages and destruction.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "forms/platform/api_members.h"
#include "platform/ui/windows/window.h"
#include "testing/scoped_env.h"

namespace {

int dispatched = 0;

intptr_t counting_procedure(platform::ui::WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  if (message == platform::ui::kUserMessage) ++dispatched;
  return platform::ui::default_window_procedure(window, message, first, second);
}

TEST(WindowMembers, OwnerWindowOfTheLayersClass) {
  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&ExZqModOpen), &info), 0);
  uint32_t error = 99;
  void* owner = ExApi_CreateWindow("PrintDlgEx-Window", "", 0, 0, 0, 0, 0, nullptr, nullptr, info.dli_fbase, nullptr,
                                   &error);
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(error, 0u);
  EXPECT_EQ(ExApi_DestroyWindow(owner, &error), 1);
}

TEST(WindowMembers, ClassWindowMessagesAndDestruction) {
  static const int instance = 0;
  WndClassA window_class{};
  window_class.procedure = counting_procedure;
  window_class.instance = &instance;
  window_class.class_name = "FormsStatus";
  uint32_t error = 99;
  ASSERT_NE(ExApi_RegisterClass(&window_class, &error) & 0xFFFF, 0u);
  EXPECT_EQ(ExApi_RegisterClass(&window_class, &error), 0u);  // once per instance
  EXPECT_EQ(error, 1410u);

  // The title in the ANSI code page (Shift-JIS here).
  testing_support::ScopedEnv japanese("COBPLAT_ANSI_CODEPAGE", "932");
  void* window = ExApi_CreateWindowEx(0, "FormsStatus", "\x88\xf3\x8d\xfc", 0, 0, 0, 100, 50, nullptr, nullptr,
                                      &instance, nullptr, &error);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(platform::ui::window_title(static_cast<platform::ui::WindowHandle>(window)), u"\u5370\u5237");
  EXPECT_EQ(ExApi_IsWindow(window, &error), 1);
  EXPECT_EQ(ExApi_ShowWindow(window, platform::ui::kShowNormal, &error), 0);
  EXPECT_EQ(ExApi_ShowWindow(window, platform::ui::kHide, &error), 1);

  platform::ui::post_message(static_cast<platform::ui::WindowHandle>(window), platform::ui::kUserMessage, 1, 2);
  platform::ui::Message message{};
  ASSERT_EQ(ExApi_PeekMessage(&message, nullptr, 0, 0, 1, &error), 1);
  EXPECT_EQ(message.message, platform::ui::kUserMessage);
  EXPECT_EQ(ExApi_TranslateMessage(&message, &error), 0);
  dispatched = 0;
  ExApi_DispatchMessage(&message, &error);
  EXPECT_EQ(dispatched, 1);

  EXPECT_EQ(ExApi_DestroyWindow(window, &error), 1);
  EXPECT_EQ(ExApi_IsWindow(window, &error), 0);
  EXPECT_EQ(ExApi_DestroyWindow(window, &error), 0);
  EXPECT_EQ(error, 1400u);
  EXPECT_EQ(ExApi_CreateWindow("NoSuchClass", "", 0, 0, 0, 0, 0, nullptr, nullptr, &instance, nullptr, &error),
            nullptr);
  EXPECT_EQ(error, 1411u);
  EXPECT_EQ(ExApi_UnregisterClass("FormsStatus", &instance, &error), 1);
}

}  // namespace
