#include "platform/ui/gtk/shown_icon.h"

#include <cstring>

namespace platform::ui::screen {

std::vector<uint32_t> icon_pixels(const IconImage& image) {
  std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * static_cast<size_t>(image.height), 0);
  for (int y = 0; y < image.height && image.rows != nullptr; ++y) {
    const char* row = image.rows[y];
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

bool show_icon(GtkWindow* window, const IconImage& image) {
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
  if (surface == nullptr || !GDK_IS_TOPLEVEL(surface) || image.width <= 0 || image.height <= 0) return false;
  std::vector<uint32_t> pixels = icon_pixels(image);
  // 0xAARRGGBB words lie in memory as B, G, R, A on this little-endian machine.
  GBytes* bytes = g_bytes_new(pixels.data(), pixels.size() * sizeof(uint32_t));
  GdkTexture* texture = gdk_memory_texture_new(image.width, image.height, GDK_MEMORY_B8G8R8A8, bytes,
                                               static_cast<gsize>(image.width) * sizeof(uint32_t));
  g_bytes_unref(bytes);
  GList* icons = g_list_append(nullptr, texture);
  gdk_toplevel_set_icon_list(GDK_TOPLEVEL(surface), icons);
  g_list_free(icons);
  g_object_unref(texture);
  return true;
}

}  // namespace platform::ui::screen
