// The conversion of a read overlay into printer commands: the draw state
// prepared, the printer's resolution chosen, the picture found and its
// definitions read, then element after element converted into the scratch
// area and appended whole to the caller's chain of kind-1 work areas.
#include <cstring>

#include "forms/overlay/commands/converters.h"
#include "forms/overlay/core/element_stream.h"
#include "forms/overlay/core/picture_locator.h"
#include "forms/overlay/plugins/plugin_api.h"
#include "platform/gdi/device_context.h"

namespace backdrop::commands {
namespace {

constexpr uint32_t kResolutionCodeOffset = 214;

bool printable_resolution(int32_t dpi) { return dpi == 160 || dpi == 240 || dpi == 400; }

// The dots per inch of the conversion: the device's (flags bit 0), the
// handle's (bit 3), else the overlay header's code; -1 when none gives
// 160, 240 or 400.
int32_t choose_resolution(const OverlayPluginHandle& h, const uint8_t* buffer, int32_t held) {
  if ((h.flags & 0x01) != 0) {
    if (h.dc != nullptr) {
      int32_t dpi = static_cast<platform::gdi::DeviceContext*>(h.dc)->device_cap(platform::gdi::DeviceCap::kPixelsPerInchX);
      if (printable_resolution(dpi)) return dpi;
    }
  } else if ((h.flags & 0x08) != 0 && printable_resolution(h.resolution)) {
    return h.resolution;
  }
  static constexpr struct {
    uint8_t code[4];
    int32_t dpi;
  } kCodes[] = {{{0xD7, 0xF1, 0xF6, 0xF0}, 160}, {{0xD7, 0xF2, 0xF4, 0xF0}, 240}, {{0xD7, 0xF4, 0xF0, 0xF0}, 400}};
  if (held < static_cast<int32_t>(kResolutionCodeOffset + 4)) return -1;
  for (const auto& c : kCodes) {
    if (std::memcmp(buffer + kResolutionCodeOffset, c.code, 4) == 0) return c.dpi;
  }
  return -1;
}

void prepare_state(OverlayDrawState* state, const OverlayPluginHandle& h) {
  fosetlinedef(state);
  fosetorgpoint(state, h.originX, h.originY);
  fosetproduct(state, h.product);
  foseticonvflg(state, h.iconvflg);
  fosetoutcharcode(state, h.outcharcode);
  fosetprtinf(state, 0);
}

OverlayPrimitiveAttributes initial_attributes() {
  OverlayPrimitiveAttributes a{};
  a.edgeKind = 1;
  a.lineWidth = 1;
  a.outlineColour = 1;
  a.hatchNumber = 0xF7;
  a.fillColour = 1;
  a.edgeWidth = 1;
  a.edgePatternCount = 1;
  return a;
}

uint8_t prtinf_result(const OverlayPluginHandle& h, const OverlayDrawState* state) {
  uint8_t prtinf = static_cast<uint8_t>(fogetprtinf(state));
  if (h.iconvflg == 1 || h.iconvflg == 4) return prtinf;
  if (h.outcharcode == 1) return prtinf & 0x10;
  return 0;
}

// Appends one element's bytes to the chain: into the current area when
// they fit, else whole into the next one. -4 when no area is left.
int32_t append(OverlayWorkArea*& current, const uint8_t* bytes, uint32_t count) {
  if (uint32_t{current->usedLength} + count > kWorkAreaSize) {
    if (current->next == nullptr || current->next->area == nullptr) return kOverlayTooSmall;
    current = current->next;
    current->usedLength = 0;
  }
  if (count != 0) std::memcpy(current->area + current->usedLength, bytes, count);
  current->usedLength = static_cast<uint16_t>(current->usedLength + count);
  return kOverlayOk;
}

// One element of the loop: the bytes its converter wrote, or negative.
int32_t convert(int32_t kind, const ConverterCall& call, const TextCall& text) {
  switch (kind) {
    case kKindEndPicture: return 0;
    case kKindLine: return fovdline(call);
    case kKindCircle: return fovdcircle(call);
    case kKindRectangle: return fovdrect(call);
    case kKindRuledFigure:
    case kKindRuledFigure4: return fovdruled(call, text.edition);
    case kKindRoundedHatchedBox: return fovdarchatch(call);
    case kKindText: return fovdcharacter(call, text);
    case kKindEllipse: return fovdellipse(call);
    case kKindDisjointPolyline: return fovdsegline(call);
    case kOverlaySegmentMarker:
      if (*call.remaining < 4) return kOverlayPastData;
      *call.cursor += 4;
      *call.remaining -= 4;
      return 0;
  }
  return kOverlayPastData;
}

// The element loop over the picture: 0, -1 or -4.
int32_t convert_picture(PictureStart& start, OverlayWorkArea* first, OverlayPluginHandle& h, OverlayDrawState* state,
                        uint16_t resolution, const TextCall& text) {
  OverlayPrimitiveAttributes attributes = initial_attributes();
  uint8_t* scratch = h.areaList2->area;
  uint8_t* image_scratch = h.areaList2->next->area;
  OverlayWorkArea* current = first;
  current->usedLength = 0;
  while (true) {
    int32_t kind = backdrop::next_drawing_kind(start.cursor, start.remaining);
    CommandWriter out(scratch, kWorkAreaSize);
    ConverterCall call{&start.cursor, &start.remaining, &out, &attributes, resolution, state};
    if (kind == kKindDotImage) {
      if (int32_t r = fovdimage(call, &current, image_scratch); r < 0) return r == kOverlayTooSmall ? r : kOverlayPastData;
      continue;
    }
    int32_t n = convert(kind, call, text);
    if (n < 0) return n == kOverlayTooSmall ? n : kOverlayPastData;
    if (int32_t r = append(current, scratch, static_cast<uint32_t>(n)); r != 0) return r;
    if (start.remaining <= 0 || kind == kKindEndPicture) return kOverlayOk;
  }
}

}  // namespace
}  // namespace backdrop::commands

using namespace backdrop::commands;

BACKDROP_PLUGIN_API int32_t p_fovditofm(OverlayWorkArea* first, OverlayPluginHandle* handle, OverlayReadRequest* request) {
  if (first == nullptr || first->area == nullptr || handle == nullptr || request == nullptr) return kOverlayBadArgument;
  OverlayWorkArea* scratch = handle->areaList2;
  OverlayWorkArea* state_area = handle->stateAreaList;
  if (scratch == nullptr || scratch->area == nullptr || state_area == nullptr || state_area->area == nullptr) {
    return kOverlayBadArgument;
  }
  if (request->recordForm == 3) return kOverlayPastData;
  if (scratch->next == nullptr || scratch->next->area == nullptr || request->dataBuffer == nullptr) {
    return kOverlayBadArgument;
  }
  auto* state = reinterpret_cast<OverlayDrawState*>(state_area->area);
  prepare_state(state, *handle);
  // Never more than the buffer holds, whatever the request says was read.
  int32_t held = request->bufferSize > 0 && request->bytesRead > request->bufferSize ? request->bufferSize
                                                                                      : request->bytesRead;
  int32_t resolution = choose_resolution(*handle, request->dataBuffer, held);
  if (resolution < 0) return kOverlayPastData;
  backdrop::PictureStart start;
  if (backdrop::find_picture(request->dataBuffer, held, start) != 0 || start.bodyForm > 1) return kOverlayPastData;
  fosetmededition(state, start.bodyForm);
  if (backdrop::read_definitions(start, state, nullptr, nullptr) != 0) return kOverlayPastData;
  fosetcolflg(state, start.colourFlag);

  OverlayTextElement text_element{};
  text_element.colourIndex = 1;
  text_element.slantAngle = 90;
  text_element.expansion = 100;
  MiconvContext conversion{};
  TextCall text{&text_element, start.bodyForm, request->codeType, &conversion};
  int32_t result = convert_picture(start, first, *handle, state, static_cast<uint16_t>(resolution), text);
  handle->prtinfResult = prtinf_result(*handle, state);
  // The context is this call's own: released whatever the product.
  miconv_relase(&conversion);
  return result;
}
