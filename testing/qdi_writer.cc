/*
 * Turns the description of translation units into bytes by growing byte vectors and filling in
 * fixed offsets with put16 and put32. For each unit, file_bytes goes through unit_areas, which
 * joins the header, the program records and the sections into areas, and then with_trailer, which
 * puts the sizes behind them. Whether the unit has the old form is asked of the unit and handed
 * down, since it changes record sizes, field offsets and the split into areas. No state is shared:
 * each helper returns its own piece and the caller appends it. The record builders only fill in
 * descriptions, and write_file stores finished bytes.
 */
#include "testing/qdi_writer.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace testing_support::qdi {
namespace {

using bytes = std::vector<uint8_t>;

// Rounds up to a multiple of 4: 0 stays 0, 5 becomes 8, 8 stays 8.
size_t pad4(size_t n) { return (n + 3) & ~size_t{3}; }

// Pads by the text's own length, not by the position in `out`, so what follows is aligned only if
// `out` was a multiple of 4 long before the call.
void append_text(bytes& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
  out.resize(out.size() - text.size() + pad4(text.size()), 0);
}

// The fixed part is 72 bytes and the three texts follow in the order address descriptor, option
// text, second text. The header holds their unpadded lengths, so each length must be rounded up to
// find the next text. With the default texts: 72 + 12 + 8 (for 7 characters) + 0 = 92 bytes.
bytes unit_header(const Unit& u) {
  bytes out(72, 0);
  std::copy_n("MORVEL  ", 8, out.begin());
  std::string language = u.language;
  // Cut or blank-filled to 11 characters, so that it fills bytes 8 to 18 exactly and cannot run
  // into the format kind at byte 19.
  language.resize(11, ' ');
  std::copy(language.begin(), language.end(), out.begin() + 8);
  out[19] = u.format_kind;
  put16(out, 36, u.major);
  put16(out, 38, u.minor);
  put32(out, 40, static_cast<uint32_t>(u.programs.size()));
  put16(out, 44, static_cast<uint16_t>(u.option_text.size()));
  put16(out, 46, static_cast<uint16_t>(u.second_text.size()));
  put32(out, 64, u.option_copy_offset);
  put16(out, 70, static_cast<uint16_t>(u.address_descriptor.size()));
  append_text(out, u.address_descriptor);
  append_text(out, u.option_text);
  append_text(out, u.second_text);
  return out;
}

// The lists after the program name; the offsets of the three lists from the
// list block's start (0: absent).
struct list_block {
  bytes data;
  uint32_t entries = 0, exits = 0, calls = 0;
};

// Lays out entries, exits and calls one after the other, noting the block's size before each as
// its offset. The numbers of named entries, exits and call points are not in the block;
// program_record writes them into the record's fixed part.
list_block program_lists(const Program& p, bool wide_exits) {
  list_block block;
  bytes& out = block.data;
  if (!p.named.empty() || !p.fixed.empty()) {
    block.entries = static_cast<uint32_t>(out.size());
    size_t at = out.size();
    // The 4-byte head with the count of fixed entries is written even when there are only named
    // ones, so named entries begin 4 + 12 * count bytes into the list.
    out.resize(at + 4 + 12 * p.fixed.size(), 0);
    put16(out, at, static_cast<uint16_t>(p.fixed.size()));
    for (size_t i = 0; i < p.fixed.size(); ++i) {
      size_t e = at + 4 + 12 * i;
      put16(out, e, static_cast<uint16_t>(p.fixed[i].section));
      put32(out, e + 4, p.fixed[i].first);
      put32(out, e + 8, p.fixed[i].end);
    }
    for (const NamedEntry& n : p.named) {
      size_t e = out.size();
      // A named entry is 16 bytes and its padded name, so entries differ in size: a 5-character
      // name makes 24 bytes.
      out.resize(e + 16, 0);
      put16(out, e, static_cast<uint16_t>(n.section));
      put16(out, e + 2, static_cast<uint16_t>(n.entry_section));
      put32(out, e + 4, n.first);
      put32(out, e + 8, n.entry_point);
      put16(out, e + 12, static_cast<uint16_t>(n.code_length));
      put16(out, e + 14, static_cast<uint16_t>(n.name.size()));
      append_text(out, n.name);
    }
  }
  if (!p.exits.empty()) {
    block.exits = static_cast<uint32_t>(out.size());
    for (const ExitRange& x : p.exits) {
      size_t e = out.size();
      // The narrow form has no room for the exit offset and its section; those two fields are then
      // not written at all.
      out.resize(e + (wide_exits ? 16 : 12), 0);
      put32(out, e, x.first);
      put32(out, e + 4, x.end);
      if (wide_exits) {
        put32(out, e + 8, x.exit);
        put16(out, e + 12, static_cast<uint16_t>(x.section));
        put16(out, e + 14, static_cast<uint16_t>(x.exit_section));
      } else {
        put16(out, e + 8, static_cast<uint16_t>(x.section));
      }
    }
  }
  if (p.calls) {
    block.calls = static_cast<uint32_t>(out.size());
    size_t e = out.size();
    // A 12-byte head and 8 bytes for each point: two points make 28 bytes.
    out.resize(e + 12 + 8 * p.calls->points.size(), 0);
    put32(out, e, p.calls->first);
    put32(out, e + 4, p.calls->end);
    put16(out, e + 8, p.calls->first_section);
    put16(out, e + 10, p.calls->last_section);
    for (size_t i = 0; i < p.calls->points.size(); ++i) {
      put16(out, e + 12 + 8 * i, static_cast<uint16_t>(p.calls->points[i].section));
      put32(out, e + 12 + 8 * i + 4, p.calls->points[i].offset);
    }
  }
  return block;
}

// One entry of a program's section list, sized by its kind.
bytes table_entry(const Program::TableEntry& e) {
  // These kinds carry a name after 12 fixed bytes, padded to 4: a 5-character name gives 12 + 8 =
  // 20 bytes.
  const bool named = (e.kind >= 1 && e.kind <= 3) || (e.kind >= 11 && e.kind <= 14);
  const size_t size = named ? 12 + (e.name.size() + 3) / 4 * 4 : e.kind == 4 || e.kind == 10 ? 16 : e.kind == 5 ? 20 : 8;
  bytes entry(size, 0);
  put16(entry, 0, e.kind);
  put16(entry, 2, static_cast<uint16_t>(e.number));
  if (named) {
    put16(entry, 8, static_cast<uint16_t>(e.name.size()));
    std::copy(e.name.begin(), e.name.end(), entry.begin() + 12);
  }
  // The value's place depends on the kind: byte 8 for kind 4, byte 12 for kind 10. For other kinds
  // it is ignored.
  if (e.kind == 4) put32(entry, 8, e.value);
  if (e.kind == 10) put32(entry, 12, e.value);
  return entry;
}

bytes program_record(const Program& p, const Unit& u) {
  bool old = u.old_form();
  uint32_t version = uint32_t{u.major} << 16 | u.minor;
  // Major and minor are compared as one number, so 30.0 still gets narrow exit ranges while 30.1
  // and 31.0 get wide ones.
  list_block lists = program_lists(p, version >= (30u << 16 | 1));
  const size_t head = old ? 36 : 60;
  bytes out(head, 0);
  append_text(out, p.name);
  const uint32_t lists_at = static_cast<uint32_t>(out.size());
  out.insert(out.end(), lists.data.begin(), lists.data.end());
  // Makes block offsets relative to the record's start. The first list present has block offset 0,
  // so presence has to come from the program and not from the offset. With the name "MAIN" in the
  // current form, the first list is at 60 + 4 = 64.
  auto offset = [&](uint32_t at, bool present) { return present ? lists_at + at : 0u; };
  uint32_t entries = offset(lists.entries, !p.named.empty() || !p.fixed.empty());
  uint32_t exits = offset(lists.exits, !p.exits.empty());
  uint32_t calls = offset(lists.calls, p.calls.has_value());
  uint32_t call_count = p.calls ? static_cast<uint32_t>(p.calls->points.size()) : 0;
  // Old bytes 2-13 are the current bytes 4-15.
  const size_t b = old ? 2 : 4;
  out[b] = p.record_kind;
  out[b + 1] = static_cast<uint8_t>(p.depth);
  put16(out, b + 2, static_cast<uint16_t>(p.id));
  out[b + 4] = p.flags;
  out[b + 6] = p.charset;
  out[b + 8] = p.attributes;
  out[b + 9] = p.attr_e;
  out[b + 11] = p.state;
  if (old) {
    // The limit also protects the 16-bit fields below: every list offset lies inside the record,
    // so none of them is cut off by its cast.
    if (out.size() > 0x7FFF) throw std::length_error("old-form program record too long");
    put16(out, 0, static_cast<uint16_t>(out.size()));
    uint32_t pairs[3][2] = {{static_cast<uint32_t>(p.named.size()), entries},
                            {static_cast<uint32_t>(p.exits.size()), exits},
                            {call_count, calls}};
    for (int j = 0; j < 3; ++j) {
      // Count and offset pairs land at bytes 18/20, 22/24 and 26/28 for entries, exits and calls.
      put16(out, 18 + 4 * j, static_cast<uint16_t>(pairs[j][0]));
      put16(out, 20 + 4 * j, static_cast<uint16_t>(pairs[j][1]));
    }
    put16(out, 34, static_cast<uint16_t>(p.name.size()));
  } else {
    std::vector<Program::TableEntry> table;
    for (const auto& [number, name] : p.code_sections) table.push_back({2, number, name});
    table.insert(table.end(), p.table_entries.begin(), p.table_entries.end());
    if (!table.empty()) {
      put32(out, 48, static_cast<uint32_t>(table.size()));
      // Taken before the entries are appended, so it is the offset of the first one.
      put32(out, 52, static_cast<uint32_t>(out.size()));
      for (const Program::TableEntry& e : table) {
        const bytes entry = table_entry(e);
        out.insert(out.end(), entry.begin(), entry.end());
      }
    }
    if (!p.parent_classes.empty()) {
      // The list starts 4 bytes after its offset: {2 bytes, u16 length, name}.
      put32(out, 16, static_cast<uint32_t>(p.parent_classes.size()));
      // Must be read before the 4 filler bytes are added: in a record 100 bytes long so far, the
      // offset is 100 and the first name entry starts at 104.
      put32(out, 20, static_cast<uint32_t>(out.size()));
      out.resize(out.size() + 4, 0);
      for (const std::string& name : p.parent_classes) {
        bytes entry(4 + (name.size() + 3) / 4 * 4, 0);
        put16(entry, 2, static_cast<uint16_t>(name.size()));
        std::copy(name.begin(), name.end(), entry.begin() + 4);
        out.insert(out.end(), entry.begin(), entry.end());
      }
    }
    // The length comes after the section list and the parent classes, because both make the record
    // longer.
    put32(out, 0, static_cast<uint32_t>(out.size()));
    put32(out, 24, static_cast<uint32_t>(p.named.size()));
    put32(out, 28, entries);
    put32(out, 32, static_cast<uint32_t>(p.exits.size()));
    put32(out, 36, exits);
    put32(out, 40, call_count);
    put32(out, 44, calls);
    out[56] = p.national;
    put16(out, 58, static_cast<uint16_t>(p.name.size()));
  }
  return out;
}

// `first` comes already shifted into place. In a current-form statement section the record grows
// to the 24 bytes of a statement and gets bit 0x04, so a program start there has byte 0 = 0x80 |
// 0x20 | 0x04 = 0xA4, elsewhere 0xA0.
bytes control(bool old, bool statements, uint8_t first, uint16_t value) {
  bool long_form = statements && !old;
  bytes out(long_form ? 24 : 20, 0);
  out[0] = static_cast<uint8_t>(0x80 | first | (long_form ? 0x04 : 0));
  put16(out, 2, value);
  return out;
}

bytes statement_record(const Statement& s, bool old) {
  bytes out(old ? 20 : 24, 0);
  // The mask keeps bit 7 clear, which tells a statement from a control record, where it is set.
  out[0] = static_cast<uint8_t>((s.continuation ? 0x20 : 0) | (s.attributes & 0x7C));
  put16(out, 2, s.kind);
  put32(out, 4, s.file_line);
  if (old) {
    put16(out, 8, static_cast<uint16_t>(s.line));
  } else {
    put32(out, 8, s.line);
  }
  // The line number takes 2 bytes in the old form and 4 in the current one, so all later fields
  // move by 2.
  const size_t b = old ? 10 : 12;
  put16(out, b, s.code_offset);
  put16(out, b + 2, s.identifier);
  put16(out, b + 4, static_cast<uint16_t>(s.file));
  put16(out, b + 6, static_cast<uint16_t>(s.column));
  put16(out, b + 8, static_cast<uint16_t>(s.extent));
  return out;
}

// Frames the records with control records of class 1 and class 2, both holding the section kind; a
// section without records still gets both.
bytes section_bytes(const Section& section, bool old) {
  const bool statements = section.kind == 1;
  bytes out = control(old, statements, 1 << 3, section.kind);
  for (const Record& r : section.records) {
    bytes piece;
    switch (r.type) {
      case Record::kStatement: piece = statement_record(r.statement, old); break;
      case Record::kStart: piece = control(old, statements, 4 << 3, static_cast<uint16_t>(r.program)); break;
      case Record::kEnd: piece = control(old, statements, 4 << 3 | 0x40, static_cast<uint16_t>(r.program)); break;
      case Record::kControl: piece = control(old, statements, static_cast<uint8_t>(r.control_class << 3), 0); break;
      // Data bytes go out exactly as given, without padding.
      case Record::kData: piece = old && !r.old.empty() ? r.old : r.current; break;
    }
    out.insert(out.end(), piece.begin(), piece.end());
  }
  bytes closing = control(old, statements, 2 << 3, section.kind);
  out.insert(out.end(), closing.begin(), closing.end());
  return out;
}

}  // namespace

Record statement(uint16_t kind, uint32_t line, int16_t column, bool continuation) {
  Record r;
  r.type = Record::kStatement;
  r.statement.kind = kind;
  r.statement.line = line;
  r.statement.column = column;
  r.statement.continuation = continuation;
  return r;
}
Record start(int16_t program) {
  Record r;
  r.type = Record::kStart;
  r.program = program;
  return r;
}
Record end(int16_t program) {
  Record r;
  r.type = Record::kEnd;
  r.program = program;
  return r;
}
Record marker(uint8_t control_class) {
  Record r;
  r.type = Record::kControl;
  r.control_class = control_class;
  return r;
}
Record data(std::vector<uint8_t> current, std::vector<uint8_t> old) {
  Record r;
  r.type = Record::kData;
  r.current = std::move(current);
  r.old = std::move(old);
  return r;
}
// Gives data only one byte sequence, so a label is the same in both forms. The stored length is
// unpadded: 6 characters take 8 + 8 bytes with length 6.
Record label(const std::string& text, uint32_t stmt, uint8_t flags) {
  std::vector<uint8_t> bytes(8 + (text.size() + 3) / 4 * 4, 0);
  bytes[0] = flags;
  put16(bytes, 2, static_cast<uint16_t>(text.size()));
  put32(bytes, 4, stmt);
  std::copy(text.begin(), text.end(), bytes.begin() + 8);
  return data(bytes);
}

std::vector<bytes> unit_areas(const Unit& unit) {
  const bool old = unit.old_form();
  std::vector<bytes> areas(1);
  areas[0] = unit_header(unit);
  for (const Program& p : unit.programs) {
    bytes record = program_record(p, unit);
    areas[0].insert(areas[0].end(), record.begin(), record.end());
  }
  // Keeps sections out of area 0 in the current form; this area exists even for a unit without
  // sections.
  if (!old) areas.emplace_back();
  for (size_t i = 0; i < unit.sections.size(); ++i) {
    const Section& section = unit.sections[i];
    // The emptiness check stops a first section marked `new_area` from leaving an empty area
    // before it.
    if (!old && section.new_area && !areas.back().empty()) areas.emplace_back();
    bytes piece = section_bytes(section, old);
    areas.back().insert(areas.back().end(), piece.begin(), piece.end());
  }
  // The stream ends with a record of control class 0.
  areas.back().resize(areas.back().size() + 4, 0);
  return areas;
}

// The trailer is the area sizes in order and then their number, so it can be read from the end.
// Areas of 100 and 48 bytes are followed by 100, 48 and 2, making 160 bytes.
std::vector<uint8_t> with_trailer(const std::vector<bytes>& areas) {
  bytes out;
  for (const bytes& area : areas) out.insert(out.end(), area.begin(), area.end());
  for (const bytes& area : areas) put32(out, out.size(), static_cast<uint32_t>(area.size()));
  put32(out, out.size(), static_cast<uint32_t>(areas.size()));
  return out;
}

std::vector<uint8_t> unit_bytes(const Unit& unit) { return with_trailer(unit_areas(unit)); }

std::vector<uint8_t> file_bytes(const std::vector<Unit>& units) {
  bytes out;
  for (const Unit& unit : units) {
    bytes piece = unit_bytes(unit);
    out.insert(out.end(), piece.begin(), piece.end());
  }
  return out;
}

void write_file(const std::string& path, const std::vector<uint8_t>& content) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
  // One check covers opening and writing, since a stream that failed to open stays failed through
  // the write.
  if (!file) throw std::runtime_error("cannot write " + path);
}

// Grows `out` with zeros when the field reaches past its end, so the same call can fill in a field
// or append one. The low byte goes first whatever the machine's order.
void put16(std::vector<uint8_t>& out, size_t at, uint16_t value) {
  if (out.size() < at + 2) out.resize(at + 2, 0);
  out[at] = static_cast<uint8_t>(value);
  out[at + 1] = static_cast<uint8_t>(value >> 8);
}

void put32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  put16(out, at, static_cast<uint16_t>(value));
  put16(out, at + 2, static_cast<uint16_t>(value >> 16));
}

// The caller has to add this to the unit's programs; unit_areas writes only the programs it is
// given.
Program compilation_unit(const std::string& name) {
  Program cu;
  cu.record_kind = 11;
  cu.depth = 0;
  cu.id = 1;
  cu.name = name;
  return cu;
}

}  // namespace testing_support::qdi
