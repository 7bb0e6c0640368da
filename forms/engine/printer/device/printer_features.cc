// What the Windows printer device does with the attribute records of the
// device command stream: the feature word of PRINF and the line flag, set
// from what the open found the printer can do. GDI draws every text
// attribute (emphasis, both font kinds with the OCR face, styles, rotation,
// line decorations), every line kind, and bar codes through barsymbols;
// colours reach a colour printer; identifications go to a printer driven
// through the IMD library; duplex is the settings record's.
#include "forms/engine/printer/device/printer_device.h"

namespace formengine {

namespace {

constexpr uint32_t kDrawnByGdi = kFeatureGraphic | kFeatureEmphasis | kFeatureFontKind | kFeatureOcrFont |
                                 kFeatureStyle | kFeatureRotation | kFeatureDecoration | kFeatureBarcode |
                                 kFeatureAreaBarcode;

}  // namespace

void printer_features(Ditbl* ditbl) {
  const PrinterOutput& output = ditbl->prinf->printer;
  uint32_t features = kDrawnByGdi;
  if (output.colour != 0) features |= kFeatureColour;
  if (output.duplex != 0) features |= kFeatureDuplex;
  if (ditbl->device.device_class == 1) features |= kFeatureIdentification;
  ditbl->prinf->features = features;
  ditbl->device.line_flag = 1;
}

}  // namespace formengine
