// Every item category's type code, DAT kinds and data area. The data area
// offsets are those of this port's value records: the value field of the
// fixed kinds (a big-endian binary sits right-aligned in its 4- or 8-byte
// field, a native one from the field's start), the data part of the
// variable ones, the reference of an object reference. A pointer's value
// is its 8-byte debuggee address.
#include <array>

#include "debugger/engine/evaluation/access/value_places.h"
#include "debugger/engine/program_model/attribute_records/attribute_records.h"

namespace debugengine {
namespace {

using s = area_shape;

constexpr category_form field(uint16_t code, uint8_t kind, uint8_t member, uint8_t offset, uint8_t bytes) {
  return {code, kind, member, s::field, offset, bytes};
}
constexpr category_form data(uint16_t code, uint8_t kind, uint8_t member) { return {code, kind, member, s::data, 0, 0}; }
constexpr category_form numeric_none(uint16_t code) { return {code, kDatNumeric, 3, s::none, 0, 0}; }

constexpr std::array<category_form, 256> make_forms() {
  std::array<category_form, 256> forms{};
  auto put = [&](category_form form, std::initializer_list<int> categories) {
    for (int c : categories) forms[static_cast<size_t>(c)] = form;
  };
  put(numeric_none(1), {1, 2, 3, 4, 5, 6, 7, 8, 64, 65, 70, 71, 76, 77, 82, 83});
  put(field(16, kDatNumeric, 3, 0, 4), {9});
  put(field(17, kDatNumeric, 3, 0, 8), {10});
  put(numeric_none(0), {11});
  put(data(136, kDatBit, 2), {16});
  put(data(130, kDatText, 6), {17});
  put(data(132, kDatText, 6), {18});
  put(field(135, kDatPlain, 1, 0, 8), {22});
  put(data(12288, kDatPlain, 1), {29});
  put(data(12, kDatNumeric, 3), {31, 50});
  put(data(8, kDatNumeric, 3), {32});
  put(data(28, kDatNumeric, 3), {33});
  put(data(138, kDatPlain, 1), {34});
  put(data(192, kDatGroup, 4), {35});
  put(data(44, kDatNumeric, 3), {36});
  put(data(129, kDatText, 6), {37});
  put(data(146, kDatPlain, 1), {38});
  put(data(148, kDatText, 6), {40});
  put(field(1, kDatNumeric, 3, 3, 1), {42, 46});
  put(field(1, kDatNumeric, 3, 2, 2), {43, 47});
  put(field(1, kDatNumeric, 3, 0, 4), {44, 48});
  put(field(1, kDatNumeric, 3, 0, 8), {45, 49});
  put(data(4108, kDatNumeric, 3), {51});
  put(data(8204, kDatNumeric, 3), {52});
  put(field(2, kDatNumeric, 3, 0, 1), {53, 57});
  put(field(2, kDatNumeric, 3, 0, 2), {54, 58});
  put(field(2, kDatNumeric, 3, 0, 4), {55, 59});
  put(field(2, kDatNumeric, 3, 0, 8), {56, 60});
  put(field(16384, kDatIndex, 0, 0, 4), {61});
  put(field(64, kDatNumeric, 3, 0, 4), {62});
  put(field(1, kDatNumeric, 3, 1, 3), {66, 67});
  put(field(2, kDatNumeric, 3, 0, 3), {68, 69});
  put(field(1, kDatNumeric, 3, 3, 5), {72, 73});
  put(field(2, kDatNumeric, 3, 0, 5), {74, 75});
  put(field(1, kDatNumeric, 3, 2, 6), {78, 79});
  put(field(2, kDatNumeric, 3, 0, 6), {80, 81});
  put(field(1, kDatNumeric, 3, 1, 7), {84, 85});
  put(field(2, kDatNumeric, 3, 0, 7), {86, 87});
  put({141, kDatObject, 5, s::object, 0, 8}, {88});
  put({141, kDatObject, 0, s::object, 0, 8}, {90});
  put({0, 0, 0, s::object, 0, 8}, {89, 91});
  return forms;
}
constexpr std::array<category_form, 256> kForms = make_forms();

}  // namespace

const category_form& cnv_category_form(uint8_t category) { return kForms[category]; }

int cnv_data_area(const void* value, const item_desc* item, const uint8_t** bytes, uint32_t* length) {
  const category_form& form = cnv_category_form(item->category);
  const value_place place = acc_value_place(value);
  const auto* record = static_cast<const uint8_t*>(value);
  switch (form.shape) {
    case s::field: case s::object:
      if (place.capacity < static_cast<size_t>(form.offset) + form.bytes) return 1;
      *bytes = record + place.offset + form.offset;
      *length = form.bytes;
      return 0;
    case s::data: {
      *bytes = record + place.offset;
      *length = static_cast<uint32_t>(place.capacity);
      // A bit item's value holds the bytes of its extent, its bits from the
      // first; the front end reads as many bytes as DAT gives.
      if (form.kind == kDatBit && *length > cnv_byte_length(item)) *length = cnv_byte_length(item);
      return 0;
    }
    case s::none: return 1;
  }
  return 1;
}

}  // namespace debugengine
