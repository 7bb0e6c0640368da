// The item list of an LW page set-up: copies, the form path, paper,
// orientation, source, unload, duplex, offset, overlay, binding, origin,
// scaling, n-up and output paper, in that order.
#include <algorithm>
#include <cstring>

#include "forms/engine/streams/lw_page.h"

namespace formengine {
namespace {

constexpr int32_t kMargin = 2834;
constexpr uint32_t kItemData = 256;

// One item's data, offsets counted from the item's start (4 is the first
// data byte), with a name padded to four bytes.
class Item {
 public:
  void byte(uint32_t at, int32_t value) { data_[at - 4] = static_cast<uint8_t>(value); }
  void u16(uint32_t at, int32_t value) {
    const uint16_t v = static_cast<uint16_t>(value);
    std::memcpy(data_ + at - 4, &v, 2);
  }
  void address(uint32_t at, const void* value) { std::memcpy(data_ + at - 4, &value, sizeof value); }
  void bytes(uint32_t at, const void* source, size_t length) { std::memcpy(data_ + at - 4, source, length); }
  // The name from `at`; the data length grows by its padded size.
  void name(uint32_t at, const char* text) {
    const size_t length = text != nullptr ? strnlen(text, 128) : 0;
    if (length != 0) std::memcpy(data_ + at - 4, text, length);
    padded_ = static_cast<uint32_t>((length + 3) & ~size_t{3});
  }
  uint16_t length(uint32_t fixed) const { return static_cast<uint16_t>(fixed + padded_); }
  const uint8_t* data() const { return data_; }

 private:
  uint8_t data_[kItemData] = {};
  uint32_t padded_ = 0;
};

bool empty(const char* text) { return text == nullptr || text[0] == '\0'; }
bool user_size(const LwPageValues& v) { return v.paper == 255 && v.paper_width != 0 && v.paper_length != 0; }

uint8_t library_paper(uint16_t paper) {
  switch (paper) {
    case 3: return 3;
    case 5: return 5;
    case 6: return 7;
    case 20: return 20;
    case 21: return 21;
    case 32: return 6;
    case 33: return 128;
    case 128: return 129;
    case 2: case 19: case 22: case 240: case 255: return 255;
    default: return 4;
  }
}

struct Source {
  uint8_t code;
  const char* name;
  bool named;
};
Source library_source(const LwPageValues& v) {
  switch (v.source) {
    case 1: return {1, v.source_name, true};
    case 2: return {2, v.source_name, true};
    case 3: return {128, v.source_name, true};
    case 4: return {255, v.source_name, true};
    case 5: return {255, nullptr, false};
    case 6: return {3, v.source_name, true};
    case 7: return {4, v.source_name, true};
    case 16: return {0, v.manual_name, true};
    default:
      if ((v.source >= 8 && v.source <= 15) || (v.source >= 17 && v.source <= 19)) return {255, v.source_name, true};
      return {255, v.named_tray, true};
  }
}

int32_t clamp_factor(int32_t value) { return std::clamp(value, 50, 200); }

// The two scale factors in percent, in the order they are sent.
void scale_factors(const LwPageValues& v, int32_t* first, int32_t* second) {
  if (!v.scaling) {
    *first = *second = 100;
    return;
  }
  if (v.percent != 0) {
    *first = *second = clamp_factor(v.percent);
    return;
  }
  int32_t width = v.page_width;
  int32_t length = v.page_length;
  if (v.paper_width != 0 && v.paper_length != 0) {
    width = v.paper_width - kMargin;
    length = v.paper_length - kMargin;
    if (v.orientation != 1) std::swap(width, length);
  }
  if (v.fit) {
    width = v.fit_width;
    length = v.fit_length;
  }
  int32_t by_width = v.page_width > 0 ? clamp_factor(static_cast<int32_t>(100LL * width / v.page_width)) : 100;
  int32_t by_length = v.page_length > 0 ? clamp_factor(static_cast<int32_t>(100LL * length / v.page_length)) : 100;
  if (!v.separate_factors) by_width = by_length = std::min(by_width, by_length);
  *first = v.old_reduction ? by_width : by_length;
  *second = v.old_reduction ? by_length : by_width;
}

// Item 640: the output paper.
void output_paper(const LwPageValues& v, Item& item) {
  uint16_t start = v.paper;
  if (v.scaling && (v.scale_mode == 1 || v.scale_mode == 2)) start = 0;
  if (v.orientation == 3) start = 0;
  const bool plain_scaling = v.scaling && v.scale_mode == 0;
  const bool at70 = v.percent == 70;
  int32_t code = 255;
  if (v.form_kind == 2) {
    switch (start) {
      case 4: code = plain_scaling ? (at70 ? 3 : 20) : 4; break;
      case 3: code = 3; break;
      case 5: code = plain_scaling ? (at70 ? 4 : 21) : 5; break;
      case 6: code = 7; break;
      case 20: code = plain_scaling ? 3 : 20; break;
      case 21: code = plain_scaling ? (at70 ? 20 : 4) : 21; break;
      case 32: code = 6; break;
      case 33: code = 128; break;
      case 128: code = 129; break;
      default: code = 255; break;
    }
  }
  item.byte(4, code);
  if (code != 255) return;
  item.u16(6, v.page_length / 72);
  item.u16(8, v.page_width / 72);
  if (v.write_size_x && v.form_name_blank && user_size(v) && start != 0)
    item.u16(8, v.orientation == 2 ? v.paper_length / 72 : v.paper_width / 72);
}

// The file-name part of a path: after its last separator.
const char* file_part(const char* path) {
  if (path == nullptr) return "";
  const char* name = path;
  for (const char* at = path; *at != '\0'; ++at)
    if (*at == '/' || *at == '\\') name = at + 1;
  return name;
}

}  // namespace

bool lw_page_items(const LwPageValues& v, const StreamOutput& out, uint8_t* buffer) {
  StmItemList list(buffer, kLwPageList);
  bool ok = true;
  auto add = [&](uint16_t number, const Item& item, uint16_t length) { ok = ok && list.add(number, item.data(), length); };
  {
    Item copies;
    copies.u16(4, v.copies == 0 ? 1 : v.copies < 256 ? v.copies : 255);
    add(256, copies, 4);
  }
  if ((out.options[2] & 0x80) != 0) {
    Item form;
    form.address(4, v.form_folder);
    form.address(4 + sizeof(void*), file_part(v.form_path));
    add(513, form, 2 * sizeof(void*));
  }
  const bool named_paper = (out.caps2 & 0x80000000u) != 0 && !empty(v.named_paper);
  if (v.form_kind == 2) {
    Item orientation;
    orientation.byte(4, v.orientation == 2 ? 2 : v.orientation == 3 ? 5 : 1);
    add(528, orientation, 4);
    Item paper;
    if (user_size(v)) {
      paper.u16(6, v.paper_length / 5);
      paper.u16(8, v.paper_width / 5);
      if (named_paper) paper.name(12, v.named_paper);
      add(547, paper, paper.length(8));
    } else {
      const uint8_t code = library_paper(v.paper);
      paper.byte(4, code);
      paper.name(8, v.paper == 240 || v.paper == 255 ? v.named_paper : v.paper_name);
      add(544, paper, paper.length(4));
    }
    const Source source = library_source(v);
    Item tray;
    tray.byte(4, source.code);
    if (source.named) tray.name(8, source.name);
    add(592, tray, tray.length(4));
    Item unload;
    unload.byte(4, v.unload == 2 ? 2 : v.unload == 4 ? 3 : v.unload == 3 || v.unload == 16 ? 255 : 1);
    add(608, unload, 4);
    Item duplex;
    duplex.byte(4, (v.duplex & 0x200) == 0 ? 1 : 2);
    add(576, duplex, 4);
    if ((v.duplex & 0x200) != 0 && (v.duplex & 0x003) != 0) {
      Item edge;
      const int32_t side = (v.duplex & 0x001) != 0 ? 1 : 2;
      edge.byte(4, v.duplex_change_pending ? side + 2 : side);
      add(577, edge, 4);
    }
    if ((v.offset & 0x02) != 0) add(609, Item{}, 0);
  } else {
    Item paper;
    if (user_size(v)) {
      paper.u16(6, v.paper_length / 5);
      paper.u16(8, v.paper_width / 5);
    } else {
      paper.u16(6, (v.origin[0][1] + v.page_length) / 5);
      paper.u16(8, (v.origin[0][0] + v.page_width) / 5);
    }
    if (named_paper) paper.name(12, v.named_paper);
    add(545, paper, paper.length(8));
    Item continuous;
    continuous.byte(4, 1);
    continuous.name(8, v.continuous_name);
    add(597, continuous, continuous.length(4));
  }
  if (!empty(v.overlay_name) && std::strlen(v.overlay_name) <= 32) {
    Item overlay;
    overlay.address(4, v.overlay_folder);
    overlay.u16(4 + sizeof(void*), v.overlay_repeat);
    overlay.bytes(8 + sizeof(void*), v.overlay_name, std::strlen(v.overlay_name));
    add(257, overlay, static_cast<uint16_t>(sizeof(void*) + 4 + 32));
  }
  const bool landscape = v.orientation == 2 || v.orientation == 3;
  Item binding;
  binding.byte(4, landscape ? (v.bind_landscape ? 1 : 14) : (v.bind_portrait ? 17 : 224));
  add(624, binding, 4);
  if (v.binding_margin != -1) {
    Item margin;
    const int32_t* origin = v.origin[v.orientation == 1 ? 0 : 1];
    margin.u16(4, -1);
    margin.u16(6, (v.duplex & 0x002) != 0 ? 0 : v.binding_margin / 5);
    margin.u16(8, origin[0] / 5);
    margin.u16(10, origin[1] / 5);
    margin.u16(12, origin[0] / 5);
    margin.u16(14, origin[1] / 5);
    add(625, margin, 12);
  }
  if ((out.options[1] & 0x10) != 0 && v.orientation != 3) {
    int32_t first = 100;
    int32_t second = 100;
    scale_factors(v, &first, &second);
    Item scale;
    scale.u16(4, first);
    scale.u16(6, second);
    add(534, scale, 4);
  }
  Item nup;
  nup.byte(4, v.nup == 1 ? 2 : v.nup == 2 || v.nup == 3 ? 4 : 0);
  nup.byte(6, v.nup == 3 ? 1 : 0);
  add(531, nup, 4);
  Item output;
  output_paper(v, output);
  add(640, output, 8);
  return ok;
}

}  // namespace formengine
