// The display list of a metafile: every call made on a recording device
// context, in order, as little-endian records that a metafile file keeps and
// that play back into any device context by making the same calls again.
//
// A record is a 16-bit type, 16 reserved bits (0), a 32-bit length and that
// many bytes of arguments (32-bit integers unless noted). The layout of each
// record is given with its type below; docs/architecture/gdi.md describes the
// file around the records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/gdi/objects.h"
#include "platform/gdi/types.h"

namespace platform::gdi {

class DeviceContext;
class Metafile;

enum class RecordType : uint16_t {
  kMapMode = 1,          // mode
  kWindowOrigin = 2,     // x, y
  kViewportOrigin = 3,   // x, y
  kWindowExtent = 4,     // cx, cy
  kViewportExtent = 5,   // cx, cy
  kSelectPen = 6,        // style (0 solid, 1 null), width, colour
  kSelectBrush = 7,      // style (0 solid, 1 null), colour
  kSelectFont = 8,       // height, escapement, weight, width, orientation; 8 bytes: italic,
                         // underline, strike-out, character set, output precision, clip
                         // precision, quality, pitch and family; face length, face (UTF-8)
  kTextColor = 9,        // colour
  kBackgroundColor = 10, // colour
  kBackgroundMode = 11,  // 1 opaque, 0 transparent
  kTextAlign = 12,       // flags
  kClipRegion = 13,      // operation (0 and, 1 or, 2 xor, 3 diff, 4 copy), 1 region / 0 none,
                         // rectangle count, rectangles (left, top, right, bottom; device pixels)
  kSave = 14,            // nothing
  kRestore = 15,         // which
  kMoveTo = 16,          // x, y
  kLineTo = 17,          // x, y
  kFillRects = 18,       // brush style (0 solid, 1 null, 2 pattern), brush colour, for a
                         // pattern its four values as in kSelectPatternBrush, count, rectangles
  kRectangle = 19,       // left, top, right, bottom
  kEllipse = 20,         // left, top, right, bottom
  kPolygon = 21,         // count, points (x, y)
  kPolyline = 22,        // count, points
  kTextOut = 23,         // x, y, length, text (UTF-8)
  kTextOutSpaced = 24,   // x, y, count, count UTF-16 units (16 bits each), count advances
  kSetPixel = 25,        // x, y, colour
  kStretchBlt = 26,      // destination rectangle, source rectangle within the pixels, width,
                         // height, width x height pixels (32 bits, 0x00RRGGBB, rows top down)
  kPlayMetafile = 27,    // destination rectangle, length, a whole metafile file
  kSelectExtPen = 28,    // width, colour, cap (0 flat, 1 square, 2 round), join (0 miter,
                         // 1 bevel, 2 round), dash count (at most 16), dashes (device pixels)
  kSelectPatternBrush = 29,  // tile width, tile height (1 to 8), ink bits 0-31, 32-63
  kArc = 30,             // box (left, top, right, bottom), start x, y, end x, y
};

// Appends records; a recording device context owns one.
class DisplayList {
 public:
  void map_mode(MapMode mode);
  void point(RecordType type, Point p);
  void extent(RecordType type, Extent e);
  void value(RecordType type, uint32_t v);
  void pen(const Pen& pen);
  void brush(const Brush& brush);
  void font(const Font::Description& font);
  void clip_region(const Region* region, RegionOp op);
  void save() { begin(RecordType::kSave); }
  void restore(int which) { value(RecordType::kRestore, static_cast<uint32_t>(which)); }
  void fill_rects(const Rect* rects, int count, const Brush& brush);
  void rect(RecordType type, const Rect& r);
  void arc(const Rect& box, Point start, Point stop);
  void points(RecordType type, const Point* points, int count);
  void text_out(Point p, std::string_view utf8);
  void text_out_spaced(Point p, std::u16string_view text, const int32_t* advances);
  void set_pixel(Point p, Color c);
  // The source's pixels of `device_src` (its device pixels) are kept, so the
  // record no longer needs the source context.
  // False, recording nothing, when the source box's pixels could not be
  // kept: more than a metafile file may hold, or more than cairo can make.
  bool stretch_blt(const Rect& dest, DeviceContext* source, const Rect& device_src);
  void play_metafile(const Metafile& metafile, const Rect& dest);

  const std::string& bytes() const { return bytes_; }
  uint32_t count() const { return count_; }

 private:
  void begin(RecordType type);
  void finish();  // sets the open record's length
  void put(uint32_t v);
  void put_rect(const Rect& r);
  void put_pattern(const Brush& brush);
  std::string bytes_;
  uint32_t count_ = 0;
  size_t open_ = 0;  // where the open record starts
};

// The pens, brushes and fonts a playback made. Each is deleted once no
// longer selected; the rest when this ends, which must come after the
// context they are selected into is destroyed.
class PlaybackObjects {
 public:
  PlaybackObjects() = default;
  PlaybackObjects(const PlaybackObjects&) = delete;
  PlaybackObjects& operator=(const PlaybackObjects&) = delete;
  ~PlaybackObjects();
  // Selects an object made for the playback into `dc`; false for null.
  bool select(DeviceContext* dc, Object* object);

 private:
  std::unordered_set<Object*> made_;
};

// Makes the calls of `count` records again on `dc`. False, with a reason,
// at the first record that is damaged (unknown type, a length that does not
// match its arguments, a value out of range); records before it are played.
// `depth` counts metafiles played inside metafiles.
bool play_display_list(std::string_view records, uint32_t count, DeviceContext* dc, PlaybackObjects& objects,
                       int depth, std::string* error);

}  // namespace platform::gdi
