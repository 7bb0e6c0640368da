// What each stream device does with the attribute records of the device
// command stream: the feature word of PRINF and the line flag, set when
// the stream device is chosen. A device keeps a record's attribute only
// when it draws it:
// - PDF: emphasis and styles choose the bold and italic faces, codes 28
//   and 29 the vertical faces, the full-width font kind 1 the Gothic face
//   and the half-width kind 1 (kept as 1, the OCR kind) the extended
//   Gothic one; line decorations, every line kind and colours are drawn.
// - LW (and SIA, which declares the LW description): styles, both font
//   kinds, rotation, line decorations, line kinds and colours are items of
//   its text and line attributes; its page set-up carries duplex.
// - XLSX: emphasis gives the bold and italic cell fonts, codes 28 and 29
//   the "@" vertical faces, the full-width font kind 1 the Gothic face and
//   the half-width one the OCR face; cell colours and the line kinds of
//   cell borders are drawn.
// - XML writes records and draws nothing.
#include "forms/engine/streams/stream_device.h"

namespace formengine {
namespace {

struct DeviceFeatures {
  uint8_t device_type;
  uint32_t features;
  uint8_t line_flag;
};

constexpr uint32_t kDrawnText = kFeatureStyle | kFeatureRotation | kFeatureDecoration | kFeatureColour;
constexpr uint32_t kDrawnBarcodes = kFeatureBarcode | kFeatureAreaBarcode;
constexpr uint32_t kLwFeatures =
    kFeatureGraphic | kFeatureFontKind | kFeatureOcrFont | kDrawnText | kDrawnBarcodes | kFeatureDuplex;

constexpr DeviceFeatures kDevices[] = {
    {kTypePdf, kFeatureGraphic | kFeatureEmphasis | kFeatureFontKind | kFeatureOcrFont | kDrawnText | kDrawnBarcodes,
     1},
    {kTypeLw, kLwFeatures, 1},
    {kTypeSia, kLwFeatures, 1},
    {kTypeXlsx, kFeatureGraphic | kFeatureEmphasis | kFeatureFontKind | kFeatureOcrFont | kFeatureRotation | kFeatureColour,
     1},
    {kTypeXml, 0, 0},
};

}  // namespace

void stream_features(Ditbl* ditbl) {
  const uint8_t type = ditbl->prinf->device_type;
  for (const DeviceFeatures& device : kDevices) {
    if (device.device_type != type) continue;
    ditbl->prinf->features = device.features;
    ditbl->device.line_flag = device.line_flag;
    return;
  }
}

}  // namespace formengine
