/*
 * Paints a picture given as rows of palette characters into one flat array, which starts fully
 * transparent so that unmatched characters need no handling.
 */
#include "platform/ui/gtk/icon_pixels.h"

#include <cstring>

namespace platform::ui::screen {

std::vector<uint32_t> icon_pixels(const IconImage& image) {
  std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * static_cast<size_t>(image.height), 0);
  for (int y = 0; y < image.height && image.rows != nullptr; ++y) {
    const char* row = image.rows[y];
    // A null or short row leaves the rest of its line transparent; characters past the width are
    // ignored.
    size_t length = row != nullptr ? std::strlen(row) : 0;
    for (int x = 0; x < image.width && static_cast<size_t>(x) < length; ++x) {
      for (size_t c = 0; c < image.colours; ++c) {
        if (image.palette[c].key != row[x]) continue;
        pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)] =
            0xFF000000u | (image.palette[c].rgb & 0xFFFFFFu);
        break;
      }
    }
  }
  return pixels;
}

}  // namespace platform::ui::screen
