// The dash commands: the pattern's lengths in dots, shortened dashes and
// longer gaps by the pen's width less one on straight axis lines (the pen's
// round ends would otherwise fill the gaps), then ESC Q u or v for lines
// and w for arcs.
#include <cstdlib>

#include "forms/overlay/commands/line_rules.h"

namespace backdrop::commands {
namespace {

void write_pattern(const ConverterCall& call, int16_t count, int16_t* l, bool correct, LineKinds& kinds, DashUse use,
                   int32_t width) {
  bool polyline = use == DashUse::kPolyline;
  bool arc = use != DashUse::kPolyline;
  auto shorten = [&](int a, int b) {
    l[a] = static_cast<int16_t>(l[a] - (width - 1));
    l[b] = static_cast<int16_t>(l[b] + (width - 1));
  };
  if (count == 2) {
    if (correct && l[0] >= width) shorten(0, 1);
  } else if (count == 4) {
    if (correct && l[0] >= width) {
      if (l[3] == 0) {
        shorten(0, 1);
      } else if (l[2] >= width) {
        shorten(0, 1);
        shorten(2, 3);
      }
    }
  } else {
    if (use != DashUse::kArc) kinds.line = 1;
    if (arc) kinds.arc = 1;
    return;
  }
  if (polyline) {
    if (count == 2) call.out->esc_q_unsigned({l[0], l[1]}, 'u');
    else call.out->esc_q_unsigned({l[0], l[1], l[2], l[3]}, 'v');
    kinds.line = count == 2 ? 2 : 3;
  } else {
    call.out->esc_q_unsigned({l[0], l[1]}, 'w');
    kinds.arc = 2;
  }
}

}  // namespace

void fovdlinekind(const ConverterCall& call, LineKinds& kinds, DashUse use, int32_t width) {
  int16_t l[4] = {};
  fordlinekind(call.attributes, call.resolution, l);
  bool axis = call.attributes->primitiveCode != 3;
  write_pattern(call, call.attributes->linePatternCount, l, axis, kinds, use, width);
}

void fovdlinekind2(const ConverterCall& call, LineKinds& kinds, DashUse use, int32_t width) {
  int16_t l[4] = {};
  fordlinekind2(call.attributes, call.resolution, l);
  write_pattern(call, call.attributes->edgePatternCount, l, true, kinds, use, width);
}

void write_copies(CommandWriter& out, int32_t kind, int32_t copies, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  bool steep = std::abs(y1 - y2) >= std::abs(x1 - x2);
  for (int32_t c = 0; c < copies; ++c) {
    write_segment(out, kind, x1, y1, x2, y2);
    if (steep) ++x1, ++x2;
    else ++y1, ++y2;
  }
}

}  // namespace backdrop::commands
