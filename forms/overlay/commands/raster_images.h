// Raster images as printer commands: an image element (a drawing primitive
// of identifier 4, form 0xF9) positioned with FS '"' x y, announced with
// ESC Q bytes;width;0!a and its bits rescaled to the printer's 160, 240 or
// 400 dots per inch by repeating and dropping source pixels, appended to
// the chain of kind-1 work areas directly (an area is filled up to 65,501
// bytes, the two commands never split).
#pragma once

#include <cstdint>

#include "forms/overlay/commands/command_writer.h"
#include "forms/overlay/overlay.h"

namespace backdrop::commands {

inline constexpr uint32_t kRasterAreaFill = 65501;      // bytes of a kind-1 area the raster fills
inline constexpr uint32_t kRasterMaxBytes = 131004;     // larger images are not sent

// Where the conversion writes in the kind-1 chain: the node, the write
// position in its area and the slot of its used length.
struct RasterPlacement {
  OverlayWorkArea* node;
  uint8_t* position;
  uint16_t* used;
};

// The printed dots of `v` stored dots of a resolution code along one axis
// at a printer resolution (160, 240 or 400): the sum of the selection
// pattern's repetitions, so that the announced size is what is sent. -1
// for a code outside the table or an image not sent at that resolution.
int64_t printed_dots(uint8_t code, uint16_t printer_dpi, bool rows, int64_t v);

// An image's source for the raster: its bits in the element, the stored
// code and size, the first partition word (the data go on in further
// partitions while its bit 15 is set), the printed row width W8, the second
// kind-2 area, and the scratch area with the two commands at its start.
struct RasterSource {
  const uint8_t* bits;         // element byte 28 (its short form: 26)
  uint8_t code;
  uint16_t width, height;
  uint16_t firstPartition;     // its length counts the 24 bytes in front of the bits
  uint32_t rowWidth;           // W8: printed dots of a row, a multiple of 8
  uint8_t* imageArea;          // may be null when no rescaling or one partition
  uint8_t* scratch;
  uint32_t commandsLength;
};

// Places the commands and the raster: 0, or -4 when the work areas are
// full (what was placed stays).
int32_t fovdraster(const RasterSource& source, RasterPlacement* place, uint16_t printer_dpi);

// The image element from the cursor (escapes 8, 9 and 19 and other
// elements in front of it passed; a primitive of identifier 5 passed by
// itself): its commands and raster placed from `place` on, `place` then
// where they end; the cursor past the image. 0 also when the image is
// passed without output (another form than 0xF9, a low resolution at 400
// dots per inch, more than 131,004 bytes printed, a source larger than the
// two scratch areas hold); -1 for a malformed element, another escape, an
// unknown resolution code, image data that ends early or a missing second
// kind-2 area where rescaling needs it; -4 when the work areas are full
// (what was placed stays); or the element reader's failure.
// The commands are built with `scratch`, an empty writer over the first
// kind-2 area, whose bytes behind them gather the source.
int32_t convert_raster_image(const uint8_t** cursor, int32_t* remaining, CommandWriter& scratch, uint16_t printer_dpi,
                             uint8_t* image_area, RasterPlacement* place, OverlayDrawState* state);

}  // namespace backdrop::commands
