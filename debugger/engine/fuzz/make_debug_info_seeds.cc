// Writes the seeds of debug_info_fuzz into the folder given: debug
// information files of the current and the old form, with several units,
// programs with all three range lists, scopes, statement ranges, an
// in-program call, folded statements, alias pairs, sections in later
// areas, data items, and entries, lines, copied text and names for the
// locations and source positions.
//   make_debug_info_seeds debugger/engine/fuzz/corpus/debug_info_fuzz
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "testing/qdi_writer.h"

namespace qdi = testing_support::qdi;

namespace {

qdi::Unit unit(const std::string& name, uint16_t major, uint16_t minor) {
  qdi::Unit u;
  u.major = major;
  u.minor = minor;
  u.format_kind = major >= 50 ? 0x30 : 0x20;
  qdi::Program cu;
  cu.record_kind = 11;
  cu.depth = 0;
  cu.id = 1;
  cu.name = name;
  cu.named = {{1, 1, 0x10, 0x10, 0x20, name}};
  qdi::Program inner;
  inner.id = 2;
  inner.name = "INNER";
  inner.fixed = {{1, 0x40, 0x50}};
  inner.named = {{1, 1, 0x40, 0x40, 0x10, "E"}};
  inner.exits = {{0x48, 0x4F, 0x4C, 1, 1}};
  inner.calls = qdi::CallPoints{0x40, 0x50, 1, 3, {{1, 0x44}}};
  qdi::Program nested;
  nested.record_kind = 22;
  nested.id = 3;
  nested.depth = 2;
  nested.name = "NESTED";
  u.programs = {cu, inner, nested};
  u.sections.push_back({1,
                        {qdi::start(1), qdi::statement(301, 10), qdi::statement(450, 11), qdi::statement(396, 12),
                         qdi::statement(301, 12), qdi::marker(5), qdi::statement(302, 13, 9, true),
                         qdi::statement(1003, 14), qdi::start(2), qdi::statement(476, 20), qdi::statement(471, 22),
                         qdi::statement(378, 23), qdi::statement(1007, 24), qdi::statement(473, 25), qdi::start(3),
                         qdi::statement(303, 30), qdi::end(3), qdi::statement(1003, 21), qdi::end(2),
                         qdi::end(1)}});
  std::vector<uint8_t> segment(16, 0), frame(20, 0), frame_old(10, 0), scope(16, 0), scope_old(12, 0);
  qdi::put32(frame, 4, 20);
  qdi::put16(frame_old, 2, 10);
  std::vector<uint8_t> renamed(64, 0);
  qdi::put16(renamed, 8, 64);
  renamed[10] = 25;
  qdi::put16(renamed, 58, 4);
  std::vector<uint8_t> repository(40, 0);
  qdi::put16(repository, 8, 40);
  repository[1] = 0x28;
  qdi::put16(repository, 12, 5);
  qdi::put16(repository, 28, 3);
  std::vector<uint8_t> source_old(20, 0);
  qdi::put16(source_old, 4, 20);
  u.sections.push_back({2, {qdi::data(segment)}});
  u.sections.push_back({3, {qdi::start(2), qdi::data(renamed), qdi::end(2)}});
  u.sections.push_back({10, {qdi::data(repository, source_old)}});
  u.sections.push_back({12, {qdi::start(1), qdi::data(frame, frame_old), qdi::end(1)}, true});
  u.sections.push_back({13, {qdi::start(2), qdi::data(scope, scope_old), qdi::end(2)}});
  std::vector<uint8_t> range(16, 0), empty_range(16, 0);
  range[0] = 0x20;  // range kind 2
  for (std::vector<uint8_t>* r : {&range, &empty_range}) {
    qdi::put16(*r, 2, 16);
    qdi::put16(*r, 4, 1);
    qdi::put16(*r, 6, 1);
    qdi::put32(*r, 8, 0x42);
  }
  qdi::put32(range, 12, 0x48);
  qdi::put32(empty_range, 12, 0x42);
  u.sections.push_back({7, {qdi::start(2), qdi::data(range), qdi::data(empty_range), qdi::end(2)}});
  if (major != 10) u.sections.push_back({16, {qdi::start(1), qdi::data({0, 0, 8, 0, 0, 0, 0, 0}), qdi::end(1)}});
  return u;
}

size_t name_end_of(const std::string& name) { return 60 + (name.size() + 3) / 4 * 4; }

// A data description record: level, kind, name, storage (length, offset)
// and, for a table, a DEPENDING ON item given relatively.
std::vector<uint8_t> data_item(uint8_t level, uint8_t kind, const std::string& name, uint32_t length, uint32_t offset,
                               uint32_t depending_after = 0, uint16_t attribute = 0) {
  const size_t name_end = 60 + (name.size() + 3) / 4 * 4;
  std::vector<uint8_t> r(name_end + 40, 0);
  qdi::put16(r, 8, static_cast<uint16_t>(r.size()));
  r[10] = kind;
  r[11] = level;
  qdi::put16(r, 38, static_cast<uint16_t>(name_end));
  qdi::put16(r, name_end, 5);
  qdi::put32(r, name_end + 4, length);
  qdi::put32(r, name_end + 12, offset);
  if (depending_after != 0) {
    qdi::put16(r, 46, static_cast<uint16_t>(name_end + 16));
    r[name_end + 16 + 6] = 0xD0;
    qdi::put32(r, name_end + 16 + 8, depending_after);
    qdi::put32(r, name_end + 16 + 12, 1);
    qdi::put32(r, name_end + 16 + 16, 10);
  }
  if (attribute != 0) {
    qdi::put16(r, 50, static_cast<uint16_t>(name_end + 36));
    qdi::put16(r, name_end + 36, attribute);
  }
  qdi::put16(r, 58, static_cast<uint16_t>(name.size()));
  std::copy(name.begin(), name.end(), r.begin() + 60);
  return r;
}

// A unit whose program INNER has data items: a group holding a table that
// depends on the count after it, a level-66 item, a file record, a scope
// marker, a file control record, a linkage record and an empty name index.
qdi::Unit data_unit() {
  qdi::Unit u = unit("DATA", 20, 1);
  u.programs[0].table_entries = {{5, 5, ""}};
  std::vector<uint8_t> info(24, 0);
  qdi::put16(info, 2, 24);
  qdi::put16(info, 8, 1);
  qdi::put16(info, 12, 7);
  qdi::put16(info, 18, 3);
  std::copy_n("KEY", 3, info.begin() + 20);
  std::vector<uint8_t> linkage(20, 0);
  qdi::put32(linkage, 4, 2);
  qdi::put32(linkage, 8, 3);
  u.sections.push_back({3,
                        {qdi::start(3), qdi::data(data_item(1, 1, "GRP", 44, 0, 0, 224)),
                         qdi::data(data_item(2, 1, "TAB", 4, 4, 2)), qdi::marker(5),
                         qdi::data(data_item(1, 1, "CNT", 4, 48)), qdi::data(data_item(66, 1, "ALIAS", 4, 48)),
                         qdi::data(data_item(1, 11, "FREC", 80, 64)), qdi::data(data_item(1, 22, "NESTED", 8, 160)),
                         qdi::end(3)}});
  u.sections.push_back({14, {qdi::start(3), qdi::data(info), qdi::end(3)}});
  qdi::Section index{11, {qdi::start(3)}};
  for (int bucket = 0; bucket < 101; ++bucket) {
    std::vector<uint8_t> entry(8, 0);
    entry[0] = 0x40;  // empty
    index.records.push_back(qdi::data(entry));
  }
  index.records.push_back(qdi::end(3));
  u.sections.push_back(index);
  u.sections.push_back({9, {qdi::start(3), qdi::data(linkage), qdi::end(3)}});
  return u;
}

// A unit whose program's items the data access describes: a table, a
// table that depends on the count after it, an item whose length another item
// holds, national, bit and object-reference items, and constants (a
// floating-point number and ZERO) with their value parts.
qdi::Unit described_unit() {
  qdi::Unit u = unit("DESC", 20, 2);
  u.programs[0].table_entries = {{5, 5, ""}};
  auto typed = [](uint8_t level, const std::string& name, uint16_t type, uint32_t length, uint32_t offset) {
    std::vector<uint8_t> r = data_item(level, 1, name, length, offset, 0, type);
    r[name_end_of(name) + 38] = 9;  // digits
    return r;
  };
  std::vector<uint8_t> rows = data_item(1, 1, "ROWS", 8, 4, 0, 192);
  qdi::put16(rows, 46, static_cast<uint16_t>(name_end_of("ROWS") + 16));
  rows[1] = 0x80;
  rows[name_end_of("ROWS") + 16 + 6] = 0x80;
  qdi::put32(rows, name_end_of("ROWS") + 16 + 12, 1);
  qdi::put32(rows, name_end_of("ROWS") + 16 + 16, 3);
  std::vector<uint8_t> cells = data_item(1, 1, "CELLS", 2, 4, 1, 2);  // depends on CNT, the next record
  cells[1] = 0x80;
  std::vector<uint8_t> varying = typed(1, "VARYING", 130, 10, 12);
  varying[3] = 0x02;   // its length is held by another item
  varying[16] = 0x10;  // counted in records: the next one
  qdi::put32(varying, 20, 1);
  std::vector<uint8_t> floating = data_item(1, 7, "FLOATC", 0, 0);
  std::vector<uint8_t> zero = data_item(1, 7, "ZEROC", 0, 0);
  for (auto* constant : {&floating, &zero}) {
    const size_t at = constant->size();
    const bool is_float = constant == &floating;
    constant->resize(at + 12, 0);
    qdi::put16(*constant, 54, static_cast<uint16_t>(at));
    (*constant)[at] = is_float ? 2 : 7;
    (*constant)[at + 2] = is_float ? 0xF0 : 0;
    (*constant)[at + 3] = is_float ? 3 : 0;
    (*constant)[at + 4] = is_float ? 2 : 0;
    (*constant)[at + 6] = is_float ? 3 : 1;
    std::copy_n(is_float ? "125" : "0", is_float ? 3 : 1, constant->begin() + static_cast<std::ptrdiff_t>(at + 8));
    qdi::put16(*constant, 8, static_cast<uint16_t>(constant->size()));
  }
  u.sections.push_back({3,
                        {qdi::start(3), qdi::data(rows), qdi::data(cells), qdi::data(typed(1, "CNT", 2, 4, 0)),
                         qdi::data(varying), qdi::data(typed(1, "LEN", 2, 4, 24)),
                         qdi::data(typed(1, "NAT", 132, 10, 28)), qdi::data(typed(1, "BITS", 136, 5, 40)),
                         qdi::data(typed(1, "OREF", 141, 8, 48)), qdi::data(floating), qdi::data(zero),
                         qdi::end(3)}});
  return u;
}

// A unit for locations and source positions: a main entry with its
// prologue, secondary entries, exits, two statements on a line, copied text
// with file numbers, a kind-7 statement before a 1001, and paragraph and
// section names.
qdi::Unit locations_unit() {
  qdi::Unit u = unit("LOCS", 20, 1);
  auto at = [](uint16_t kind, uint32_t line, int16_t column, bool continuation, int16_t file, uint8_t attributes) {
    qdi::Record r = qdi::statement(kind, line, column, continuation);
    r.statement.file_line = line;
    r.statement.file = file;
    r.statement.identifier = static_cast<uint16_t>(line * 10 + column);
    r.statement.attributes = attributes;
    return r;
  };
  u.sections[0] = {1,
                   {qdi::start(1), at(475, 5, 8, false, 0, 0), at(471, 5, 8, false, 0, 0x10),
                    at(473, 6, 8, false, 0, 0x10), at(301, 10, 8, false, 0, 0), at(302, 10, 20, true, 0, 0),
                    at(450, 11, 8, false, 0, 0), at(313, 1, 12, false, 1, 0x40), at(339, 1, 30, true, 1, 0x40),
                    at(1003, 1, 0, false, 1, 0x50), at(316, 12, 8, false, 0, 0x10), at(7, 13, 8, false, 0, 0x10),
                    at(1001, 13, 0, false, 0, 0x10), at(365, 14, 8, false, 0, 0), at(73, 15, 8, false, 0, 0x10),
                    at(324, 16, 8, false, 0, 0), qdi::start(2), at(476, 20, 8, false, 0, 0),
                    at(330, 21, 8, false, 0, 0), qdi::start(3), at(303, 30, 8, false, 0, 0), qdi::end(3),
                    at(1003, 21, 0, false, 0, 0x10), qdi::end(2), qdi::end(1)}};
  u.programs[0].named.push_back({1, 1, 0x10, 0x10, 0x20, "SECOND"});
  u.programs[0].named.push_back({1, 1, 0x10, 0x10, 0x20, "THIRD"});
  u.sections.push_back({4,
                        {qdi::start(1), qdi::label("SEC-A", 5, 0x20), qdi::label("PARA", 5, 0),
                         qdi::label("SEC-B", 12, 0x30), qdi::label("PARA", 12, 0x10), qdi::label("P7", 12, 0),
                         qdi::end(1)}});
  return u;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::string folder = argv[1];
  qdi::write_file(folder + "/current_20_1.qdi", qdi::unit_bytes(unit("PROG", 20, 1)));
  qdi::write_file(folder + "/folded_40_1.qdi", qdi::unit_bytes(unit("PROG", 40, 1)));
  qdi::write_file(folder + "/two_units_100_1.qdi", qdi::file_bytes({unit("FIRST", 100, 1), unit("SECOND", 100, 1)}));
  qdi::write_file(folder + "/data_items_20_1.qdi", qdi::unit_bytes(data_unit()));
  qdi::write_file(folder + "/locations_20_1.qdi", qdi::unit_bytes(locations_unit()));
  qdi::write_file(folder + "/described_20_2.qdi", qdi::unit_bytes(described_unit()));
  qdi::write_file(folder + "/old_form_10_3.qdi", qdi::unit_bytes(unit("OLDFORM", 10, 3)));
  return 0;
}
