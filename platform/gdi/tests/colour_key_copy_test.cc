// The colour-key copy: the key colour's pixels leave the page as it was,
// every other pixel is the nearest source pixel, inside the clipping
// region; a metafile context refuses it.
#include <gtest/gtest.h>

#include <memory>

#include "platform/gdi/device_context.h"
#include "platform/gdi/metafile.h"

namespace platform::gdi {
namespace {

struct Deleter {
  void operator()(DeviceContext* dc) const { DeviceContext::destroy(dc); }
};
using Dc = std::unique_ptr<DeviceContext, Deleter>;

constexpr Color kKey = rgb(0, 255, 0);
constexpr Color kPage = rgb(200, 10, 10);

TEST(ColourKeyCopy, KeyPixelsKeepThePageOthersAreStretched) {
  // 2 x 2 source: key, blue / black, key.
  const uint32_t pixels[4] = {0x00FF00, 0x0000FF, 0x000000, 0x00FF00};
  struct Case {
    const char* what;
    Rect clip;  // empty: none
  } cases[] = {{"no clipping", {}}, {"clipped", {3, 0, 12, 5}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dc page(DeviceContext::create_image(12, 8));
    Dc memory(DeviceContext::create_memory(page.get()));
    Bitmap* bitmap = create_bitmap(2, 2, 32, pixels);
    Object* initial = memory->select(bitmap);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 12; ++x) page->set_pixel({x, y}, kPage);
    Region* clip = c.clip.right > 0 ? new Region(c.clip) : nullptr;
    if (clip != nullptr) page->select_clip_region(clip);
    ASSERT_TRUE(page->transparent_blt({2, 2, 10, 6}, memory.get(), {0, 0, 2, 2}, kKey));
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 12; ++x) {
        Color want = kPage;
        const bool inside = x >= 2 && x < 10 && y >= 2 && y < 6 && (clip == nullptr || clip->contains({x, y}));
        if (inside) {
          const Color source = bitmap->pixel((x - 2) / 4, (y - 2) / 2);
          if (source != kKey) want = source;
        }
        ASSERT_EQ(page->pixel({x, y}), want) << "at " << x << "," << y;
      }
    memory->select(initial);
    delete_object(bitmap);
    delete clip;
  }
}

TEST(ColourKeyCopy, TheEntryFormDrawsAndAMetafileRefuses) {
  const uint32_t pixels[1] = {0x0000FF};  // blue, as 32-bit rows hold it
  Dc page(DeviceContext::create_image(4, 4));
  Dc memory(DeviceContext::create_memory(page.get()));
  Bitmap* bitmap = create_bitmap(1, 1, 32, pixels);
  Object* initial = memory->select(bitmap);
  // The key given as the system gives colours: red in the low byte, so
  // 0xFF0000 is blue and 0x0000FF red.
  EXPECT_EQ(TransparentBlt(page.get(), 0, 0, 2, 2, memory.get(), 0, 0, 1, 1, 0x00FF0000), 1);
  EXPECT_EQ(page->pixel({0, 0}), kWhite);
  EXPECT_EQ(TransparentBlt(page.get(), 0, 0, 2, 2, memory.get(), 0, 0, 1, 1, 0x000000FF), 1);
  EXPECT_EQ(page->pixel({1, 1}), rgb(0, 0, 255));
  EXPECT_EQ(page->pixel({2, 2}), kWhite);
  DeviceContext* recording = create_metafile_context(page.get(), 4, 4);
  ASSERT_NE(recording, nullptr);
  EXPECT_EQ(TransparentBlt(recording, 0, 0, 2, 2, memory.get(), 0, 0, 1, 1, 0), 0);
  delete close_metafile_context(recording);
  memory->select(initial);
  delete_object(bitmap);
}

}  // namespace
}  // namespace platform::gdi
