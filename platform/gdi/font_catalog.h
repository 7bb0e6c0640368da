// The fonts a device offers, for callers that choose faces and sizes by name
// the way a printer driver lists them.
//
// A printer context offers its raster device fonts (its platform settings
// name them with their heights) and every installed scalable font:
// fontconfig's families, and the aliases of the project's font
// configuration (cobrt-fonts.conf beside this library, or the file the
// setting COBPLAT_FONT_CONFIG names) whose preferred family is installed.
// A face that covers Japanese is also offered as "@" and its name: the same
// font drawn in vertical writing. Face names are UTF-8.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/gdi/objects.h"

namespace platform::gdi {

class DeviceContext;

// Font types of an enumerated font (bits).
inline constexpr uint32_t kRasterFontType = 0x0001;
inline constexpr uint32_t kDeviceFontType = 0x0002;
inline constexpr uint32_t kOutlineFontType = 0x0004;  // scalable

struct EnumeratedFont {
  Font::Description description;        // height: the cell height in device pixels
  uint32_t type = 0;
};

// Answers true to go on, false to stop.
using FontVisitor = std::function<bool(const EnumeratedFont&)>;

// Without a face: one entry per face. With a face: that face's sizes, one
// entry per height of a raster face, one entry for a scalable face; nothing
// when the device has no such face. Returns false when the visitor stopped.
bool enumerate_fonts(const DeviceContext& dc, const std::string* face, const FontVisitor& visit);

// The file of the installed font a face name resolves to through the
// project's font configuration; empty when none does.
std::string font_file_of(std::string_view face);

// Makes the project's font configuration the process's current one now,
// if it is not yet. Changing the current configuration frees the one other
// threads may be drawing text with, so a program that starts such a thread
// (the screen's toolkit) calls this first.
void use_font_configuration();

}  // namespace platform::gdi
