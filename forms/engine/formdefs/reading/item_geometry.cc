// The conversion of an item's fine units (header byte 56 bit 5) into
// column and line numbers by the column pitches of section 32, and the
// size code of a text.
#include "forms/engine/formdefs/reading/item_reading.h"

namespace formdefs {
namespace {

constexpr uint32_t kColumnCountAt = 20;
constexpr uint32_t kColumnDivisorAt = 256;
constexpr uint32_t kMostColumns = 511;
constexpr uint32_t kNarrowPitchAt = 63;
constexpr uint32_t kFineLinesAt = 71;
constexpr uint16_t kLineDivisorBit = 0x1000;

bool spanning(uint8_t kind) { return (kind & 0x0F) == 14 || (kind & 0x0F) == 15; }

// The column pitch list; its bytes are read only inside the section.
struct Pitches {
  SectionBytes list;
  bool present() const { return list.data != nullptr; }
  // Width of column `j`: 40, 30 or 20; 0 for an unknown pitch or one
  // past the list.
  uint32_t width(const DefinitionView& view, uint32_t j) const {
    if (!present()) return view.byte(kNarrowPitchAt) == 1 ? 30 : 40;
    uint8_t pitch = 0;
    if (!list.byte(j, &pitch)) return 0;
    static constexpr uint32_t kWidths[] = {40, 30, 20};
    return (pitch & 0x0F) < 3 ? kWidths[pitch & 0x0F] : 0;
  }
  uint32_t line_height(uint32_t j) const {
    uint8_t pitch = 0;
    return present() && list.byte(j, &pitch) && (pitch & 0x80) != 0 ? 20 : 24;
  }
};

uint32_t column_count(const DefinitionView& view) {
  uint32_t n = view.value16(kColumnCountAt);
  const uint16_t divisor = view.value16(kColumnDivisorAt);
  if ((view.byte(kHeaderDirectoryFlags) & 4) != 0 && divisor != 0) n /= divisor;
  return n < kMostColumns ? n : kMostColumns;
}

// The first column whose end is not below `position` (n when none) into
// `*column`; false for an unknown pitch. `*last` is the last index read.
bool column_of(const DefinitionView& view, const Pitches& pitches, uint32_t n, uint32_t position, uint32_t* column,
               uint32_t* last) {
  uint32_t end = 0;
  for (uint32_t j = 0; j < n; ++j) {
    *last = j;
    const uint32_t width = pitches.width(view, j);
    if (width == 0) return false;
    end = j == 0 ? width - 1 : end + width;
    if (end >= position) {
      *column = j;
      return true;
    }
  }
  *column = n;
  return true;
}

uint32_t up_divide(uint32_t value, uint32_t by) { return (value + by - 1) / by; }

}  // namespace

int32_t frmdgeom(FrmdItemElement& item, const DefinitionView& view, const RecordBytes& record) {
  const Pitches pitches{view.section_to_next(32)};
  const uint32_t n = column_count(view);
  const bool span = record.present() && spanning(item.kind);
  const uint32_t span_end = span ? (item.position1 + record.w(8)) / 6 : 0;
  const uint32_t depth = span ? record.w(10) / 6u : 0;
  item.position1 /= 6;
  item.position2 /= 6;
  uint32_t column = 0, last = 0;
  if (!column_of(view, pitches, n, item.position1, &column, &last)) return -1;
  item.position1 = static_cast<uint16_t>(column);
  if (span) {
    uint32_t end_column = 0;
    if (!column_of(view, pitches, n, span_end == 0 ? 0 : span_end - 1, &end_column, &last)) return -1;
    item.attribute2 = static_cast<uint8_t>(end_column + 1 - column);
  }
  const uint32_t height = pitches.line_height(last);
  item.position2 = static_cast<uint16_t>(item.position2 / height);
  if (span) item.attribute1 = static_cast<uint8_t>(up_divide(depth, height));
  return 1;
}

int32_t frmdlines(const DefinitionView& view, const RecordBytes& item_record, FrmdItemElement& item) {
  const uint16_t divisor = item_record.w(20);
  uint32_t height;
  if ((item.value_g & kLineDivisorBit) != 0 && divisor != 0) {
    height = ((view.byte(kFineLinesAt) & 1) != 0 ? 2400u : 240u) / divisor;
    if (height == 0) height = 24;
  } else {
    height = Pitches{view.section_to_next(32)}.line_height(item.position1);
  }
  if (!spanning(item.kind)) item.width1 = static_cast<uint16_t>(up_divide(item.width1 / 6u, height));
  return 1;
}

uint16_t frmdsizecode(const RecordBytes& text) {
  const uint16_t value = text.w(2);
  uint8_t code;
  switch (text.b(5)) {
    case 0: code = static_cast<uint8_t>((value >> 8) * 3 / 16); break;  // 0x30 gives 0x09, 0x60 0x12, 0xC0 0x24
    case 16: code = 0x10; break;
    default: code = 0x20; break;
  }
  return static_cast<uint16_t>(code << 8 | (value & 0xFF));
}

}  // namespace formdefs
