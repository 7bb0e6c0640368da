// The raster image hook of the printer-command conversion: the image is
// converted into the work areas from the current node's write position on
// (raster_images.h), and the loop goes on in the node where it ended.
#include "forms/overlay/commands/converters.h"
#include "forms/overlay/commands/raster_images.h"

namespace backdrop::commands {

int32_t fovdimage(const ConverterCall& call, OverlayWorkArea** current, uint8_t* image_scratch) {
  OverlayWorkArea* node = *current;
  RasterPlacement place{node, node->area + node->usedLength, &node->usedLength};
  int32_t r = convert_raster_image(call.cursor, call.remaining, *call.out, call.resolution, image_scratch, &place,
                                   call.state);
  if (r == 0) *current = place.node;
  return r;
}

}  // namespace backdrop::commands
