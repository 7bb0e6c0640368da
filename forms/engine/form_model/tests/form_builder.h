// Definition tables built in a test, laid out as formdefs hands them to the
// engine: a 1,024-byte header whose slots hold each section's distance from
// the header, then the sections. References are byte offsets from the header.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "forms/engine/form_model/definition_view.h"

namespace form_model_testing {

struct FieldShape {
  std::string name;
  uint8_t type = 0x20;            // item type byte
  uint16_t line = 0, column = 0;  // item entry words 2 and 3 (0-based)
  uint16_t width = 0;
  uint16_t length = 0;
  uint16_t record_offset = 0;
  std::vector<uint8_t> attributes = std::vector<uint8_t>(17, 0);  // byte 0 set to the size
  std::string literal{};          // text data of a literal
  std::vector<uint8_t> data{};    // the data record of other kinds
  uint16_t sequence = 0;          // item entry word 7: the record layout occurrence
};

// A group of the group list: its record (the first 28 bytes; empty for a
// definition without group records) and the fields it lists, by their
// place in the field list or (drawing) in the drawing item list; the
// record names each by its list entry's distance from the header.
struct GroupShape {
  std::string name;
  std::vector<uint8_t> record{};
  std::vector<std::pair<uint16_t, bool>> members{};
  uint16_t number = 0;  // the list entry's number when there are no records
};

// A drawing item's 28-byte data record (header 192).
struct DrawingShape {
  std::string name;
  uint8_t type = 4;
  uint8_t flags = 0;
  uint16_t line = 0, column = 0, height = 0, width = 0;
  uint8_t colour = 0;
};

class FormBuilder {
 public:
  FormBuilder() : image_(formengine::form_model::kDefinitionHeaderSize, 0) {
    put8(13, 130);
    put16(20, 10);
    put16(22, 80);
  }
  FormBuilder& put8(uint32_t at, uint8_t value) { return grow(at + 1), image_[at] = value, *this; }
  FormBuilder& put16(uint32_t at, uint16_t value) { return grow(at + 2), std::memcpy(&image_[at], &value, 2), *this; }
  FormBuilder& put32(uint32_t at, uint32_t value) { return grow(at + 4), std::memcpy(&image_[at], &value, 4), *this; }
  FormBuilder& level(uint8_t value) { return put8(13, value); }
  FormBuilder& lines(uint16_t lines, uint16_t columns) { return put16(20, lines).put16(22, columns); }
  // Twips geometry: height and width in twips, the line unit in twips.
  FormBuilder& twips(uint16_t height, uint16_t width, uint16_t unit) {
    put8(33, image_[33] | 4);
    put8(56, image_[56] | 0x20);
    return put16(20, height).put16(22, width).put16(256, unit);
  }
  FormBuilder& field(FieldShape shape) { return fields_.push_back(std::move(shape)), *this; }
  FormBuilder& group(GroupShape shape) { return groups_.push_back(std::move(shape)), *this; }
  FormBuilder& drawing(DrawingShape shape) { return drawings_.push_back(std::move(shape)), *this; }
  // A figure list record, led by its length byte (set here to the size of
  // `record` when it is 0).
  FormBuilder& figure(std::vector<uint8_t> record) {
    if (!record.empty() && record[0] == 0) record[0] = static_cast<uint8_t>(record.size());
    return figures_.push_back(std::move(record)), *this;
  }
  // A section of raw bytes whose distance goes to a header slot.
  uint32_t section(uint32_t slot, const std::vector<uint8_t>& bytes) {
    uint32_t at = append(bytes);
    put32(slot, at);
    return at;
  }
  // The finished tables; the field list is written here.
  const std::vector<uint8_t>& build() {
    if (!fields_.empty() && read32(164) == 0) write_fields();
    if (!drawings_.empty() && read32(168) == 0) write_drawings();
    if (!groups_.empty() && read32(160) == 0) write_groups();
    if (!figures_.empty() && read32(200) == 0) {
      std::vector<uint8_t> list;
      for (const auto& f : figures_) list.insert(list.end(), f.begin(), f.end());
      section(200, list);
      put16(94, static_cast<uint16_t>(figures_.size()));
    }
    return image_;
  }
  formengine::form_model::DefinitionView view() {
    build();
    return {image_.data(), static_cast<uint32_t>(image_.size())};
  }

 private:
  void grow(size_t size) { if (image_.size() < size) image_.resize(size, 0); }
  uint32_t read32(uint32_t at) const { uint32_t v; std::memcpy(&v, &image_[at], 4); return v; }
  uint32_t append(const std::vector<uint8_t>& bytes) {
    while (image_.size() % 4 != 0) image_.push_back(0);
    uint32_t at = static_cast<uint32_t>(image_.size());
    image_.insert(image_.end(), bytes.begin(), bytes.end());
    return at;
  }
  void write_fields() {
    std::vector<uint32_t> items;
    for (FieldShape& f : fields_) {
      std::vector<uint8_t> attributes = f.attributes;
      attributes[0] = static_cast<uint8_t>(attributes.size());
      attributes[2] = f.type;
      uint32_t attr_at = append(attributes);
      uint32_t data_at = !f.data.empty()      ? append(f.data)
                         : f.literal.empty() ? 0
                                             : append({f.literal.begin(), f.literal.end()});
      uint16_t length = f.literal.empty() ? f.length : static_cast<uint16_t>(f.literal.size());
      std::vector<uint8_t> entry(16, 0);
      uint16_t words[8] = {static_cast<uint16_t>(attr_at), static_cast<uint16_t>(data_at), f.line, f.column,
                           f.width, length, f.record_offset, f.sequence};
      std::memcpy(entry.data(), words, 16);
      items.push_back(append(entry));
    }
    std::vector<uint8_t> list;
    for (size_t i = 0; i < fields_.size(); ++i)
      name_entry(list, fields_[i].name, static_cast<uint16_t>(0x8000 | items[i]));
    list.insert(list.end(), {0xFF, 0xFF, 0, 0, 0, 0, 0, 0});
    section(164, list);
  }

  static void name_entry(std::vector<uint8_t>& list, std::string name, uint16_t reference) {
    name.resize(6, ' ');
    list.insert(list.end(), name.begin(), name.end());
    list.push_back(static_cast<uint8_t>(reference));
    list.push_back(static_cast<uint8_t>(reference >> 8));
  }
  void write_drawings() {
    std::vector<uint8_t> list, records;
    for (const DrawingShape& g : drawings_) {
      std::vector<uint8_t> data(28, 0);
      data[0] = 28;
      data[2] = g.type;
      data[3] = g.flags;
      const uint16_t words[4] = {g.line, g.column, g.height, g.width};
      std::memcpy(&data[4], words, 8);
      data[16] = g.colour;
      name_entry(list, g.name, static_cast<uint16_t>(records.size()));
      records.insert(records.end(), data.begin(), data.end());
    }
    list.insert(list.end(), {0xFF, 0xFF, 0, 0, 0, 0, 0, 0});
    section(192, records);
    section(168, list);
  }
  void write_groups() {
    std::vector<uint8_t> list, records_section;
    bool records = false;
    for (const GroupShape& g : groups_) {
      uint16_t reference = g.number;
      if (!g.record.empty()) {
        records = true;
        std::vector<uint8_t> record = g.record;
        record.resize(28, 0);
        for (const auto& [place, drawing] : g.members) {
          const uint32_t list = read32(drawing ? 168 : 164);
          const uint16_t words[2] = {static_cast<uint16_t>(list + 8 * place),
                                     static_cast<uint16_t>(drawing ? 0x8000 : 0)};
          record.insert(record.end(), reinterpret_cast<const uint8_t*>(words), reinterpret_cast<const uint8_t*>(words) + 4);
        }
        record.insert(record.end(), {0xFF, 0xFF});
        const uint16_t length = static_cast<uint16_t>(record.size());
        std::memcpy(record.data(), &length, 2);
        reference = static_cast<uint16_t>(records_section.size());
        records_section.insert(records_section.end(), record.begin(), record.end());
      }
      name_entry(list, g.name, reference);
    }
    if (records) section(188, records_section);
    section(160, list);
    put16(224, static_cast<uint16_t>(list.size()));
    if (records) put8(36, image_[36] | 0x20);
  }

  std::vector<uint8_t> image_;
  std::vector<FieldShape> fields_;
  std::vector<GroupShape> groups_;
  std::vector<DrawingShape> drawings_;
  std::vector<std::vector<uint8_t>> figures_;
};

}  // namespace form_model_testing
