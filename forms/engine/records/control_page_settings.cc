// The print settings of the following pages given by control writes
// (PAPR, FTYP, SPLY, COPY, BOTH, SCAL, ORGN, BDIR, BWID, LFMT), and their
// application to the page settings of DITBL at each page start. A blank
// argument removes a setting; an argument that is not listed, or a data
// record too short for what the word reads, leaves the settings as they
// were.
#include <cstring>

#include "forms/engine/pages/page_control.h"
#include "forms/engine/pdf/pdf_settings.h"
#include "forms/engine/records/control_records.h"

namespace formengine {
namespace {

constexpr int32_t kSizeMost = 999999;
constexpr uint16_t kCopiesMost = 999;
constexpr uint16_t kPercentMost = 9999;
constexpr uint16_t kPaperNamed = 255;
constexpr uint16_t kSourceNamed = 240;

struct Choice {
  char argument[3];
  uint16_t value;
};

constexpr Choice kPapers[] = {{"A2", 2},   {"A3", 3},   {"A4", 4},   {"A5", 5},    {"A6", 6},
                              {"B3", 19},  {"B4", 20},  {"B5", 21},  {"B6", 22},   {"PS", 32},
                              {"LT", 33},  {"LG", 128}, {"SY", 0}};
constexpr Choice kOrientations[] = {{"PO", 1}, {"LA", 2}, {"SY", 0}};
constexpr Choice kSources[] = {{"01", 1}, {"02", 2}, {"03", 6}, {"04", 7}, {"MA", 3}, {"CF", 4}, {"SY", 16},
                               {"AT", 255}};
constexpr Choice kDuplex[] = {{"F ", 0x201}, {"B ", 0x202}, {"N ", 0x100}};
constexpr Choice kLineFormats[] = {{"LT", 1}, {"PG", 2}};

template <size_t N>
bool choose(const Choice (&choices)[N], const uint8_t* argument, uint16_t* value) {
  for (const Choice& c : choices) {
    if (std::memcmp(argument, c.argument, 2) != 0) continue;
    *value = c.value;
    return true;
  }
  return false;
}

bool is(const uint8_t* argument, const char* text) { return std::memcmp(argument, text, 2) == 0; }

// A size of the application (1/1440 inch) in the engine's unit; beyond
// 999999 either way the size stops there.
int32_t engine_size(int32_t value) {
  if (value > kSizeMost) return kSizeMost * 5;
  if (value < -kSizeMost) return -kSizeMost * 5;
  return value * 5;
}

// A name of up to 64 characters from `offset`, ended by a zero byte or
// the record; false without one.
bool take_name(const ControlData& data, uint32_t offset, char* name) {
  if (!data.has(offset, 1)) return false;
  const uint32_t length = data.text_length(offset, kPageNameBytes - 1);
  std::memset(name, 0, kPageNameBytes);
  std::memcpy(name, data.at(offset), length);
  return true;
}

bool paper(ZqPageSetting& p, const uint8_t* argument, const ControlData& data) {
  if (is(argument, "NA")) {
    if (!take_name(data, 8, p.paper_name)) return false;
    p.paper_code = kPaperNamed;
    return true;
  }
  if (is(argument, "US")) {
    // A user size of no length either way is no paper: the setting stays
    // as it was (a negative length read as a page some 15 km long).
    if (!data.has(0, 8) || data.i32(0) <= 0 || data.i32(4) <= 0) return false;
    p.paper_code = kPaperNamed;
    p.paper_width = engine_size(data.i32(0));
    p.paper_length = engine_size(data.i32(4));
    return true;
  }
  return choose(kPapers, argument, &p.paper_code);
}

bool source(ZqPageSetting& p, const uint8_t* argument, const ControlData& data) {
  if (!is(argument, "NA")) return choose(kSources, argument, &p.source);
  if (!take_name(data, 0, p.source_name)) return false;
  p.source = kSourceNamed;
  return true;
}

bool scaling(ZqPageSetting& p, const uint8_t* argument, const ControlData& data) {
  if (is(argument, "N ")) {
    p.scale_on = 0;
    return true;
  }
  if (!is(argument, "Y ")) return false;
  p.scale_on = 1;
  if (!data.has(0, 2)) return true;
  const uint16_t percent = data.u16(0);
  p.scale_pct = percent > kPercentMost ? kPercentMost : percent;
  if (p.scale_pct == 0 && data.byte(2) == 'N' && data.has(4, 8)) {
    p.fit_on = 1;
    p.fit_width = engine_size(data.i32(4));
    p.fit_length = engine_size(data.i32(8));
    p.fit_keep = data.byte(3) == 'N' ? 1 : 0;
    if (p.fit_width == 0 || p.fit_length == 0) p.fit_on = p.fit_keep = 0;
  }
  return true;
}

uint8_t direction_of(uint8_t letter) { return letter == 'D' ? 1 : letter == 'L' ? 2 : letter == 'R' ? 3 : 0; }
uint8_t side_of(uint8_t letter) { return letter == 'L' ? 2 : letter == 'R' ? 3 : letter == 'U' ? 0 : 1; }
// A direction of BDIR (0 top, 1 bottom, 2 left, 3 right) as the edge of
// the orientation settings.
uint8_t edge_of(uint8_t direction) {
  static constexpr uint8_t kEdges[] = {4, 5, 2, 3};
  return direction < 4 ? kEdges[direction] : 0;
}

// Sets the fields of the word; false when its argument or data give none.
bool take(ZqPageSetting& p, uint8_t code, const uint8_t* argument, const ControlData& data) {
  const bool yes = is(argument, "Y ");
  switch (code) {
    case kCtlPapr: return paper(p, argument, data);
    case kCtlFtyp: return choose(kOrientations, argument, &p.orientation);
    case kCtlSply: return source(p, argument, data);
    case kCtlBoth:
      if (!choose(kDuplex, argument, &p.duplex)) return false;
      if (p.duplex != 0x100) p.duplex_new |= 1;
      return true;
    case kCtlScal: return scaling(p, argument, data);
    case kCtlOrgn:
      if (!yes || !data.has(0, 8)) return false;
      p.origin_x = engine_size(data.i32(0));
      p.origin_y = engine_size(data.i32(4));
      return true;
    case kCtlBdir:
      if (!yes || !data.has(0, 2)) return false;
      p.bind_dir = direction_of(data.byte(0));
      p.bind_side = side_of(data.byte(1));
      return true;
    case kCtlBwid:
      if (!yes || !data.has(0, 4)) return false;
      p.bind_width = engine_size(data.i32(0));
      return true;
    case kCtlLfmt: {
      uint16_t format = 0;
      if (!choose(kLineFormats, argument, &format)) return false;
      p.line_format = static_cast<uint8_t>(format);
      return true;
    }
    default: return false;
  }
}

uint16_t bit_of(uint8_t code) {
  switch (code) {
    case kCtlPapr: return kSetPaper;
    case kCtlFtyp: return kSetOrientation;
    case kCtlSply: return kSetSource;
    case kCtlCopy: return kSetCopies;
    case kCtlBoth: return kSetDuplex;
    case kCtlScal: return kSetScaling;
    case kCtlOrgn: return kSetOrigin;
    case kCtlBdir: return kSetBindDirection;
    case kCtlBwid: return kSetBindMargin;
    default: return kSetLineFormat;
  }
}

// COPY has no argument: the count of its data record.
void copies(ZqPageSetting& p, const ControlData& data) {
  if (!data.has(0, 2)) return;
  const uint16_t count = data.u16(0);
  if (count == 0) {
    p.set_mask &= static_cast<uint16_t>(~kSetCopies);
    return;
  }
  p.copies = count > kCopiesMost ? kCopiesMost : count;
  p.set_mask |= kSetCopies;
}

void apply_scaling(const ZqPageSetting& p, Ditbl* ditbl) {
  PdfSettings& pdf = ditbl->pdf;
  if (p.scale_on == 0) {
    pdf.adjust_flags &= static_cast<uint8_t>(~kPdfAdjustSize);
    ditbl->device.page.reduction = 100;
    return;
  }
  pdf.adjust_flags |= kPdfAdjustSize;
  pdf.adjust_percent = p.scale_pct;
  pdf.adjust_kind = p.scale_pct != 0 ? 0 : 1;
  pdf.fit_kind = p.fit_on != 0 ? 1 : 0;
  pdf.fit_width = static_cast<uint32_t>(p.fit_width);
  pdf.fit_height = static_cast<uint32_t>(p.fit_length);
  pdf.unequal_scaling = p.fit_on != 0 && p.fit_keep == 0 ? 1 : 0;
  if (p.scale_pct != 0 && p.scale_pct <= 255) ditbl->device.page.reduction = static_cast<uint8_t>(p.scale_pct);
}

}  // namespace

int32_t control_page_setting(Zelct* s, const uint8_t argument[2]) {
  ZqPageSetting& p = s->control.page;
  const ControlData data(s);
  const uint8_t code = s->ctl_code;
  if (code == kCtlCopy) {
    copies(p, data);
    return 0;
  }
  if (is(argument, "  ")) {
    p.set_mask &= static_cast<uint16_t>(~bit_of(code));
    if (code == kCtlLfmt) p.line_format = 0;
    return 0;
  }
  if (take(p, code, argument, data)) p.set_mask |= bit_of(code);
  return 0;
}

void control_apply_page_settings(Zelct* s) {
  ZqPageSetting& p = s->control.page;
  Ditbl* ditbl = s->ditbl;
  // Settings removed since the last page: what no other source sets again
  // at a page start goes back to none.
  const uint16_t removed = static_cast<uint16_t>(s->control.applied & ~p.set_mask);
  s->control.applied = p.set_mask;
  if ((removed & kSetScaling) != 0) {
    ditbl->pdf.adjust_flags &= static_cast<uint8_t>(~kPdfAdjustSize);
    ditbl->device.page.reduction = 100;
  }
  if ((removed & kSetOrigin) != 0) ditbl->device.origin[1][0] = ditbl->device.origin[1][1] = -1;
  if ((removed & kSetCopies) != 0) ditbl->device.page.copies = 0;
  if (p.set_mask == 0) return;
  PageSettings& page = ditbl->device.page;
  if ((p.set_mask & kSetPaper) != 0) {
    page.paper_size = p.paper_code;
    if (p.paper_code == kPaperNamed && p.paper_name[0] == '\0') {
      page.page_width = static_cast<uint32_t>(p.paper_width);
      page.page_length = static_cast<uint32_t>(p.paper_length);
    }
  }
  if ((p.set_mask & kSetOrientation) != 0 && p.orientation != 0)
    page.print_format = static_cast<uint8_t>(p.orientation);
  if ((p.set_mask & kSetSource) != 0) page.paper_feed = static_cast<uint8_t>(p.source);
  if ((p.set_mask & kSetCopies) != 0) page.copies = p.copies;
  if ((p.set_mask & kSetDuplex) != 0) {
    page.duplex = p.duplex == 0x201 ? 513 : p.duplex == 0x202 ? 514 : 256;
    page.duplex_change_pending = (p.duplex_new & 1) != 0 ? 1 : 0;
    p.duplex_new = 0;
  }
  if ((p.set_mask & kSetScaling) != 0) apply_scaling(p, ditbl);
  if ((p.set_mask & kSetOrigin) != 0) {
    for (int32_t* origin : {ditbl->device.origin[0], ditbl->device.origin[1]}) {
      origin[0] = p.origin_x;
      origin[1] = p.origin_y;
    }
  }
  if ((p.set_mask & kSetBindMargin) != 0)
    for (int32_t& margin : ditbl->device.binding) margin = p.bind_width;
  // The binding edges of the front and the back give the binding switch of
  // portrait pages and the long-edge switch of landscape pages.
  if ((p.set_mask & kSetBindDirection) != 0) {
    const uint8_t front = edge_of(p.bind_dir), back = edge_of(p.bind_side);
    orientation_switch(front, back, &page.binding_switch);
    orientation_switch(front, back, &page.long_edge);
  }
}

}  // namespace formengine
