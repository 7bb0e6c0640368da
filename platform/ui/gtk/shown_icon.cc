/*
 * Turns the icon's pixels into a texture and sets it as the only icon of the window's toplevel
 * surface. Without such a surface, or with an empty picture, it changes nothing.
 */
#include "platform/ui/gtk/shown_icon.h"

namespace platform::ui::screen {

bool show_icon(GtkWindow* window, const IconImage& image) {
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
  if (surface == nullptr || !GDK_IS_TOPLEVEL(surface) || image.width <= 0 || image.height <= 0) return false;
  std::vector<uint32_t> pixels = icon_pixels(image);
  // 0xAARRGGBB words lie in memory as B, G, R, A on this little-endian machine.
  GBytes* bytes = g_bytes_new(pixels.data(), pixels.size() * sizeof(uint32_t));
  // The last argument is the bytes per row, without padding: 32 pixels take 128.
  GdkTexture* texture = gdk_memory_texture_new(image.width, image.height, GDK_MEMORY_B8G8R8A8, bytes,
                                               static_cast<gsize>(image.width) * sizeof(uint32_t));
  g_bytes_unref(bytes);
  GList* icons = g_list_append(nullptr, texture);
  gdk_toplevel_set_icon_list(GDK_TOPLEVEL(surface), icons);
  // Frees only the list's nodes; the texture's reference is dropped separately.
  g_list_free(icons);
  g_object_unref(texture);
  return true;
}

}  // namespace platform::ui::screen
