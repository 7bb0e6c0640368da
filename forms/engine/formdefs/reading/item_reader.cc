// frmditm: the items of a definition one a call. Items come from the name
// table of section 7 (item list 9, item records 10, item texts 11,
// attribute records 14) and records of section 13 from the name table of
// section 8. Every reference is followed only into the section it names;
// an entry whose reference leads elsewhere is passed over.
#include <cstring>

#include "forms/engine/formdefs/reading/item_reading.h"

namespace formdefs {
namespace {

// Each call hands out one entry of a definition as the caller's element and text, and keeps in the
// handle's item state where the next call goes on. frmditm checks its arguments, clears the
// element and picks one of three walks: order 2 goes through section 7 and then section 8, order 1
// follows the lines of section 68 when the header gives them a length, and otherwise merges the
// two name tables. The walks fetch records through Reader and pass them to the fill functions. A
// new reading needs a cleared state, or it continues where the last one stopped.
constexpr uint8_t kItemsKind = 2;
constexpr uint32_t kNameEntry = 8;
constexpr uint32_t kNameLength = 6;
constexpr uint32_t kListEntry = 16;
constexpr uint32_t kLineRecord = 24;
constexpr uint8_t kRecordKind = 0x2E;
constexpr int32_t kNoMore = -1;

bool fine_units(const DefinitionView& view) { return (view.byte(56) & 0x20) != 0; }
bool unit_mode(const DefinitionView& view) { return (view.byte(kHeaderDirectoryFlags) & 1) != 0; }
uint8_t item_class(uint8_t kind) { return kind >> 4; }
uint8_t item_type(uint8_t kind) { return kind & 0x0F; }

// One item of section 7 with the records its references reach.
struct Item {
  RecordBytes name;    // the name table entry
  RecordBytes list;    // the item list entry
  RecordBytes record;  // the item record
  RecordBytes text;    // the item text, or
  RecordBytes attribute;
  uint8_t kind() const { return record.b(2); }
};

// Holds the view by reference, so the view has to outlive the reader. `view` stays the first
// member because the sections below it are initialised from it in declaration order.
struct Reader {
  const DefinitionView& view;
  SectionBytes names7 = view.section(7), names8 = view.section(8);
  SectionBytes list = view.section(9), records = view.section(10), texts = view.section(11);
  SectionBytes records13 = view.section(13), attributes = view.section(14);

  uint32_t section7_count() const {
    uint32_t sum = 0;
    // The five 16-bit counts at 72, 74, 76, 78 and 80 are added in 32 bits, so the sum can't wrap
    // before it is capped at 0xFFFF.
    for (uint32_t at = 72; at <= 80; at += 2) sum += view.value16(at);
    return sum < 0xFFFF ? sum : 0xFFFF;
  }
  uint32_t section8_count(bool order2) const {
    uint32_t count = view.value16(90);
    if (count == 0 && order2) count = view.value16(84) + view.value16(86) + view.value16(88);
    return count < 0xFFFF ? count : 0xFFFF;
  }

  // The item of name table entry `n`; its item record absent when a
  // reference leads outside its section.
  Item item(uint32_t n) const {
    Item it;
    if (!names7.holds(n * kNameEntry, kNameEntry)) return it;
    it.name = record_in(names7, n * kNameEntry);
    const uint16_t reference = it.name.w(6);
    // In unit mode the low 15 bits count 2-byte units from the start of section 9, so 0x8010 gives
    // offset 32; otherwise the whole value is a distance from the header.
    it.list = unit_mode(view) ? record_in(list, (reference & 0x7FFFu) * 2) : record_from_header(view, list, reference);
    // A list entry cut off by the section's end drops the whole item, so callers see an absent
    // record and pass it over.
    if (it.list.room < kListEntry) return Item{};
    const uint16_t record = it.list.w(0);
    it.record = unit_mode(view) ? record_in(records, record) : record_from_header(view, records, record);
    const uint16_t second = it.list.w(2);
    // Bit 15 decides which section the second reference means, so an item has an attribute record
    // or a text, not both; the one left out reads as zeros.
    if ((second & 0x8000) != 0) {
      it.attribute = record_in(attributes, view.units(second & 0x7FFFu));
    } else {
      it.text = unit_mode(view) ? record_in(texts, second * 2u) : record_from_header(view, texts, second);
    }
    return it;
  }
  // Name table entry `n` of section 8 and its section 13 record.
  RecordBytes record13(uint32_t n, RecordBytes* name) const {
    if (!names8.holds(n * kNameEntry, kNameEntry)) return {};
    *name = record_in(names8, n * kNameEntry);
    const uint16_t reference = name->w(6);
    return record_in(records13, unit_mode(view) ? (reference & 0x7FFFu) * 2 : reference);
  }

  // 1, or for an item that may repeat (header byte 36 bit 7 or 5, byte
  // 28 bit 0, item record byte 3 bit 2): 3 when an earlier entry has its
  // name, else 2.
  int32_t frmdrepeat(const Item& it, uint32_t n) const {
    if ((view.byte(36) & 0xA0) == 0 || (view.byte(28) & 1) == 0 || (it.record.b(3) & 4) == 0) return 1;
    // Looks back only, over the 6 name bytes: the first of several equal names gets 2 and each
    // later one 3. A name that occurs once also gets 2 here. Callers pass an item whose record is
    // present, which guarantees a name to compare.
    for (uint32_t j = 0; j < n; ++j) {
      if (names7.holds(j * kNameEntry, kNameEntry) && std::memcmp(names7.data + j * kNameEntry, it.name.data, 6) == 0)
        return 3;
    }
    return 2;
  }
};

void text_for(const DefinitionView& view, const uint8_t* name, uint8_t* text) {
  char key[kNameLength + 1] = {};
  std::memcpy(key, name, kNameLength);
  frmdtext(view, 1, key, text);
}

// Moves bits of item record byte 3 to the element's own positions. Three of them are reported from
// level 2 on: 0xD1 gives 0x11 at level 1 and 0x93 at level 2.
uint8_t item_flags(uint8_t b, uint8_t level) {
  uint8_t flags = 0;
  if (b & 0x80) flags |= 1;
  if (b & 0x40) flags |= 0x10;
  if (b & 0x08) flags |= 8;
  if (level >= 2) {
    if (b & 0x10) flags |= 0x80;
    if (b & 0x01) flags |= 2;
    if (b & 0x04) flags |= 0x40;
  }
  return flags;
}
uint8_t class4_flags(uint8_t b) {
  uint8_t flags = 0;
  if (b & 0x80) flags |= 1;
  if (b & 0x40) flags |= 0x10;
  if (b & 0x08) flags |= 8;
  if (b & 0x10) flags |= 0x10;
  if (b & 0x01) flags |= 1;
  if (b & 0x04) flags |= 4;
  return flags;
}
// Packs a test bit, bit 7 of record byte 7 and that byte's low four bits. With `test_j`, a byte 7
// of 0x83 and a word at 14 of 0x0100 give 1 | 2 | 0x300 = 0x303.
uint16_t value_flags(const RecordBytes& r, bool test_j) {
  uint16_t flags = test_j && (r.w(14) & 0x3300) != 0 ? 1 : 0;
  if (r.b(7) & 0x80) flags |= 2;
  return static_cast<uint16_t>(flags | (r.b(7) & 0x0F) << 8);
}

// The values of a class 2 (and class 4) item.
void class2_values(const Reader& reader, const Item& it, FrmdItemElement& e) {
  const RecordBytes& r = it.record;
  e.value_flags = value_flags(r, false);
  e.value_a = r.w(4), e.value_b = r.b(6), e.value_d = r.w(8), e.value_e = r.b(10), e.value_f = r.b(11);
  e.value_g = r.w(12);
  // Runs after common_fill, because the line count is worked out from the width already in `e`.
  if (fine_units(reader.view)) frmdlines(reader.view, r, e);
  e.value_g &= static_cast<uint16_t>(~(0x1000 | 0x0800 | 0x0080 | 0x0008));
  e.value_h = r.b(16);
  e.value_i = (reader.view.byte(kHeaderVersion) & 0x80) != 0 ? 0 : r.b(17);
}

void common_fill(const Reader& reader, const Item& it, FrmdItemElement& e) {
  e.kind = it.kind();
  std::memcpy(e.name, it.name.data, kNameLength);
  e.position1 = it.list.w(4), e.position2 = it.list.w(6);
  e.width1 = it.list.w(8), e.width2 = it.list.w(10);
  if (fine_units(reader.view)) frmdgeom(e, reader.view, {});
}

void text_values(const Item& it, uint8_t level, FrmdItemElement& e) {
  const RecordBytes& t = it.text;
  switch (item_type(e.kind)) {
    case 6: e.text1 = t.b(1), e.text2 = t.w(2); break;
    case 7:
      e.text3 = t.b(1), e.text4 = t.b(4);
      e.text5 = level == 3 ? frmdsizecode(t) : t.w(2);
      // Level 3 gets the combined size code; the lower levels get the text's word at +2 as it
      // stands.
      break;
    case 14:
      e.text3 = static_cast<uint8_t>(t.b(1) | 0xB0), e.text4 = t.b(6) & 7;
      // A type 14 item is given out as kind 0x27, that is class 2, type 7. fill_item reads class
      // and type before this call, so its own choices still rest on the stored kind.
      e.kind = 0x27;
      break;
    default: break;
  }
}

void fill_item(const Reader& reader, const Item& it, uint8_t level, FrmdItemElement& e, uint8_t* text) {
  common_fill(reader, it, e);
  e.order = it.list.w(12);
  const uint8_t cls = item_class(e.kind), type = item_type(e.kind);
  const RecordBytes& r = it.record;
  if ((cls == 1 || cls == 2) && type >= 2 && type <= 4 && it.attribute.present() && (it.attribute.b(2) & 0x20) != 0) {
    e.attribute1 = it.attribute.b(13), e.attribute2 = it.attribute.b(12);
  }
  if (cls == 1 || cls == 3) {
    e.item_flags = item_flags(r.b(3), level);
    e.value_a = r.w(4), e.value_b = r.b(6), e.value_j = r.w(14), e.value_d = r.w(8);
    e.value_e = r.b(10), e.value_f = r.b(11), e.value_x = r.b(12);
    e.value_flags = value_flags(r, true);
  } else if (cls == 2) {
    e.item_flags = item_flags(r.b(3), level);
    class2_values(reader, it, e);
  }
  text_values(it, level, e);
  text_for(reader.view, it.name.data, text);
}

void fill_class4(const Reader& reader, const Item& it, FrmdItemElement& e, uint8_t* text) {
  common_fill(reader, it, e);
  e.item_flags = class4_flags(it.record.b(3));
  class2_values(reader, it, e);
  text_for(reader.view, it.name.data, text);
}

void fill_record(const Reader& reader, const RecordBytes& name, const RecordBytes& r, FrmdItemElement& e,
                 uint8_t* text) {
  std::memcpy(e.name, name.data, kNameLength);
  e.kind = kRecordKind;
  e.record1 = r.b(2), e.record2 = r.b(3);
  e.position1 = r.w(4), e.position2 = r.w(6);
  e.attribute1 = r.b(10), e.attribute2 = r.b(8);
  if (fine_units(reader.view)) frmdgeom(e, reader.view, r);
  // Only a record whose first byte exceeds 12 fills these three fields. The commas keep all three
  // assignments under the one condition.
  if (r.b(0) > 12) e.record3 = r.b(16), e.width2 = r.w(14), e.order = r.w(12);
  text_for(reader.view, name.data, text);
}
bool record_shown(const RecordBytes& r) { return (r.b(3) & 3) != 0; }

// The band that ends a page (header byte 36 high bits 4): positions from
// byte 39 up to byte 42, those below the split value marked as kind 2.
struct Band {
  bool on;
  uint8_t first, split, end;
  // A byte 41 of 0 would divide by zero, so it adds nothing and the split falls on the first
  // position. With 57, 12, 6 and 63 in bytes 39 to 42 the split is 59: positions 57 and 58 are
  // kind 2, 59 to 62 are skipped, and 57 to 62 call for a break.
  explicit Band(const DefinitionView& v)
      : on((v.byte(36) >> 4) == 4), first(v.byte(39)),
        split(static_cast<uint8_t>(v.byte(39) + (v.byte(41) == 0 ? 0 : v.byte(40) / v.byte(41)))), end(v.byte(42)) {}
  bool skipped(uint32_t position) const { return on && position >= split && position < end; }
  bool breaks(uint32_t position) const { return on && position >= first && position < end; }
  uint8_t line_kind(uint32_t position) const { return on && position >= first && position < split ? 2 : 1; }
};

// A position as the column frmdgeom gives for it, when `convert`.
uint32_t position(const DefinitionView& view, uint16_t value, bool convert) {
  if (!convert) return value;
  FrmdItemElement scratch{};
  scratch.position1 = value;
  frmdgeom(scratch, view, {});
  return scratch.position1;
}

uint16_t break_extra(const DefinitionView& view) {
  if ((view.byte(36) & 1) == 0) return view.byte(41);
  return (view.byte(36) & 2) != 0 ? view.value16(44) : view.byte(44);
}

int32_t order1_lines(const Reader& reader, uint8_t level, FrmdItem& item, uint8_t* text) {
  const DefinitionView& view = reader.view;
  const SectionBytes lines = view.section(68);
  const uint16_t length = view.value16(248);
  // A length below 2 would wrap in the subtraction. A length of 74 gives (74 - 2) / 24 = 3 lines.
  const uint32_t count = length < 2 ? 0 : (length - 2u) / kLineRecord;
  FrmdItemState& s = item.reading_state;
  FrmdItemElement& e = item.element;
  if (s.section68_counter >= count) return kNoMore;
  const RecordBytes line = lines.holds(s.section68_counter * kLineRecord, kLineRecord)
                               ? record_in(lines, s.section68_counter * kLineRecord)
                               : RecordBytes{};
  ++s.section68_counter;
  if (!line.present()) return kNoMore;
  e.line_kind = line.b(1), e.line_value = line.w(2), e.line_class = line.b(4), e.line_flags = line.b(5);
  e.line_extra = line.w(6);
  std::memcpy(e.name, line.data + 16, kNameLength);
  if ((e.line_flags & 1) != 0 && (view.byte(36) & 1) != 0)
    e.line_extra = (view.byte(36) & 2) != 0 ? view.value16(44) : view.byte(44);
  // Comes after the override above, so bit 2 of header byte 36 wins and the value is 0.
  if ((e.line_flags & 1) != 0 && (view.byte(36) & 4) != 0) e.line_extra = 0;
  bool found = false;
  // A line with bit 6 names an entry. Section 7 is searched first, and section 8 only when section
  // 7 has no such name; the first usable match in table order ends the search.
  if ((e.line_flags & 0x40) != 0) {
    const uint32_t entries = view.value16(226) / kNameEntry;
    for (uint32_t n = 0; n < entries && !found; ++n) {
      const Item it = reader.item(n);
      if (!it.record.present() || std::memcmp(it.name.data, e.name, kNameLength) != 0) continue;
      found = true;
      if (item_class(it.kind()) != 4) fill_item(reader, it, level, e, text);
    }
    const uint32_t records = reader.names8.length / kNameEntry;
    for (uint32_t n = 0; n < records && !found; ++n) {
      RecordBytes name;
      const RecordBytes r = reader.record13(n, &name);
      if (!r.present() || std::memcmp(name.data, e.name, kNameLength) != 0) continue;
      found = true;
      if (record_shown(r)) fill_record(reader, name, r, e, text);
    }
  }
  if (!found) text_for(view, line.data + 16, text);
  return 1;
}

// Order 1 without section 68: items and section 13 records merged by
// their order values.
int32_t order1_merged(const Reader& reader, uint8_t level, FrmdItem& item, uint8_t* text) {
  const DefinitionView& view = reader.view;
  FrmdItemState& s = item.reading_state;
  FrmdItemElement& e = item.element;
  const Band band(view);
  const bool fine = fine_units(view);
  const bool fine_skip = fine && (view.byte(28) & 0x80) != 0;
  const uint32_t count7 = reader.section7_count(), count8 = reader.section8_count(false);
  if (s.section7_counter >= count7 && s.section8_done) return kNoMore;
  // Keeps the next section 8 record in the state across calls, because items with a lower or equal
  // order value may come first. `section8_counter` stays on that entry until it is given out.
  // After this block either a record is pending or section 8 is done.
  if (!s.record_pending && !s.section8_done) {
    for (; reader.names8.data != nullptr && s.section8_counter < count8; ++s.section8_counter) {
      RecordBytes name;
      const RecordBytes r = reader.record13(s.section8_counter, &name);
      if (!r.present() || (r.b(3) & 1) == 0 || band.skipped(position(view, r.w(4), fine_skip))) continue;
      s.record_pending = 1;
      s.pending_order = r.w(12);
      s.pending_name = s.section8_counter;
      s.pending_record = static_cast<uint32_t>(r.data - reader.records13.data);
      break;
    }
    if (!s.record_pending) s.section8_done = 1;
  }
  Item taken;
  // The counter stays on the item taken until it is given out, so a call that gives the record or
  // the break finds the same item again. Class 4 items and later entries of a repeated name are
  // passed over here.
  for (; s.section7_counter < count7; ++s.section7_counter) {
    const Item it = reader.item(s.section7_counter);
    if (!it.record.present() || item_class(it.kind()) == 4 || reader.frmdrepeat(it, s.section7_counter) == 3) continue;
    if (band.skipped(position(view, it.list.w(4), fine_skip))) continue;
    taken = it;
    break;
  }
  bool record = !taken.record.present();
  if (record && s.section8_done) return kNoMore;
  // Strictly less, so on equal order values the item goes first: with the item at 5, a record at 4
  // precedes it and a record at 5 follows.
  if (!record && !s.section8_done && s.pending_order < taken.list.w(12)) record = true;
  RecordBytes name, r;
  if (record) {
    r = reader.record13(s.pending_name, &name);
    if (!r.present()) return kNoMore;
  }
  const uint16_t at = record ? r.w(4) : taken.list.w(4);
  // The break is an element of its own, given once per reading ahead of the first chosen entry
  // that falls in the band. Neither counter moves, so the next call comes back to that entry.
  if (!s.break_given && band.breaks(position(view, at, fine))) {
    e.line_kind = 1, e.line_value = 0, e.line_class = 0x10, e.line_flags = 1;
    e.line_extra = break_extra(view);
    frmdtext(view, 1, nullptr, text);
    s.break_given = 1;
    return 1;
  }
  if (!record) {
    ++s.section7_counter;
    e.line_kind = band.line_kind(position(view, at, fine));
    e.line_value = taken.list.w(10);
    const uint8_t type = item_type(taken.kind());
    e.line_class = type == 3 ? 2 : (type == 1 || type == 8 ? 1 : 0);
    fill_item(reader, taken, level, e, text);
    return 1;
  }
  ++s.section8_counter;
  e.line_kind = band.line_kind(position(view, at, fine_skip));
  e.line_value = r.w(14);
  s.record_pending = 0;
  fill_record(reader, name, r, e, text);
  return 1;
}

int32_t order2(const Reader& reader, uint8_t level, FrmdItem& item, uint8_t* text) {
  FrmdItemState& s = item.reading_state;
  FrmdItemElement& e = item.element;
  const uint32_t count7 = reader.section7_count();
  while (s.section7_counter < count7) {
    const uint32_t n = s.section7_counter++;
    const Item it = reader.item(n);
    if (!it.record.present() || (level == 1 && item_class(it.kind()) == 4)) continue;
    if (item_class(it.kind()) == 4) {
      fill_class4(reader, it, e, text);
    } else {
      fill_item(reader, it, level, e, text);
    }
    // Repeated names are given out here with their 2 or 3, whereas the merged order drops the 3s.
    return reader.frmdrepeat(it, n);
  }
  const uint32_t count8 = reader.section8_count(true);
  while (s.section8_counter < count8) {
    RecordBytes name;
    const RecordBytes r = reader.record13(s.section8_counter++, &name);
    if (!r.present() || !record_shown(r)) continue;
    fill_record(reader, name, r, e, text);
    return 1;
  }
  return kNoMore;
}

}  // namespace
}  // namespace formdefs

FORMDEFS_API int32_t frmditm(uint8_t level, FrmdHandle* handle, uint8_t* text, uint8_t order) {
  using namespace formdefs;
  if (!level_fits(kItemsKind, level)) return kBadLevel;
  if (handle == nullptr || handle->definition == nullptr || handle->item == nullptr || text == nullptr) return 0;
  if (order != 1 && order != 2) return -5;
  const DefinitionView view{handle->definition};
  const Reader reader{view};
  FrmdItem& item = *handle->item;
  // Clears the element alone; `reading_state` beside it has to survive from call to call. The fill
  // functions count on these zeros for the fields they skip.
  item.element = FrmdItemElement{};
  if (order == 2) return order2(reader, level, item, text);
  return view.value16(248) != 0 ? order1_lines(reader, level, item, text) : order1_merged(reader, level, item, text);
}
