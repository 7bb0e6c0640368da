// Media of the Windows printer device: the media record a load hands back,
// the kinds and their file extensions, the placement of a picture in a
// form's rectangle, and the checks of bitmap and metafile heads read from
// a file before anything of them is used.
#pragma once

#include <cstddef>
#include <cstdint>

#include "forms/engine/printer/device/printer_device.h"

namespace formengine {

// Media kinds.
inline constexpr uint16_t kMediaMetafile = 0;
inline constexpr uint16_t kMediaTiff = 6;
inline constexpr uint16_t kMediaBitmap = 10;
inline constexpr uint16_t kMediaConverted = 12;
inline constexpr uint16_t kMediaEnhanced = 13;
inline constexpr uint16_t kMediaWindowsMetafile = 14;
inline constexpr uint16_t kMediaPng = 15;
inline constexpr uint16_t kMediaGif = 16;
inline constexpr uint16_t kMediaByExtension = 0x8000;
inline constexpr uint16_t kMediaUnknown = 0xFFFF;

// Placement flags.
inline constexpr uint32_t kPlaceKeepAspect = 0x1;
inline constexpr uint32_t kPlaceCentre = 0x2;
inline constexpr uint32_t kPlaceOwnSize = 0x4;
inline constexpr uint32_t kPlaceOwnResolution = 0x10;
inline constexpr uint32_t kPlaceOpaque = 0x20;
inline constexpr uint32_t kPlaceDeviceResolution = 0x40;
inline constexpr uint32_t kPlaceInclusive = 0x100;
inline constexpr uint32_t kPlaceResize = 0x200;

inline constexpr uint32_t kMediaNameBuffer = 1041;

// One loaded medium, handed to the caller as its handle.
struct MediaRecord {
  uint16_t kind;
  void* picture;               // the enhanced metafile, or the bitmap file's bytes
  int32_t width;               // pixels; 0 unknown
  int32_t height;
  uint8_t metafile_form;       // 2 enhanced
  MemHandle file_memory;
  uint8_t* file;               // the bitmap file's bytes
  uint32_t file_size;
  int32_t x_resolution;        // dots per inch; 0 unknown
  int32_t y_resolution;
  MemHandle info_memory;       // the bitmap's header in its 40-byte form, with its colours
  uint8_t* info;
  uint32_t bits_offset;        // its pixel rows in the file
  uint8_t flag;
  MemHandle allocation;
  char name[kMediaNameBuffer];
};

// The kind of a file name's extension (letters in either case), or
// kMediaUnknown.
uint16_t kind_of_extension(const char* name);
// The picture, the file's bytes and the record given back.
void release_media(WinDevtbl* dev, MediaRecord* media);
// The image conversion library given back (the device close).
void unload_conversion_library(WinDevtbl* dev);
// The picture conversion program run on `picture`, writing the bitmap
// file `bitmap`; false with the error set when it cannot start or fails.
bool run_picture_program(ZqErrCtx* ctx, WinDevtbl* dev, const char* picture, const char* bitmap);

// What a bitmap file holds, checked against its size: the header's width,
// height and bit count, the colour table, plain rows only, and the rows
// inside the file. Resolutions in pixels per metre (0 for 12-byte
// headers).
struct BitmapFacts {
  int32_t width;
  int32_t height;              // below 0: rows top-down
  uint16_t bit_count;
  uint32_t header_size;
  uint32_t colours;            // entries of the colour table
  uint32_t bits_offset;
  int32_t x_per_metre;
  int32_t y_per_metre;
};
// 0, or the detail of the refusal: 0x02A7 an unknown header size, 0x02A8
// anything else that does not fit the file.
uint16_t check_bitmap(const uint8_t* file, size_t size, BitmapFacts& out);

// The head of a metafile file: a placeable Windows metafile (its bounding
// box and units per inch), a plain Windows metafile, or neither.
enum class MetafileHead { kPlaceable, kWindows, kOther };
struct PlaceableBox {
  int32_t width;
  int32_t height;
  int32_t units_per_inch;
};
// Which head `head` starts with; for a placeable one its box (0 x 0 when empty) and units per inch in `box`.
MetafileHead metafile_head(const uint8_t* head, size_t size, PlaceableBox& box);

// A rectangle: left, top, right, bottom.
struct MediaRect {
  int32_t left, top, right, bottom;
};

// One medium repeated on every page: its rectangle (1/7200 inch), kind,
// placement flags and file.
struct FixedMedium {
  MediaRect area;
  uint16_t kind;
  uint32_t flags;
  char name[kMediaNameBuffer];
};
// The session's list of fixed media (the caller's array).
struct FixedMediaList {
  uint32_t count;
  const FixedMedium* entries;
};
// The destination and source rectangles of a picture of w x h twips in a
// rectangle, by the placement flags.
void place_picture(int32_t w, int32_t h, const MediaRect& area, uint32_t flags, MediaRect& destination,
                   MediaRect& source);
// A placed bitmap's rows drawn on the page: `destination` in device
// pixels (the draw context in pixels, clipped to it), `source` in picture
// pixels; false with the error set.
bool put_bitmap(ZqErrCtx* ctx, const Ditbl* ditbl, WinDevtbl* dev, const MediaRecord& m, const MediaRect& destination,
                const MediaRect& source, uint32_t flags);
// A picture's size in twips from its pixels and resolution (rounded up
// for metafiles, truncated for bitmaps).
int32_t picture_twips(int32_t pixels, int32_t resolution, bool round_up);

}  // namespace formengine

using formengine::MediaRecord;
using formengine::MediaRect;

extern "C" {
// Loads medium `name` of `kind` (or by its extension) into a new record, its kind in `kind_out`; null failed.
MediaRecord* zqfmd021_vdget(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const char* name, uint16_t kind,
                            uint16_t* kind_out, uint8_t flag);
// Draws the loaded medium into `area` (1/7200 inch) by the placement flags, each kind its own way; 0 or -1.
int32_t zqfmd025_vdwrt(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, MediaRecord* media, const MediaRect* area,
                       uint32_t flags);
// Releases a loaded medium: its picture, its file's bytes and the record; 0.
int32_t zqfmd027_vddel(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, MediaRecord* media);
// Ends media use: a medium left loaded released, the object library unloaded and its block freed; 0.
int32_t zqfmd029_vdend(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
// Loads, draws and releases each fixed medium of `list` until one fails, then empties the list; 0 or -1.
int32_t zqfmd403_vdfxwrite(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, formengine::FixedMediaList* list);
// 1 when the background pattern was drawn or is skipped, 0 when it fails.
int32_t zqfmd037_bkptn(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const char* name, uint8_t flag);
// The session's media output mode by its form's media kind (letters in
// either case) and its printer-command overlay setting; the mode is the
// overlay output mode of the device (`DeviceState::overlay_mode`).
uint8_t zqfwr_SetMediaMode(Ditbl* ditbl, const char* kind, uint8_t overlay_commands);
// Draws item `value32` of object file `name` (kind `value`) in `area` through the object library; 0 or -1.
int32_t zqfol_ole2wrt(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const char* name, const MediaRect* area,
                      uint8_t value, int32_t value32);
}
