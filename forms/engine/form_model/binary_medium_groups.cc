// Groups and figures of a binary medium: a group record (kind 20) starts a
// group whose kind, placement, start and height its group code gives; the
// attribute records, program items and figures up to its end record fill
// the group's own tables, sized by counting ahead. A figure outside any
// group is a free figure.
#include <cstring>

#include "forms/engine/byte_order.h"
#include "forms/engine/form_model/binary_medium_codes.h"
#include "forms/engine/form_model/binary_medium_records.h"

namespace formengine::form_model {
namespace {

constexpr uint32_t kProgramItemSize = 32;

struct CodeRow {
  uint16_t code;
  uint16_t kind;
  bool relative;
  int count_slot;   // 0 detail, 1 to 6 the constants' group counts
};

// The group codes; codes 101 to 113 are those of 1 to 13 with more data.
constexpr CodeRow kCodes[] = {{2, 4, true, 0},  {9, 4, true, 0},   {10, 4, true, 0},  {3, 2, false, 2},
                              {4, 4, false, 0}, {5, 6, false, 5},  {6, 1, false, 1},  {7, 2, false, 2},
                              {8, 3, true, 3},  {11, 5, true, 4},  {12, 6, false, 5}, {13, 7, false, 6}};

const CodeRow* code_row(uint16_t code) {
  const uint16_t base = code > 100 && code <= 113 ? static_cast<uint16_t>(code - 100) : code;
  for (const CodeRow& row : kCodes)
    if (row.code == base) return &row;
  return nullptr;
}

void count_group(PMedConst* c, const CodeRow* row) {
  const int slot = row != nullptr ? row->count_slot : 0;
  if (slot == 0) ++c->detail_groups;
  else ++c->group_counts[slot - 1];
}


// Byte offsets of a figure record (112 on are its drawing part).
uint8_t* figure_at(PMedFigure* f, size_t offset) { return reinterpret_cast<uint8_t*>(&f->drawing) + (offset - 112); }

}  // namespace

void count_binary_group(PMedConst* c, const ParameterSet& v) {
  if (!v.has(2)) return;
  const CodeRow* row = code_row(v.word(2));
  if (row != nullptr && row->code == 4) {
    // The body group: the details are the bodies.
    const uint16_t bodies = v.word(6) >= 1 && v.word(6) <= 999 ? v.word(6) : 1;
    c->detail_groups = bodies & 0xFF;
    c->bodies = bodies;
    return;
  }
  count_group(c, row);
}

int32_t BinaryFill::count_ahead(const ImageCursor& after, uint16_t* index, uint16_t* figures, uint16_t* items) {
  *index = *figures = *items = 0;
  for (uint32_t at = after.at; at + 4 <= after.size;) {
    const uint8_t* p = after.image + at;
    if (p[0] != 1) {
      // Items of the record before, already checked by the first pass.
      at += p[0] == 0xFF ? 1 : 4u + read_be16(p + 2);
      continue;
    }
    const uint8_t kind = p[1];
    if (kind == 20 || kind == 21 || kind == 100) return 0;
    switch (kind) {
      case 30: ++*index; break;
      case 40: ++*figures; break;
      case 22: ++*items; break;
      case 31: case 50: case 51: break;
      default: return kBadRecord;
    }
    at += 4u + read_be16(p + 2);
  }
  return 0;
}

int32_t BinaryFill::group(const ParameterSet& v, const ImageCursor& after) {
  end_group();
  if (groups_used_ >= t_->group_count) return kBadRecord;
  PMedGroup& g = t_->groups[groups_used_++];
  const PMedConst* c = t_->constants;
  g.placement = 1;
  g.start = 1;
  g.height = c->lines;
  std::memset(g.name, ' ', 8);
  g.kind = 4;
  if (v.has(3)) {
    g.height = v.word(3) & 0xFF;
    g.binary_flags |= 2;
  }
  if (v.has(2)) {
    const ParameterValue& value = v.values[2];
    std::memcpy(g.name, value.raw, 8);
    for (char& ch : g.name) ch = ch == '\0' ? ' ' : ch;
    const uint16_t code = value.words[0];
    if (code > 100 && code <= 113 && value.bytes != nullptr) g.kind_extra = value.bytes;
    const CodeRow* row = code_row(code);
    g.kind = row != nullptr ? row->kind : 4;
    g.placement = row != nullptr && row->relative ? 1 : 0;
    if (row == nullptr) {
      g.start = 1;
      g.height = c->lines;
    } else if (row->code == 3) {
      // The form's head.
      g.start = c->head_top;
      g.height = c->head_lines;
    } else if (row->code == 4) {
      // The body group, at the first body line.
      g.start = c->body_top;
      g.height = v.has(3) ? v.word(3) & 0xFF : 1;
      t_->constants->body_height = g.height;
      body_group_ = &g;
      // The further bodies take the slots after it.
      body_pending_ = bodies_form();
    } else if (row->code == 5) {
      tail_group_ = &g;
    }
  }
  if (v.has(5)) {
    if (v.word(5, 0) == 2) g.attributes |= 1;
    else g.value36 = v.word(5, 1) & 0xFF;
  }
  if (v.has(7)) g.attributes = static_cast<uint8_t>(v.word(7) == 1 ? g.attributes | 2 : g.attributes & ~2);
  if (bodies_form()) {
    place_tail();
  } else {
    if (v.has(4)) {
      const bool fixed = v.word(4, 0) == 2;
      g.placement = static_cast<uint8_t>(fixed ? g.placement & ~1 : g.placement | 1);
      g.start = v.word(4, 1) & 0xFF;
      if (fixed) g.binary_flags |= 1;
    }
    if (v.has(8)) g.attributes = static_cast<uint8_t>(v.word(8) == 2 ? g.attributes | 4 : g.attributes & ~4);
  }
  uint16_t index = 0, figures = 0, items = 0;
  if (const int32_t counted = count_ahead(after, &index, &figures, &items); counted != 0) return counted;
  if (body_pending_ && c->bodies > 1) {
    // The body group holds the copies of every body until it is split.
    const uint32_t every_body = uint32_t{index} * static_cast<uint32_t>(c->bodies);
    if (every_body > UINT16_MAX) return kBadRecord;
    index = static_cast<uint16_t>(every_body);
  }
  if (allocate_group_tables(&g, index, figures, items) != 0) return kNoMemory;
  g.program_item_count = items;
  group_ = &g;
  group_index_ = group_figures_ = group_items_ = 0;
  return 0;
}

void BinaryFill::end_group() {
  if (group_ != nullptr) group_->index_count = group_index_;
  group_ = nullptr;
  if (!body_pending_) return;
  body_pending_ = false;
  const int32_t bodies = t_->constants->bodies;
  if (bodies <= 1) return;
  // Past the table, the next group record is refused.
  const int32_t next = groups_used_ + bodies - 1;
  groups_used_ = static_cast<uint16_t>(next <= t_->group_count ? next : t_->group_count);
}

void BinaryFill::copy_into_group(const PMedIndex& entry) {
  if (group_ == nullptr || group_index_ >= group_->index_count) return;
  group_->index[group_index_++] = entry;
}

int32_t BinaryFill::program_item(const ParameterSet& v) {
  if (group_ == nullptr || group_items_ >= group_->program_item_count || !v.has(1)) return 0;
  auto* entry = static_cast<uint8_t*>(group_->program_items) + group_items_++ * kProgramItemSize;
  std::memcpy(entry, v.values[1].raw, 8);
  return 0;
}

int32_t BinaryFill::figure(const ParameterSet& v) {
  PMedFigure* f = nullptr;
  if (group_ != nullptr) {
    if (group_figures_ >= group_->figure_count) return kBadRecord;
    f = &group_->figures[group_figures_++];
  } else {
    if (figures_used_ >= t_->figure_count) return kBadRecord;
    f = &t_->figures[figures_used_++];
  }
  const uint16_t shape = v.word(2);
  const uint8_t kind = shape == 2 ? kFigureLine2 : shape >= 3 && shape <= 12 ? kFigureShape : kFigureLine;
  f->head.kind = kind;
  f->head.count = 1;
  f->head.occurrences[0] = -1;
  if (kind == kFigureShape) f->drawing.shape_code = static_cast<uint8_t>(shape - 2);
  if (v.has(3)) {
    uint32_t c[4];
    for (int i = 0; i < 4; ++i) c[i] = v.word(3, i);
    if (kind == kFigureLine) {
      for (int i = 0; i < 4; ++i) write_le32(figure_at(f, 112 + 4 * i), c[i]);
    } else if (kind == kFigureLine2) {
      write_le16(figure_at(f, 114), static_cast<uint16_t>(c[0]));
      write_le16(figure_at(f, 112), static_cast<uint16_t>(c[1]));
      write_le16(figure_at(f, 116), static_cast<uint16_t>(c[2]));
    } else {
      write_le32(figure_at(f, 116), c[0]);
      write_le32(figure_at(f, 112), c[1]);
      write_le32(figure_at(f, 124), c[2]);
      write_le32(figure_at(f, 120), c[3]);
    }
  }
  if (v.has(4)) {
    write_le16(figure_at(f, 160), v.word(4, 0));
    write_le16(figure_at(f, 164), v.word(4, 1));
    write_le16(figure_at(f, 162), v.word(4, 2));
  }
  static constexpr uint8_t kStyles[5] = {0, 0, 3, 1, 2};
  const uint16_t style_code = v.word(5);
  f->drawing.line_style = style_code < 5 ? kStyles[style_code] : 0;
  if (kind != kFigureLine && v.has(6))
    f->drawing.flags = static_cast<uint8_t>(v.word(6) == 1 ? f->drawing.flags | 3 : (f->drawing.flags | 2) & ~1);
  if (kind == kFigureShape) {
    if (v.has(7))
      for (int i = 0; i < 4; ++i) f->drawing.corners[i] = v.word(7);
    for (int id = 8; id <= 11; ++id)
      if (v.has(id)) {
        const uint8_t bit = static_cast<uint8_t>(1u << (id - 8));
        f->drawing.shape_flags = static_cast<uint8_t>(v.word(id) == 1 ? f->drawing.shape_flags | bit
                                                                      : f->drawing.shape_flags & ~bit);
      }
  }
  if (v.has(12)) write_le32(figure_at(f, kind == kFigureShape ? 132 : 168), static_cast<uint32_t>(v.word(12)) * 30 | 0x80000000u);
  if (kind != kFigureLine && v.has(13)) f->drawing.fill_pattern = fill_code(v.word(13), false);
  if (v.has(14)) {
    const bool shape_kind = kind == kFigureShape;
    const size_t at = f->drawing.line_style == 1 ? (shape_kind ? 140 : 132)
                      : f->drawing.line_style == 2 ? (shape_kind ? 144 : 136)
                      : f->drawing.line_style == 3 ? (shape_kind ? 136 : 128) : 0;
    const int values = f->drawing.line_style == 2 ? 4 : 2;
    for (int i = 0; at != 0 && i < values; ++i) write_le16(figure_at(f, at + 2 * i), v.word(14, i));
  }
  if (v.has(15)) f->drawing.line_colour = item_colour(f->drawing.line_colour, v.word(15, 0), v.word(15, 1));
  if (kind != kFigureLine && v.has(16))
    f->drawing.fill_colour = item_colour(f->drawing.fill_colour, v.word(16, 0), v.word(16, 1));
  return 0;
}

}  // namespace formengine::form_model
