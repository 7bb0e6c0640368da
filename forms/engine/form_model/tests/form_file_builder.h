// Form definition files for the engine's tests, laid out as formdefs keeps
// them on disk (a 1,024-byte header, big-endian integers, sections in
// ascending number at the offsets the header's slots give) and written by
// formdefs' own write entry: the image is read into formdefs' tables and
// `fcwmain` writes those tables to the file the tests then load. A form
// from here is therefore one formdefs reads back, not bytes of our own.
//
// Sections: 6 the group list, 7 the field list (names and item list
// references), 8 the drawing item list, 9 the item list (16-byte entries),
// 10 the item records (24 bytes: length, type at 2, flags at 3), 12 the
// group records, 13 the drawing records (28 bytes), 11 the structured texts
// of type-14 items, 14 the fields' data records (led by their length byte), 28
// the figure list (records led by their length byte),
// 29 the figure-group list (8 bytes per group list entry).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "forms/engine/formdefs/tests/write/write_blocks.h"

namespace form_model_testing {

struct FileField {
  std::string name;
  uint8_t type = 0x22;
  uint16_t line = 0, column = 0, width = 0, length = 0, record_offset = 0, sequence = 0;
  // The item's text in section 11 as the file holds it (a type-14 item's
  // 12-byte structured text: type, flags, width, height, ...); none: 0.
  std::vector<uint8_t> text{};
  // Its data record in section 14 as the file holds it (led by its length
  // byte: 16, 28 or 48), named by the item entry's word 1 with bit 15;
  // none: empty. A field has a text or a data record, not both.
  std::vector<uint8_t> data_record{};
  // The item record's word at 12: its character size by bit 13 (12
  // point), 14 (9 point) or 15 (7 point); 0 the default size.
  uint16_t size_word = 0;
  // The whole item record when the test gives one (24 or 32 bytes: edit
  // flags, decimal places, a minus option ...); its length byte, type and
  // size word are still set from the fields above.
  std::vector<uint8_t> record{};
};

// The 48-byte data record of a text field that is a group-break
// member: `key`, the layout bits (0x10 bottom, 0x20 middle), a frame of
// `frame_style`, `frame_width` and `frame_offset` twips when `framed`, and
// the emphasis code.
struct FileMember {
  std::string key;
  uint8_t layout = 0;
  bool member = true, framed = false;
  uint8_t frame_style = 0, frame_width = 0, frame_offset = 0;
  std::string emphasis{};
};
// The 48-byte data record `m` describes.
inline std::vector<uint8_t> member_data(const FileMember& m) {
  std::vector<uint8_t> r(48, 0);
  r[0] = 48;
  std::string key = m.key, code = m.emphasis;
  key.resize(6, '\0');
  code.resize(2, '\0');
  const auto put = [&](size_t at, uint8_t high, uint8_t low) { r[at] = high, r[at + 1] = low; };
  put(36, static_cast<uint8_t>((m.member ? 0x80 : 0) | (m.framed ? 0x40 : 0) | (m.key.size() & 7)),
      static_cast<uint8_t>(m.layout | (m.frame_style & 0x0F)));
  for (size_t i = 0; i < 6; i += 2) put(38 + i, static_cast<uint8_t>(key[i]), static_cast<uint8_t>(key[i + 1]));
  put(44, static_cast<uint8_t>(code[0]), static_cast<uint8_t>(code[1]));
  put(46, m.frame_width, m.frame_offset);
  return r;
}

// A figure of the figure list: a record of `length` bytes (12, 16, 30, 32
// or 42) with the flags (bit 2: a group's figure), type and colour bytes,
// four coordinates, and by its length the line width (16 and up), the
// fill code (16 and 32: the value at 14; 30 and 42: byte 14), the shape
// code and flags (30 and 42: bytes 15 and 16) and the corners (30 and 42:
// from 18; 32: from 16).
struct FileFigure {
  uint8_t length = 16;
  uint8_t flags = 0, type = 0, colour = 0;
  uint16_t coordinates[4] = {0, 0, 0, 0};
  uint16_t width = 0;
  uint8_t fill = 0, shape = 0, shape_flags = 0;
  uint16_t corners[4] = {0, 0, 0, 0};
};

// A drawing item: an entry of the drawing item list and its 28-byte
// record (type at 2, flags at 3, line, column, height, width at 4 to 10,
// the record offset and length of its data at 12 and 14, the colour at 24
// to 27).
struct FileDrawing {
  std::string name;
  uint8_t type = 4;
  uint16_t line = 0, column = 0, height = 0, width = 0;
  uint8_t flags = 0;                          // bits 0 and 1: 1 the record names the picture
  uint16_t record_offset = 0, length = 0;     // its place in the record (12 and 14)
  // The picture's colour (byte 24: bit 1 the colour at 25 to 27 applies,
  // bit 2 none).
  uint8_t colour_flags = 0;
  uint8_t colour[3] = {};
  // Its initial value in the value pool (section 15), named by bit 7 of
  // byte 17 and the pool distance at 20: a mixed text, so led by its 16-bit
  // length, which `length` counts.
  std::string initial{};
};

// A group of the group list; with `record` set it has a group record
// (flags byte 2, spacing byte 4, start byte 6, height byte 7) listing the
// fields by their place in the field list.
struct FileGroup {
  std::string name;
  bool record = false;
  uint8_t flags = 0, spacing = 0, start = 0, height = 0;
  std::vector<uint16_t> fields{};
  std::vector<uint16_t> drawings{};  // places in the drawing item list
  // Its figures in the figure-group list: the first one's place in the
  // figure list and how many.
  uint16_t first_figure = 0, figure_count = 0;
};

// A level-2 group (section 35): its type (1 head, 2 body, 3 tail), the
// 4-character name, and the fields (places in the field list) and drawing
// items it lists.
struct FileLevel2 {
  uint16_t type = 2;
  std::string name;
  std::vector<uint16_t> fields{};
  std::vector<uint16_t> drawings{};
};

class FormFileBuilder {
 public:
  // A class-0 form of the long header layout: definition level `level`
  // (bit 7 set), Shift JIS, `lines` by `columns`; `units` sets the 2-byte
  // unit references (header byte 33 bit 0).
  explicit FormFileBuilder(uint8_t level = 0x8C, bool units = true, uint16_t lines = 66, uint16_t columns = 136)
      : header_(1024, 0), units_(units) {
    header_[13] = level;
    header_[32] = 4;
    header_[33] = units ? 1 : 0;
    put16(header_, 20, lines);
    put16(header_, 22, columns);
  }
  // Header fields, big-endian as in the file.
  FormFileBuilder& header8(size_t at, uint8_t value) { return header_[at] = value, *this; }
  FormFileBuilder& header16(size_t at, uint16_t value) { return put16(header_, at, value), *this; }
  // Twips geometry: height and width in twips, the line unit in twips.
  FormFileBuilder& twips(uint16_t height, uint16_t width, uint16_t unit) {
    header_[33] |= 4;
    header_[56] |= 0x20;
    return header16(20, height).header16(22, width).header16(256, unit);
  }
  FormFileBuilder& field(FileField f) { return fields_.push_back(std::move(f)), *this; }
  FormFileBuilder& group(FileGroup g) { return groups_.push_back(std::move(g)), *this; }
  FormFileBuilder& drawing(FileDrawing g) { return drawings_.push_back(std::move(g)), *this; }
  FormFileBuilder& figure(FileFigure f) { return figures_.push_back(f), *this; }
  FormFileBuilder& level2(FileLevel2 g) { return level2_.push_back(std::move(g)), *this; }

  // The file image: header and sections, offsets and lengths in their slots.
  std::vector<uint8_t> image() const {
    std::vector<uint8_t> header = header_;
    std::map<int, std::vector<uint8_t>> sections = build_sections(header);
    std::vector<uint8_t> out = header;
    for (const auto& [number, bytes] : sections) {
      const Slots& s = kSlots.at(number);
      put32(out, s.offset, static_cast<uint32_t>(out.size()));
      put16(out, s.length, static_cast<uint16_t>(bytes.size()));
      out.insert(out.end(), bytes.begin(), bytes.end());
    }
    put32(out, 16, static_cast<uint32_t>(out.size()));
    return out;
  }

  // Read by formdefs and written to `path` by its write entry: the write's
  // result, or the read's when that failed.
  int32_t write(const std::string& path) const { return formdefs::testing::read_and_write(image(), 128, path); }

 private:
  struct Slots {
    uint16_t offset, length;
  };
  static inline const std::map<int, Slots> kSlots = {
      {6, {160, 224}}, {7, {164, 226}}, {8, {168, 228}}, {9, {176, 232}}, {10, {180, 234}}, {12, {188, 238}},
      {11, {184, 236}}, {13, {192, 240}}, {14, {332, 368}}, {15, {336, 370}}, {28, {200, 244}}, {29, {320, 318}}, {35, {520, 772}}};
  static constexpr uint32_t kItemRecordSize = 24;
  static constexpr uint32_t kDrawingRecordSize = 28;

  static void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v >> 8);
    b[at + 1] = static_cast<uint8_t>(v);
  }
  static void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    put16(b, at, static_cast<uint16_t>(v >> 16));
    put16(b, at + 2, static_cast<uint16_t>(v));
  }
  static void append16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
  }
  static void append_name(std::vector<uint8_t>& b, std::string name) {
    name.resize(6, ' ');
    b.insert(b.end(), name.begin(), name.end());
  }

  // Byte-mode references are distances from the header, so the sections'
  // places are fixed first: the sections' sizes do not depend on them.
  std::map<int, std::vector<uint8_t>> build_sections(std::vector<uint8_t>& header) const {
    std::map<int, std::vector<uint8_t>> s;
    if (!groups_.empty()) s[6] = std::vector<uint8_t>(8 * groups_.size());
    if (!level2_.empty()) {
      std::map<int, uint32_t> none;
      s[35] = std::vector<uint8_t>(level2_section(none).size());
    }
    if (!fields_.empty()) {
      s[7] = std::vector<uint8_t>(8 * fields_.size() + 2);
      s[9] = std::vector<uint8_t>(16 * fields_.size() + 2);
      s[10] = std::vector<uint8_t>(item_records_size() + 2);
    }
    if (records()) s[12] = std::vector<uint8_t>(group_records_size());
    if (text_size() > 0) s[11] = std::vector<uint8_t>(text_size() + 2);
    if (data_record_size() > 0) s[14] = std::vector<uint8_t>(data_record_size());
    if (!drawings_.empty()) {
      std::vector<uint8_t> names, records, pool;
      for (size_t i = 0; i < drawings_.size(); ++i) {
        const FileDrawing& g = drawings_[i];
        const uint32_t record = kDrawingRecordSize * static_cast<uint32_t>(i);
        append_name(names, g.name);
        append16(names, static_cast<uint16_t>(units_ ? record / 2 : record));
        std::vector<uint8_t> r{kDrawingRecordSize, 0, g.type, g.flags};
        for (uint16_t w : {g.line, g.column, g.height, g.width, g.record_offset, g.length})
          append16(r, w);
        r.resize(kDrawingRecordSize, 0);
        r[24] = g.colour_flags;
        for (int c = 0; c < 3; ++c) r[25 + c] = g.colour[c];
        if (!g.initial.empty()) {
          r[17] = 0x80;
          put16(r, 20, static_cast<uint16_t>(pool.size()));
          append16(pool, static_cast<uint16_t>(g.initial.size()));
          pool.insert(pool.end(), g.initial.begin(), g.initial.end());
        }
        records.insert(records.end(), r.begin(), r.end());
      }
      append16(names, 0xFFFF);
      s[8] = names, s[13] = records;
      // The pool ends with padding bytes 0xFF, as formdefs pads it.
      if (!pool.empty()) {
        pool.insert(pool.end(), 4, 0xFF);
        s[15] = pool;
      }
    }
    std::map<int, uint32_t> at;
    uint32_t place = static_cast<uint32_t>(header.size());
    for (const auto& [number, bytes] : s) {
      at[number] = place;
      place += static_cast<uint32_t>(bytes.size());
    }
    if (!fields_.empty()) {
      std::vector<uint8_t> names, items, records, texts, data_records;
      for (size_t i = 0; i < fields_.size(); ++i) {
        const FileField& f = fields_[i];
        const uint32_t item = 16 * static_cast<uint32_t>(i), record = static_cast<uint32_t>(records.size());
        append_name(names, f.name);
        append16(names, static_cast<uint16_t>(0x8000 | (units_ ? item / 2 : at[9] + item)));
        append16(items, static_cast<uint16_t>(units_ ? record : at[10] + record));
        uint16_t text = 0;
        if (!f.text.empty()) {
          const uint32_t place = static_cast<uint32_t>(texts.size());
          text = static_cast<uint16_t>(units_ ? place / 2 : at[11] + place);
          texts.insert(texts.end(), f.text.begin(), f.text.end());
        } else if (!f.data_record.empty()) {
          const uint32_t place = static_cast<uint32_t>(data_records.size());
          text = static_cast<uint16_t>(0x8000 | (units_ ? place / 2 : place));
          data_records.insert(data_records.end(), f.data_record.begin(), f.data_record.end());
        }
        for (uint16_t w : {text, f.line, f.column, f.width, f.length, f.record_offset, f.sequence})
          append16(items, w);
        std::vector<uint8_t> r = f.record;
        if (r.empty()) r.resize(kItemRecordSize, 0);
        r[0] = static_cast<uint8_t>(r.size());
        r[2] = f.type;
        put16(r, 12, f.size_word);
        if ((f.type & 0x0F) == 14) put16(r, 20, text);  // a type-14 item's own text reference
        records.insert(records.end(), r.begin(), r.end());
      }
      // Sections of alignment kind 1 end with 0xFFFF, as formdefs writes them.
      for (auto* list : {&names, &items, &records, &texts}) append16(*list, 0xFFFF);
      s[7] = names, s[9] = items, s[10] = records;
      if (texts.size() > 2) s[11] = texts;
      if (!data_records.empty()) s[14] = data_records;
    }
    if (!figures_.empty()) figure_sections(header, s);
    if (!level2_.empty()) s[35] = level2_section(at);
    if (!groups_.empty()) {
      std::vector<uint8_t> list;
      uint32_t record = 0;
      for (size_t i = 0; i < groups_.size(); ++i) {
        const FileGroup& g = groups_[i];
        append_name(list, g.name);
        uint16_t reference = static_cast<uint16_t>(i + 1);
        if (g.record) {
          reference = static_cast<uint16_t>(units_ ? record / 2 : record);
          record += record_size(g);
        }
        append16(list, reference);
      }
      s[6] = list;
      if (records()) s[12] = group_records(at);
      header[36] |= records() ? 0x20 : 0;
    }
    return s;
  }

  // Each level-2 group: its 8-byte head (length, type, name) and a 4-byte
  // element per listed item (bit 7 of byte 0 for a drawing item, the list
  // entry at 2 as the group records' pairs name it).
  std::vector<uint8_t> level2_section(std::map<int, uint32_t>& at) const {
    std::vector<uint8_t> out;
    for (const FileLevel2& g : level2_) {
      append16(out, static_cast<uint16_t>(8 + 4 * (g.fields.size() + g.drawings.size())));
      append16(out, g.type);
      std::string name = g.name;
      name.resize(4, ' ');
      out.insert(out.end(), name.begin(), name.end());
      for (uint16_t f : g.fields) {
        out.insert(out.end(), {0, 0});
        append16(out, static_cast<uint16_t>(8 * f + (units_ ? 0 : at[7])));
      }
      for (uint16_t d : g.drawings) {
        out.insert(out.end(), {0x80, 0});
        append16(out, static_cast<uint16_t>(8 * d + (units_ ? 0 : at[8])));
      }
    }
    return out;
  }
  uint32_t item_records_size() const {
    uint32_t size = 0;
    for (const FileField& f : fields_) size += f.record.empty() ? kItemRecordSize : static_cast<uint32_t>(f.record.size());
    return size;
  }
  uint32_t data_record_size() const {
    uint32_t size = 0;
    for (const FileField& f : fields_) size += f.text.empty() ? static_cast<uint32_t>(f.data_record.size()) : 0;
    return size;
  }
  uint32_t text_size() const {
    uint32_t size = 0;
    for (const FileField& f : fields_) size += static_cast<uint32_t>(f.text.size());
    return size;
  }

  // The figure list with its count (header 94), and the figure-group list
  // when a group has figures.
  void figure_sections(std::vector<uint8_t>& header, std::map<int, std::vector<uint8_t>>& s) const {
    std::vector<uint8_t> list;
    for (const FileFigure& f : figures_) {
      std::vector<uint8_t> r{f.length, f.flags, f.type, f.colour};
      for (uint16_t c : f.coordinates) append16(r, c);
      r.resize(f.length, 0);
      if (f.length >= 16) put16(r, 12, f.width);
      const bool shaped = f.length == 30 || f.length == 42;
      if (shaped) {
        r[14] = f.fill, r[15] = f.shape, r[16] = f.shape_flags;
      } else if (f.length >= 16) {
        put16(r, 14, f.fill);
      }
      if (shaped || f.length == 32)
        for (int i = 0; i < 4; ++i) put16(r, (shaped ? 18 : 16) + 2 * i, f.corners[i]);
      list.insert(list.end(), r.begin(), r.end());
    }
    append16(list, 0xFFFF);
    s[28] = list;
    put16(header, 94, static_cast<uint16_t>(figures_.size()));
    bool grouped = false;
    for (const FileGroup& g : groups_) grouped = grouped || g.figure_count > 0;
    if (!grouped) return;
    std::vector<uint8_t> entries;
    for (size_t i = 0; i < groups_.size(); ++i) {
      entries.insert(entries.end(), {0, 0});
      append16(entries, static_cast<uint16_t>(i + 1));
      append16(entries, groups_[i].first_figure);
      append16(entries, groups_[i].figure_count);
    }
    append16(entries, 0xFFFF);
    s[29] = entries;
  }

  bool records() const {
    for (const FileGroup& g : groups_)
      if (g.record) return true;
    return false;
  }
  // A record: the 28-byte head, a member per field (the field's name entry
  // in the field list in bytes, its item list entry), an 0xFFFF member.
  static uint32_t record_size(const FileGroup& g) {
    return 28 + 4 * static_cast<uint32_t>(g.fields.size() + g.drawings.size()) + 2;
  }
  uint32_t group_records_size() const {
    uint32_t size = 2;
    for (const FileGroup& g : groups_) size += g.record ? record_size(g) : 0;
    return size;
  }
  std::vector<uint8_t> group_records(std::map<int, uint32_t>& at) const {
    std::vector<uint8_t> out;
    for (const FileGroup& g : groups_) {
      if (!g.record) continue;
      std::vector<uint8_t> r(28, 0);
      put16(r, 0, static_cast<uint16_t>(record_size(g)));
      r[2] = g.flags;
      r[4] = g.spacing;
      r[6] = g.start;
      r[7] = g.height;
      for (uint16_t f : g.fields) {
        append16(r, static_cast<uint16_t>(8 * f + (units_ ? 0 : at[7])));
        append16(r, static_cast<uint16_t>(units_ ? 8 * f : at[9] + 16 * f));
      }
      for (uint16_t d : g.drawings) {
        append16(r, static_cast<uint16_t>(8 * d + (units_ ? 0 : at[8])));
        append16(r, static_cast<uint16_t>(0x8000 | (units_ ? 14 * d : kDrawingRecordSize * d)));
      }
      append16(r, 0xFFFF);
      out.insert(out.end(), r.begin(), r.end());
    }
    append16(out, 0xFFFF);
    return out;
  }

  std::vector<uint8_t> header_;
  bool units_;
  std::vector<FileField> fields_;
  std::vector<FileGroup> groups_;
  std::vector<FileDrawing> drawings_;
  std::vector<FileFigure> figures_;
  std::vector<FileLevel2> level2_;
};

// The sample form: line 3, column 5 (words 2 and 3 are 2 and 4), an item of
// type 0, a field at record offset 8; a fixed group DE at line 4, 4 lines
// high, listing all three fields, and a relative group RF (spacing 2)
// listing DATE. `forms/SAMPLE.PMD` beside the tests is this form written
// with 2-byte unit references.
inline FormFileBuilder sample_form(bool units) {
  FormFileBuilder form(0x8C, units);
  form.field({.name = "AMOUNT", .type = 0x22, .line = 2, .column = 4, .width = 8, .length = 8})
      .field({.name = "GONE", .type = 0, .line = 5, .column = 1, .width = 2, .length = 2})
      .field({.name = "DATE", .type = 0x23, .line = 7, .column = 10, .width = 6, .length = 6, .record_offset = 8});
  form.group({.name = "DE", .record = true, .start = 3, .height = 4, .fields = {0, 1, 2}});
  form.group({.name = "RF", .record = true, .flags = 1, .spacing = 2, .fields = {2}});
  return form;
}

}  // namespace form_model_testing
