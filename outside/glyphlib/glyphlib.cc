// Stand-in of the glyph library of web external characters. Its entry
// GlyphCtlProc draws the character whose Unicode code the request gives in
// the IPA Gothic font, a square cell of the character's height at the
// device's resolution, and writes it as "<name>.PNG" into the request's
// folder. Refusals give 0 with the reason: 1 a request it cannot read (a
// version or kind it does not know, a name that is empty or not a plain
// file name), 2 code 0 (no glyph), 3 a height of no pixel or of more than
// 4,096, 5 a file that cannot be written. For tests, GLYPHLIB_REASON makes
// every request fail with that reason and GLYPHLIB_WARNING adds a warning.
#include <cairo.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "forms/engine/printer/fonts/glyph_request.h"

using formengine::GlyphRequest;

namespace {

constexpr int kMaxPixels = 4096;

bool plain_name(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  const std::string text(name);
  return text.find('/') == std::string::npos && text != "." && text != "..";
}

// The UTF-8 form of a code of the Basic Multilingual Plane or beyond.
std::string utf8(uint32_t code) {
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

int32_t refuse(GlyphRequest* request, uint32_t reason) {
  request->reason = reason;
  return 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t GlyphCtlProc(GlyphRequest* request) {
  if (const char* warning = std::getenv("GLYPHLIB_WARNING")) request->warning = static_cast<uint32_t>(std::atoi(warning));
  if (const char* reason = std::getenv("GLYPHLIB_REASON")) return refuse(request, static_cast<uint32_t>(std::atoi(reason)));
  if (request->version != formengine::kGlyphRequestVersion || request->kind != formengine::kGlyphKindPng ||
      request->font == nullptr || request->folder == nullptr || !plain_name(request->name) || request->code > 0x10FFFF)
    return refuse(request, 1);
  if (request->code == 0) return refuse(request, 2);
  const int64_t pixels = static_cast<int64_t>(request->font->height) * request->font->resolution / 1440;
  if (pixels <= 0 || pixels > kMaxPixels) return refuse(request, 3);
  const int size = static_cast<int>(pixels);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size, size);
  cairo_t* cr = cairo_create(surface);
  const uint8_t* bg = request->font->background;
  cairo_set_source_rgb(cr, bg[0] / 255.0, bg[1] / 255.0, bg[2] / 255.0);
  cairo_paint(cr);
  const uint32_t colour = request->font->colour;
  cairo_set_source_rgb(cr, (colour & 0xFF) / 255.0, (colour >> 8 & 0xFF) / 255.0, (colour >> 16 & 0xFF) / 255.0);
  cairo_select_font_face(cr, "IPAGothic", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  const std::string text = utf8(request->code);
  cairo_text_extents_t extents{};
  cairo_text_extents(cr, text.c_str(), &extents);
  cairo_move_to(cr, (size - extents.x_advance) / 2, size * 0.88);
  cairo_show_text(cr, text.c_str());
  cairo_destroy(cr);
  const std::string file = std::string(request->folder) + "/" + request->name + ".PNG";
  const cairo_status_t written = cairo_surface_write_to_png(surface, file.c_str());
  cairo_surface_destroy(surface);
  return written == CAIRO_STATUS_SUCCESS ? 1 : refuse(request, 5);
}
