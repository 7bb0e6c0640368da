// Window members on the platform's windows: the layer's own owner-window
// class, a class of the caller's, showing, messages and destruction.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "forms/platform/api_members.h"
#include "platform/ui/windows/window.h"
#include "platform/ui/windows/window_pixels.h"
#include "testing/scoped_env.h"

namespace {

int dispatched = 0;

// Only kUserMessage is counted, and every message still goes to the default procedure, so
// creation, showing and destruction keep their usual handling.
intptr_t counting_procedure(platform::ui::WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  if (message == platform::ui::kUserMessage) ++dispatched;
  return platform::ui::default_window_procedure(window, message, first, second);
}

TEST(WindowMembers, OwnerWindowOfTheLayersClass) {
  Dl_info info{};
  // dladdr returns 0 on failure; on success dli_fbase is the load address of the module holding
  // ExZqModOpen, which serves as the instance that owns the class.
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&ExZqModOpen), &info), 0);
  // Starting at 99 shows that a later 0 was written by the call and was not simply left there.
  uint32_t error = 99;
  void* owner = ExApi_CreateWindow("PrintDlgEx-Window", "", 0, 0, 0, 0, 0, nullptr, nullptr, info.dli_fbase, nullptr,
                                   &error);
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(error, 0u);
  EXPECT_EQ(ExApi_DestroyWindow(owner, &error), 1);
}

// What is drawn on a window's context becomes its picture when released,
// and the next context starts from that picture.
TEST(WindowMembers, DrawingOnAWindowAddsToItsPicture) {
  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&ExZqModOpen), &info), 0);
  uint32_t error = 99;
  void* window = ExApi_CreateWindow("PrintDlgEx-Window", "", 0, 0, 0, 200, 100, nullptr, nullptr, info.dli_fbase,
                                    nullptr, &error);
  ASSERT_NE(window, nullptr);
  auto* handle = static_cast<platform::ui::WindowHandle>(window);
  ASSERT_EQ(ExApi_SetWindowPos(window, nullptr, 0, 0, 200, 100, 0, &error), 1);
  void* black = ExApi_GetStockObject(4, &error);  // BLACK_BRUSH
  void* pen = ExApi_GetStockObject(8, &error);    // NULL_PEN
  const platform::ui::Rect boxes[] = {{0, 0, 4, 4}, {6, 0, 10, 4}};
  // Each box gets a context of its own, so the brush and pen are selected anew and the second box
  // can only join the first through the window's kept picture.
  for (const platform::ui::Rect& box : boxes) {
    void* dc = ExApi_GetDC(window, &error);
    ASSERT_NE(dc, nullptr);
    ExApi_SelectObject(dc, black, &error);
    ExApi_SelectObject(dc, pen, &error);
    // With the null pen, Rectangle fills one pixel less at the right and bottom, hence the + 1:
    // box {6, 0, 10, 4} is passed as 6, 0, 11, 5 and fills columns 6 to 9.
    EXPECT_EQ(ExApi_Rectangle(dc, box.left, box.top, box.right + 1, box.bottom + 1, &error), 1);
    EXPECT_EQ(ExApi_ReleaseDC(window, dc, &error), 1);
  }
  auto picture = platform::ui::window_pixels(handle);
  ASSERT_NE(picture, nullptr);
  ASSERT_GE(picture->width, 10);
  ASSERT_GE(picture->height, 4);
  // Pixels lie row by row, so at(7, 1) reads index width + 7; the mask drops the top byte and
  // leaves the 24 colour bits.
  auto at = [&](int x, int y) { return picture->pixels[static_cast<size_t>(y * picture->width + x)] & 0xFFFFFFu; };
  EXPECT_EQ(at(1, 1), 0u);          // the first box is kept
  EXPECT_EQ(at(7, 1), 0u);          // the second is added
  EXPECT_EQ(at(5, 1), 0xFFFFFFu);  // between them nothing was drawn
  EXPECT_EQ(ExApi_DestroyWindow(window, &error), 1);
}

TEST(WindowMembers, ClassWindowMessagesAndDestruction) {
  // Only the address matters: it acts as the instance, and registration, creation and removal must
  // all pass the same one.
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
  // The bytes 88 F3 and 8D FC are two double-byte characters, U+5370 and U+5237, so a byte-wise
  // conversion would give four characters, not two.
  void* window = ExApi_CreateWindowEx(0, "FormsStatus", "\x88\xf3\x8d\xfc", 0, 0, 0, 100, 50, nullptr, nullptr,
                                      &instance, nullptr, &error);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(platform::ui::window_title(static_cast<platform::ui::WindowHandle>(window)), u"\u5370\u5237");
  EXPECT_EQ(ExApi_IsWindow(window, &error), 1);
  // The result is the earlier visibility, not success: 0 for the window created hidden, then 1
  // once it has been shown.
  EXPECT_EQ(ExApi_ShowWindow(window, platform::ui::kShowNormal, &error), 0);
  EXPECT_EQ(ExApi_ShowWindow(window, platform::ui::kHide, &error), 1);

  platform::ui::post_message(static_cast<platform::ui::WindowHandle>(window), platform::ui::kUserMessage, 1, 2);
  platform::ui::Message message{};
  // The 1 removes the message from the queue as it is read.
  ASSERT_EQ(ExApi_PeekMessage(&message, nullptr, 0, 0, 1, &error), 1);
  EXPECT_EQ(message.message, platform::ui::kUserMessage);
  EXPECT_EQ(ExApi_TranslateMessage(&message, &error), 0);
  // Reset right before the dispatch, so the count of 1 comes from this call alone.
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
  // The class goes last because Windows rules refuse to unregister a class that still has windows.
  EXPECT_EQ(ExApi_UnregisterClass("FormsStatus", &instance, &error), 1);
}

}  // namespace
