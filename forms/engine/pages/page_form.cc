// The form's page settings live in its print code bytes: 98 the duplex
// kind (top two bits), 99 the output stacker (low two bits), 100 the paper
// feed (top three bits), 101 the paper code (low five bits, 32 a custom
// size at 112 and 116), 102 the orientation (0, 1 or 255), 105 the binding
// (low two bits); 96 the percentage; flags bits 12 and 13 leave the paper
// to the printer information. The form's font is its first face when that
// names one. The block sizes are the records' (they come with the form's
// line table).
#include "forms/engine/pages/page_form.h"

#include <cstring>

namespace formengine {

namespace {
constexpr uint8_t kPartitionedKind = 0x80;
const void* const kStandardFace = reinterpret_cast<const void*>(-1);
}

void take_page_form(PageForm& form, const form_model::PMedConst* constants) {
  form = PageForm{};
  if (constants == nullptr) return;
  const form_model::PMedConst& c = *constants;
  form.present = 1;
  form.flags = ((c.form_kind & kPartitionedKind) != 0 ? kFormPartitioned : 0) | (c.flags & kFormPaperFromPrinter);
  form.layout_flags = c.flags;
  form.orientation = c.orientation;
  form.feed = c.paper_feed & 0xE0;
  form.unload = c.stacker & 0x03;
  form.paper = c.paper_code;
  if ((c.paper_code & 0x20) != 0) {
    form.paper_width = static_cast<uint32_t>(c.custom_width);
    form.paper_length = static_cast<uint32_t>(c.custom_height);
  }
  form.duplex = c.duplex & 0xC0;
  form.binding = c.binding & 0x03;
  form.reduction = c.percentage <= 255 ? static_cast<uint8_t>(c.percentage) : 100;
  if (c.palette != nullptr) std::memcpy(form.colours, c.palette, sizeof form.colours);
  // The loader keeps only face names that end within their value.
  if (c.face1 != nullptr && c.face1 != kStandardFace) {
    const auto* face = static_cast<const char*>(c.face1);
    std::memcpy(form.font_name, face, strnlen(face, sizeof form.font_name - 1));
  }
}

}  // namespace formengine
