// The units the reader builds: the program tree, node flags and kinds, code
// ranges, section references, references into the areas, alias pairs, and
// units dropped with message 1699 while the rest of the file is kept.
#include "debugger/engine/debug_info/reader/dbi_cursor.h"
#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/tests/debug_info_fixture.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A program with no ranges or flags of its own; its place in the tree follows from its depth and
// its position in the list.
qdi::Program tree_program(int16_t id, const std::string& name, int8_t depth, uint8_t kind = 1) {
  qdi::Program p;
  p.id = id;
  p.name = name;
  p.depth = depth;
  p.record_kind = kind;
  return p;
}

// Zero bytes except for the given positions, which must lie below length: bytes_of(4, {{2, 4}}) is
// 0, 0, 4, 0.
std::vector<uint8_t> bytes_of(uint32_t length, std::initializer_list<std::pair<size_t, uint8_t>> set) {
  std::vector<uint8_t> out(length, 0);
  for (auto [at, value] : set) out[at] = value;
  return out;
}

class DebugInfoUnitsTest : public DebugInfoTest {
 protected:
  // Loads a file of the given units from the list's one directory.
  void load_units(const std::vector<qdi::Unit>& units) {
    write("PROG.qdi", qdi::file_bytes(units));
    set_dirs({dir()});
    load("PROG.OBJ");
  }
  // Direct children only, in the order of their sibling links.
  std::vector<prg_node*> children(prg_node* node) {
    std::vector<prg_node*> out;
    for (prg_node* at = node->first_child; at != nullptr; at = at->next) out.push_back(at);
    return out;
  }
  // Each row is section, kind, entry ordinal, first offset and last offset, the last one
  // inclusive.
  std::vector<std::tuple<int16_t, int16_t, int32_t, uint32_t, uint32_t>> ranges(prg_node* node) {
    std::vector<std::tuple<int16_t, int16_t, int32_t, uint32_t, uint32_t>> out;
    for (int32_t i = 0; i < node->range_count; ++i) {
      const prg_range& r = node->ranges[i];
      out.emplace_back(r.section, r.kind, r.entry_ordinal, r.first_offset, r.last_offset);
    }
    return out;
  }
};

TEST_F(DebugInfoUnitsTest, ProgramsNestByTheirDepths) {
  // Depths 1, 2, 3, 2, 1. A record goes under the nearest earlier one of smaller depth, so A2
  // returns to A after A11, and B returns to the root.
  load_units({simple_unit("PROG", {tree_program(2, "A", 1), tree_program(3, "A1", 2), tree_program(4, "A11", 3),
                                   tree_program(5, "A2", 2), tree_program(6, "B", 1)})});
  ASSERT_EQ(units(), 1u);
  prg_node* root = chain_;
  EXPECT_EQ(root->level, 0);
  EXPECT_EQ(root->prg_kind, kCompilationUnit);
  EXPECT_EQ(root->id, 1);
  EXPECT_EQ(root->range_count, 0);
  auto top = children(root);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(name_of(top[0]), "A");
  EXPECT_EQ(name_of(top[1]), "B");
  auto inner = children(top[0]);
  ASSERT_EQ(inner.size(), 2u);
  EXPECT_EQ(name_of(inner[0]), "A1");
  EXPECT_EQ(name_of(inner[1]), "A2");
  ASSERT_EQ(children(inner[0]).size(), 1u);
  prg_node* deepest = inner[0]->first_child;
  EXPECT_EQ(name_of(deepest), "A11");
  EXPECT_EQ(top[1]->level, 1);
  EXPECT_EQ(inner[1]->level, 2);
  EXPECT_EQ(deepest->level, 3);
  EXPECT_EQ(deepest->parent, inner[0]);
  EXPECT_EQ(inner[0]->parent, top[0]);
  EXPECT_EQ(prg_root(deepest), root);
  EXPECT_EQ(prg_find_id_in_tree(4, root), deepest);
  EXPECT_EQ(prg_find_id_in_tree(6, root), top[1]);
  // An id that no record has gives null and no error.
  EXPECT_EQ(prg_find_id_in_tree(9, root), nullptr);
}

TEST_F(DebugInfoUnitsTest, AUnitOfOneRecordIsARootAlone) {
  qdi::Unit unit = simple_unit();
  // The unit's own record has a named entry here, yet the root must get no code range from it.
  unit.programs[0].named = {{1, 1, 0x10, 0x10, 0x20, "PROG"}};
  load_units({unit});
  ASSERT_EQ(units(), 1u);
  EXPECT_EQ(chain_->first_child, nullptr);
  EXPECT_EQ(chain_->range_count, 0);
  EXPECT_EQ(chain_->ranges, nullptr);
}

TEST_F(DebugInfoUnitsTest, RecordKindsGiveProgramKindsAndNames) {
  // Bit 0x80 of the charset byte raises the program kind by one for records 23 to 26, for example
  // from 3 to 4. Records 24 and 25 get a fixed name in place of the stored "P". The flag is set
  // for record kinds 1 and 12 only.
  struct row {
    uint8_t record_kind;
    uint8_t charset;
    uint8_t prg_kind;
    const char* name;
    bool kind_flag;
  } rows[] = {
      {1, 0, 1, "P", true},          {21, 0, 1, "P", false},    {22, 0, 2, "P", false},
      {23, 0, 3, "P", false},        {23, 0x80, 4, "P", false}, {24, 0, 5, "FACTORY", false},
      {24, 0x80, 6, "FACTORY", false}, {25, 0, 7, "OBJECT", false}, {25, 0x80, 8, "OBJECT", false},
      {26, 0, 9, "P", false},        {26, 0x80, 10, "P", false}, {12, 0, 0, "P", true},
      {13, 0, 0, "P", false},
  };
  for (const row& r : rows) {
    qdi::Program p = tree_program(2, "P", 1, r.record_kind);
    p.charset = r.charset;
    load_units({simple_unit("PROG", {p})});
    ASSERT_EQ(units(), 1u) << int(r.record_kind);
    prg_node* node = chain_->first_child;
    EXPECT_EQ(node->prg_kind, r.prg_kind) << int(r.record_kind);
    EXPECT_EQ(name_of(node), r.name) << int(r.record_kind);
    EXPECT_EQ(node->kind_flag, r.kind_flag) << int(r.record_kind);
  }
}

TEST_F(DebugInfoUnitsTest, FlagsComeFromTheRecordsBits) {
  // The two programs set different bits, so that each flag is seen set in one node and clear in
  // the other.
  qdi::Program p = tree_program(2, "P", 1);
  p.flags = 0xC0;
  p.attributes = 0x80;
  p.attr_e = 1;
  p.state = 0x10;
  qdi::Program q = tree_program(3, "Q", 1);
  q.attributes = 0x40;
  q.charset = 4;
  q.national = 1 << 3 | 1 << 6;
  q.state = 0x04;
  load_units({simple_unit("PROG", {p, q})});
  ASSERT_EQ(units(), 1u);
  prg_node* a = chain_->first_child;
  prg_node* b = a->next;
  EXPECT_TRUE(a->recursive && a->attr_c && a->attr_e && a->not_debuggable);
  EXPECT_FALSE(a->attr_d || a->national_form);
  EXPECT_EQ(a->name->flag, 0x40);
  EXPECT_TRUE(b->attr_d && b->national_form);
  EXPECT_FALSE(b->recursive || b->attr_c || b->attr_e || b->not_debuggable);
  EXPECT_EQ(b->name->flag, 0);
  EXPECT_EQ(b->language, kCobolLanguage);
}

// Such a unit still loads. It is dbi_check_usable that turns it down, with 0 and message 1695.
TEST_F(DebugInfoUnitsTest, AUnitMarkedNotDebuggableIsRefusedByTheUsableCheck) {
  qdi::Unit unit = simple_unit();
  load_units({unit});
  EXPECT_EQ(dbi_check_usable(chain_), 1);
  // Set on record 0, the unit's own, since the check is made on the root.
  unit.programs[0].state = 0x10;
  load_units({unit});
  call([&] { EXPECT_EQ(dbi_check_usable(chain_), 0); });
  EXPECT_THAT(dialogue::messages, ElementsAre(told{1695, "PROG.qdi"}));
}

TEST_F(DebugInfoUnitsTest, CodeRangesComeInListOrder) {
  qdi::Program p = tree_program(2, "P", 1);
  // A named range begins at the third value and has the fifth as its length: 0x100 and 0x40 give
  // 0x100 to 0x13F. The fourth value, 0x104, does not move the start.
  p.named = {{4, 4, 0x100, 0x104, 0x40, "ENTRY-A"}, {4, 4, 0x200, 0x200, 0x10, "B"}};
  // The end is exclusive here: 0x10 and 0x20 give 0x10 to 0x1F.
  p.fixed = {{2, 0x10, 0x20}};
  p.exits = {{0x300, 0x310, 0x30C, 6, 6}};
  // Statements run from 0x40 in section 3 to just before 0x80 in section 5. That makes three
  // ranges: section 3 from 0x40 to 0xFFFF, section 4 whole, and section 5 from 0 to 0x7F.
  p.calls = qdi::CallPoints{0x40, 0x80, 3, 5, {{3, 0x40}, {5, 0x80}}};
  qdi::Unit wide = simple_unit("PROG", {p});
  // From version 30.1 on the end of an exit range is exclusive, so 0x310 gives 0x30F.
  wide.major = 30;
  load_units({wide});
  ASSERT_EQ(units(), 1u);
  using r = std::tuple<int16_t, int16_t, int32_t, uint32_t, uint32_t>;
  EXPECT_THAT(ranges(chain_->first_child),
              ElementsAre(r{4, 1, 1, 0x100, 0x13F}, r{4, 1, 2, 0x200, 0x20F}, r{2, 1, 1, 0x10, 0x1F},
                          r{6, 2, 0, 0x300, 0x30F}, r{3, 0, 0, 0x40, 0xFFFF}, r{4, 0, 0, 0, 0xFFFF},
                          r{5, 0, 0, 0, 0x7F}));

  // Before 30.1 an exit range is 12 bytes with an inclusive last offset;
  // one section gives one statement range; other languages have no exits.
  p.exits = {{0x300, 0x310, 0, 6, 0}};
  // First and last section are the same, so both offsets apply to the one range, 0x40 to 0x7F.
  p.calls = qdi::CallPoints{0x40, 0x80, 3, 3, {}};
  qdi::Unit narrow = simple_unit("PROG", {p});
  load_units({narrow});
  ASSERT_EQ(units(), 1u);
  EXPECT_THAT(ranges(chain_->first_child),
              ElementsAre(r{4, 1, 1, 0x100, 0x13F}, r{4, 1, 2, 0x200, 0x20F}, r{2, 1, 1, 0x10, 0x1F},
                          r{6, 2, 0, 0x300, 0x310}, r{3, 0, 0, 0x40, 0x7F}));
  narrow.language = "C-LANGUAGE ";
  p.named.clear();  // no named entries: the fixed ones are not read either
  // The unit holds a copy of p, so a change to p has to be put back into it.
  narrow.programs[1] = p;
  load_units({narrow});
  ASSERT_EQ(units(), 1u);
  EXPECT_THAT(ranges(chain_->first_child), ElementsAre(r{3, 0, 0, 0x40, 0x7F}));
}

// Two numberings share 32 bits. With the top bit set the rest is an offset in area 0; otherwise
// the value counts through area 1, whose first byte is reference 4. That leaves 0 free to mean no
// reference.
TEST_F(DebugInfoUnitsTest, ReferencesNameTheFirstByteOfTheirArea) {
  load_units({simple_unit()});
  ASSERT_EQ(units(), 1u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(dbi_area_address(chain_, 0x80000000)), 8), "MORVEL  ");
  EXPECT_EQ(dbi_area_address(chain_, 4), dbi_area_start(chain_, 1));
  EXPECT_EQ(dbi_area_start(chain_, 1)[0] & 0x80, 0x80);  // the statement section's header
  EXPECT_EQ(chain_->unit_header_ref, 0x80000000u);
  // 72 + 12 + 8 is 92, so the reference is 0x8000005C.
  EXPECT_EQ(chain_->info_ref, 0x80000000u | (72 + 12 + 8));  // after the descriptor and option text
  // dbi_area_end gives the last byte, not the one after it, hence the 1 added.
  uint32_t area1 = dbi_area_end(chain_, 1) - dbi_area_start(chain_, 1) + 1;
  EXPECT_NE(dbi_area_span(chain_, 4, area1), nullptr);
  // A span must fit as a whole: one byte more than the area gives null, as does an address just
  // past the end.
  EXPECT_EQ(dbi_area_span(chain_, 4, area1 + 1), nullptr);
  EXPECT_EQ(dbi_area_address(chain_, 4 + area1), nullptr);
  EXPECT_EQ(dbi_area_address(chain_, 3), nullptr);
  // The unit has areas 0 and 1 only. Asking for the bounds of area 2 is an internal error that
  // ends the call, whereas a bad reference just gives null.
  EXPECT_EQ(call([&] { dbi_area_start(chain_, 2); }), -1);
  EXPECT_EQ(call([&] { dbi_area_end(chain_, 2); }), -1);
  EXPECT_THAT(dialogue::messages, ElementsAre(told{9999, "11120"}, told{9999, "11130"}));
}

TEST_F(DebugInfoUnitsTest, CursorsStepToTheNextAreaAndHaveNoReferenceBeyondArea1) {
  std::vector<std::vector<uint8_t>> areas = qdi::unit_areas(simple_unit());
  // An area 2 of eight bytes, for the cursor to step into.
  areas.push_back(std::vector<uint8_t>(8, 0));
  write("PROG.qdi", qdi::with_trailer(areas));
  set_dirs({dir()});
  load("PROG");
  ASSERT_EQ(units(), 1u);
  dbi_cursor cursor{};
  ASSERT_TRUE(dbi_cursor_at_ref(cursor, chain_, 4));
  uint32_t left = dbi_cursor_left(cursor);
  // Stops on the last byte of area 1, which still has a reference.
  dbi_cursor_advance(cursor, left - 1);
  EXPECT_EQ(dbi_cursor_ref(cursor), 4 + left - 1);
  // One byte further is already the start of area 2; a cursor does not rest at the end of an area.
  dbi_cursor_advance(cursor, 1);
  EXPECT_EQ(cursor.area, 2);
  EXPECT_EQ(cursor.offset, 0u);
  // References reach areas 0 and 1 only, so in area 2 the cursor is valid but its reference is 0.
  EXPECT_EQ(dbi_cursor_ref(cursor), 0u);
  EXPECT_TRUE(dbi_cursor_holds(cursor, 8));
  EXPECT_FALSE(dbi_cursor_holds(cursor, 9));
  dbi_cursor_advance(cursor, 8);
  // Past the last byte of the last area there is nothing to step to, and a null position marks the
  // end.
  EXPECT_EQ(cursor.position, nullptr);
  EXPECT_FALSE(dbi_cursor_at_ref(cursor, chain_, 0x80000000u | 0x7FFFFFFF));
}

TEST_F(DebugInfoUnitsTest, SectionsRecordTheirStartsPerProgramAndUnitWide) {
  qdi::Unit unit = simple_unit("PROG", {tree_program(2, "P", 1)});
  std::vector<uint8_t> segment(16, 0), source(20, 0), linkage(20, 0), scope(16, 0);
  // Bytes 8 and 9 hold the record's length, its full 20 bytes.
  qdi::put16(source, 8, 20);
  // The final true opens a new area for this section, and the ones added after it follow it there.
  unit.sections.push_back({2, {qdi::data(segment), qdi::data(segment)}, true});
  // Program 2 gets a part with nothing between its switches, to show where the reference to an
  // empty part leads.
  unit.sections.push_back({9, {qdi::start(1), qdi::data(linkage), qdi::end(1), qdi::start(2), qdi::end(2)}});
  // No switches: this section belongs to the whole unit, so each node gets the same reference to
  // it.
  unit.sections.push_back({10, {qdi::data(source)}});
  unit.sections.push_back({13, {qdi::start(2), qdi::data(scope), qdi::end(2)}});
  unit.sections.push_back({15, {qdi::data(bytes_of(4, {{2, 4}}))}});
  load_units({unit});
  ASSERT_EQ(units(), 1u);
  prg_node* root = chain_;
  prg_node* p = root->first_child;
  ASSERT_NE(p, nullptr);
  // Sections 2 and later start area 2, which references cannot reach.
  EXPECT_EQ(root->sec2_ref, 0u);
  // The statement parts are the switch records themselves.
  const uint8_t* start = dbi_area_address(root, root->stmt_ref);
  const uint8_t* stop = dbi_area_address(p, p->stmt_end_ref);
  ASSERT_TRUE(start && stop);
  // A start switch is 0xA4 here. The end switch has bit 0x40 as well and is 0xE4.
  EXPECT_EQ(start[0], 0x80 | 4 << 3 | 0x04);
  EXPECT_EQ(stop[0], 0x80 | 0x40 | 4 << 3 | 0x04);
  // The switch names its program by the id at byte 2.
  EXPECT_EQ(get_s16(stop + 2), 2);
  // Records are 24 bytes, and the end reference names the end switch itself. So two records come
  // before it: the start switch and one more.
  EXPECT_EQ(p->stmt_end_ref - p->stmt_ref, 24u * 2);

  // The same sections in area 1 have references.
  unit.sections[1].new_area = false;
  load_units({unit});
  ASSERT_EQ(units(), 1u);
  root = chain_;
  p = root->first_child;
  ASSERT_NE(root->sec2_ref, 0u);
  EXPECT_EQ(p->sec2_ref, root->sec2_ref);
  EXPECT_EQ(p->sec10_ref, root->sec10_ref);
  EXPECT_EQ(get_u16(dbi_area_address(root, root->sec10_ref) + 8), 20);
  EXPECT_NE(root->sec9_ref, 0u);
  // A part that is empty starts at its own end switch.
  EXPECT_EQ(dbi_area_address(p, p->sec9_ref)[0], 0x80 | 0x40 | 4 << 3);
  // Byte 0 of the scope record, not a switch: outside the statement section a part begins after
  // its start switch.
  EXPECT_EQ(dbi_area_address(p, p->sec13_ref)[0], 0);
  // The root has no part in section 13, so its reference stays 0 and does not borrow that of
  // program 2.
  EXPECT_EQ(root->sec13_ref, 0u);
  EXPECT_NE(root->sec15_ref, 0u);
  EXPECT_EQ(p->sec15_ref, root->sec15_ref);
}

TEST_F(DebugInfoUnitsTest, AliasPairsComeFromDataDescriptionsAndTheRepository) {
  qdi::Unit unit = simple_unit("PROG", {tree_program(2, "P", 1)});
  // A data description with a second name: 25 at byte 10, the length 4 at byte 58 and the text
  // from byte 60. The plain record has the same length but none of these, and gives no pair.
  std::vector<uint8_t> renamed(64, 0);
  qdi::put16(renamed, 8, 64);
  renamed[10] = 25;
  qdi::put16(renamed, 58, 4);
  std::copy_n("ITEM", 4, renamed.begin() + 60);
  std::vector<uint8_t> plain(64, 0);
  qdi::put16(plain, 8, 64);
  // A repository entry: a first text of 3 bytes, name A, then name B after
  // its 16-bit length (2 bytes on; 4 with byte 1 bit 0).
  std::vector<uint8_t> repository(40, 0);
  qdi::put16(repository, 8, 40);
  repository[1] = 0x20 | 0x08 | 0x01;
  // The lengths of the first text and of name A are at 10 and 12. Name A takes bytes 24 to 28, and
  // the length of name B is at 32. Its text begins at 36, four bytes on, because bit 0 of byte 1
  // is set.
  qdi::put16(repository, 10, 3);
  qdi::put16(repository, 12, 5);
  std::copy_n("CLASS", 5, repository.begin() + 24);
  qdi::put16(repository, 32, 3);
  std::copy_n("EXT", 3, repository.begin() + 36);
  std::vector<uint8_t> same = repository;
  // Without the bits 0x08 and 0x01 there is no separate name B, and the pair has name A on both
  // sides.
  same[1] = 0x20;
  std::vector<uint8_t> other_kind = repository;
  // A different byte 0 makes this another kind of entry, which must give no pair.
  other_kind[0] = 0x20;
  unit.sections.push_back({3, {qdi::start(2), qdi::data(plain), qdi::data(renamed), qdi::end(2)}});
  unit.sections.push_back({10, {qdi::data(repository), qdi::data(same), qdi::data(other_kind)}});
  load_units({unit});
  ASSERT_EQ(units(), 1u);
  std::vector<std::tuple<uint32_t, std::string, std::string>> pairs;
  for (alias_pair* a = chain_->aliases; a != nullptr; a = a->next)
    pairs.emplace_back(a->flags, std::string(name_bytes(a->name_a), a->name_a->length),
                       std::string(name_bytes(a->name_b), a->name_b->length));
  using t = std::tuple<uint32_t, std::string, std::string>;
  // The data description's pair comes first and has the program's name as its second name, with
  // flags 0. Pairs from the repository have flags 1.
  EXPECT_THAT(pairs, ElementsAre(t{0, "ITEM", "P"}, t{1, "CLASS", "EXT"}, t{1, "CLASS", "CLASS"}));
}

TEST_F(DebugInfoUnitsTest, NationalLiteralsStoredHighByteFirstAreTurned) {
  qdi::Program p = tree_program(2, "P", 1);
  p.charset = 1;
  p.state = 0x04;
  // This bit is the only difference between p and q apart from the id, and it decides whether the
  // literal is turned.
  p.national = 1 << 6;
  qdi::Program q = p;
  q.id = 3;
  q.national = 0;
  qdi::Unit unit = simple_unit("PROG", {p, q});
  std::vector<uint8_t> literal(56, 0);
  qdi::put16(literal, 8, 56);
  qdi::put16(literal, 42, 44);
  qdi::put16(literal, 44, 13);
  // The text is four bytes long and starts at 52. Turning swaps the bytes of each pair, so 30 42
  // 30 44 becomes 42 30 44 30.
  qdi::put16(literal, 50, 4);
  std::copy_n("\x30\x42\x30\x44", 4, literal.begin() + 52);
  unit.sections.push_back({3, {qdi::start(2), qdi::data(literal), qdi::end(2), qdi::start(3), qdi::data(literal),
                               qdi::end(3)}});
  load_units({unit});
  ASSERT_EQ(units(), 1u);
  // Both programs were given the same literal, so any difference between these two comes from the
  // reader.
  const uint8_t* turned = dbi_area_address(chain_, chain_->first_child->sec3_ref);
  const uint8_t* kept = dbi_area_address(chain_, chain_->first_child->next->sec3_ref);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(turned) + 52, 4), "\x42\x30\x44\x30");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept) + 52, 4), "\x30\x42\x30\x44");
}

// Units whose records disagree are dropped with message 1699 (file name,
// NUL, unit name and the failing program's name); the others are kept.
TEST_F(DebugInfoUnitsTest, InconsistentUnitsAreDroppedAlone) {
  // P3 is nested in P2, so that switches can be opened and closed in the wrong order.
  auto with_statements = [](std::vector<qdi::Record> records) {
    qdi::Unit unit = simple_unit("PROG", {tree_program(2, "P2", 1), tree_program(3, "P3", 2)});
    unit.sections[0].records = std::move(records);
    return unit;
  };
  qdi::Unit outside = simple_unit("PROG", {tree_program(2, "P2", 1)});
  // The range covers 0x10 up to 0x20 in section 1. The first point is inside it, the second one
  // past the end.
  outside.programs[1].calls = qdi::CallPoints{0x10, 0x20, 1, 1, {{1, 0x10}, {1, 0x21}}};
  qdi::Unit zero_call = outside;
  zero_call.programs[1].calls->points = {{1, 0}};
  qdi::Unit unknown = simple_unit();
  // No record of the unit has id 9.
  unknown.sections.push_back({7, {qdi::start(9), qdi::end(9)}});
  qdi::Unit language = simple_unit();
  language.language = "QRVAN85   X";
  qdi::Unit kind5 = simple_unit();
  kind5.sections.push_back({5, {}});
  qdi::Unit kind27 = simple_unit("PROG", {tree_program(2, "P27", 1, 27)});
  qdi::Unit charset = simple_unit("PROG", {tree_program(2, "PC", 1)});
  charset.programs[1].charset = 1;  // national data missing
  qdi::Unit zero_length = simple_unit();
  // The length field of the record is 0 too, so a walk by record lengths would never get past it.
  zero_length.sections.push_back({7, {qdi::start(1), qdi::data(std::vector<uint8_t>(16, 0)), qdi::end(1)}});
  struct row {
    const char* what;
    qdi::Unit unit;
    // The bar stands for the NUL. Of several open programs the innermost is named, P3 in the first
    // row. An error not tied to a program gives the unit name alone, and an unknown language not
    // even that.
    std::string text;
  } rows[] = {
      {"end switch for 2 while 3 is open",
       with_statements({qdi::start(1), qdi::start(2), qdi::start(3), qdi::end(2), qdi::end(3), qdi::end(1)}),
       "PROG.qdi|PROG(P3)"},
      {"end switch with none open", with_statements({qdi::start(1), qdi::end(1), qdi::end(1)}), "PROG.qdi|PROG"},
      {"unknown program in a switch", with_statements({qdi::start(1), qdi::start(7), qdi::end(1)}), "PROG.qdi|PROG"},
      {"scope left open",
       with_statements({qdi::start(1), qdi::start(2), qdi::statement(450, 5), qdi::end(2), qdi::end(1)}),
       "PROG.qdi|PROG(P2)"},
      {"call point past its range", outside, "PROG.qdi|PROG(P2)"},
      {"call point at offset 0", zero_call, "PROG.qdi|PROG(P2)"},
      {"unknown program in a section", unknown, "PROG.qdi|PROG"},
      {"unknown language", language, "PROG.qdi|"},
      {"section kind 5", kind5, "PROG.qdi|PROG"},
      {"record kind 27", kind27, "PROG.qdi|PROG(P27)"},
      {"character set", charset, "PROG.qdi|PROG(PC)"},
      {"record length 0", zero_length, "PROG.qdi|PROG"},
  };
  for (const row& r : rows) {
    dialogue::messages.clear();
    // The good unit is stored first and the bad one behind it, so the reader must take the bad one
    // out without losing the other.
    load_units({simple_unit("KEPT"), r.unit});
    ASSERT_EQ(units(), 1u) << r.what;
    EXPECT_THAT(dialogue::messages, ElementsAre(told{1699, r.text})) << r.what;
    EXPECT_EQ(name_of(chain_), "KEPT") << r.what;
  }
}

TEST_F(DebugInfoUnitsTest, AnOldFormUnitOfTwoAreasIsDropped) {
  qdi::Unit old = simple_unit("OLD");
  old.major = 10;
  old.minor = 3;
  std::vector<std::vector<uint8_t>> areas = qdi::unit_areas(old);
  // An old form unit has a single area, so a second one contradicts its version. The message has
  // no unit name after the bar.
  areas.push_back(std::vector<uint8_t>(8, 0));
  write("PROG.qdi", qdi::with_trailer(areas));
  set_dirs({dir()});
  load("PROG");
  EXPECT_EQ(chain_, nullptr);
  EXPECT_THAT(dialogue::messages, ElementsAre(told{1699, "PROG.qdi|"}));
}

// A failing program whose name begins with the unit's name is not named.
TEST_F(DebugInfoUnitsTest, AFailingProgramNamedLikeTheUnitIsNotRepeated) {
  qdi::Unit unit = simple_unit("PROG", {tree_program(2, "PROGX", 1)});
  // The point at 0x30 lies past the end, 0x20, so the failing program is PROGX. The text would
  // otherwise end in "(PROGX)", as it does with "(P2)" above.
  unit.programs[1].calls = qdi::CallPoints{0x10, 0x20, 1, 1, {{1, 0x30}}};
  load_units({unit});
  EXPECT_EQ(chain_, nullptr);
  EXPECT_THAT(dialogue::messages, ElementsAre(told{1699, "PROG.qdi|PROG"}));
}

}  // namespace
}  // namespace debugengine::testing
