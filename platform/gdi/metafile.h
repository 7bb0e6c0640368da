// Enhanced metafiles: a device context that records drawing instead of
// painting it, and the recording, which can be played back into any device
// context, scaled to a rectangle, and saved to and loaded from a file.
//
// A metafile file is a 40-byte header followed by the display list of
// display_list.h (all numbers little-endian):
//   0  "CMTF"              8  frame width, hundredths of a millimetre
//   4  version (1)         12 frame height, hundredths of a millimetre
//   16 width, pixels of the recording device   20 height, pixels
//   24 horizontal resolution, pixels per inch  28 vertical resolution
//   32 number of records   36 reserved (0)
#pragma once

#include <string>
#include <string_view>

#include "platform/gdi/device_context.h"

namespace platform::gdi {

inline constexpr size_t kMetafileHeaderSize = 40;
// The largest metafile file that is loaded (a page with its images).
inline constexpr size_t kMetafileMaxFileSize = size_t(256) << 20;

class Metafile {
 public:
  ~Metafile();
  Metafile(const Metafile&) = delete;
  Metafile& operator=(const Metafile&) = delete;
  // The recorded frame in device pixels of the reference device.
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  // The frame in hundredths of a millimetre.
  int32_t frame_width() const { return frame_width_; }
  int32_t frame_height() const { return frame_height_; }
  int32_t dpi_x() const { return dpi_x_; }
  int32_t dpi_y() const { return dpi_y_; }
  // Draws the recording so that its frame fills `dest` (logical units of
  // `dc`), clipped by dc's clipping region.
  bool play(DeviceContext* dc, const Rect& dest) const;
  // The file: header and display list.
  std::string file_bytes() const;
  // Writes the file; false (errno set) when it cannot be written whole.
  bool save(const std::string& path) const;

 private:
  friend Metafile* close_metafile_context(DeviceContext*);
  friend Metafile* metafile_from_bytes(std::string_view, std::string*, int);
  Metafile(cairo_surface_t* recording, int32_t width, int32_t height, int32_t dpi_x, int32_t dpi_y,
           std::string records, uint32_t record_count);
  cairo_surface_t* recording_;
  int32_t width_;
  int32_t height_;
  int32_t dpi_x_;
  int32_t dpi_y_;
  int32_t frame_width_;
  int32_t frame_height_;
  std::string records_;
  uint32_t record_count_;
};

// A recording device context with the resolution of `reference` and a frame
// of width x height device pixels. Null when the sizes are not positive.
DeviceContext* create_metafile_context(DeviceContext* reference, int32_t width, int32_t height);
// A recording device context whose frame is frame_width x frame_height
// hundredths of a millimetre, kept as given in the recording's header; its
// size in pixels is the frame at the resolution of `reference` (null: a
// 96 dpi screen). Null when the frame is not positive or larger than a
// metafile file may describe.
DeviceContext* create_framed_metafile_context(DeviceContext* reference, int32_t frame_width, int32_t frame_height);
// Ends the recording: the context is destroyed and the recording returned.
Metafile* close_metafile_context(DeviceContext* dc);

// A metafile from the bytes of a file. Null, with the reason in `error`,
// when the header or a record is damaged; nothing of a damaged file is kept.
// `depth` counts the metafiles being loaded around this one (a file may
// hold others, at most kMetafileMaxDepth deep).
inline constexpr int kMetafileMaxDepth = 8;
Metafile* metafile_from_bytes(std::string_view bytes, std::string* error = nullptr, int depth = 0);
// The same from a file; a missing or unreadable file or one larger than
// kMetafileMaxFileSize is refused.
Metafile* load_metafile(const std::string& path, std::string* error = nullptr);

}  // namespace platform::gdi
