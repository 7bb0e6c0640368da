// An old-form (10.3) unit, once upgraded, reads reference by reference like
// its current-form (20.1) twin: the same program records, statement parts,
// section starts and code ranges.
#include <filesystem>

#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/tests/debug_info_fixture.h"

namespace debugengine::testing {
namespace {

using octets = std::vector<uint8_t>;  // one record's bytes

octets filled(size_t length, std::initializer_list<std::tuple<size_t, int, uint32_t>> fields) {
  octets out(length, 0);
  for (auto [at, width, value] : fields) {
    if (width == 1) out[at] = static_cast<uint8_t>(value);
    else if (width == 2) qdi::put16(out, at, static_cast<uint16_t>(value));
    else qdi::put32(out, at, value);
  }
  return out;
}

// Each section record in both forms, as the format lays them out.
qdi::Record segment(uint16_t section, uint16_t first_statement, uint32_t base, uint32_t identifiers) {
  return qdi::data(filled(16, {{2, 2, section}, {4, 4, first_statement}, {8, 4, base}, {12, 4, identifiers}}),
                   filled(16, {{2, 2, first_statement}, {4, 4, base}, {8, 4, identifiers}, {12, 2, section}}));
}
qdi::Record paragraph(uint8_t flags, uint16_t statement, const std::string& name) {
  octets current = filled(8, {{0, 1, flags}, {2, 2, uint32_t(name.size())}, {4, 4, statement}});
  octets old = filled(8, {{0, 1, flags}, {2, 2, statement}, {6, 2, uint32_t(name.size())}});
  for (octets* b : {&current, &old}) {
    b->insert(b->end(), name.begin(), name.end());
    b->resize(8 + ((name.size() + 3) & ~size_t{3}), 0);
  }
  return qdi::data(current, old);
}
qdi::Record linkage(uint8_t flags, uint8_t second, uint16_t a, uint16_t b, uint32_t c, uint16_t d) {
  return qdi::data(filled(20, {{0, 1, flags}, {1, 1, second}, {4, 4, a}, {8, 4, b}, {12, 4, c}, {16, 2, d}}),
                   filled(20, {{0, 1, flags}, {1, 1, second}, {2, 2, a}, {4, 2, b}, {8, 4, c}, {12, 2, d}}));
}
qdi::Record source_file(uint16_t number, const std::string& name) {
  size_t text = (name.size() + 3) & ~size_t{3};
  octets current = filled(20, {{1, 1, 0x40}, {4, 4, number}, {8, 2, uint32_t(20 + text)}, {10, 2, uint32_t(name.size())}});
  octets old = filled(16, {{1, 1, 0x40}, {4, 2, uint32_t(16 + text)}, {6, 2, number}, {8, 2, uint32_t(name.size())}});
  for (octets* b : {&current, &old}) {
    b->insert(b->end(), name.begin(), name.end());
    b->resize(b->size() - name.size() + text, 0);
  }
  return qdi::data(current, old);
}
qdi::Record frame(uint32_t size, std::vector<uint16_t> entries) {
  uint32_t n = static_cast<uint32_t>(entries.size());
  octets current = filled(4 * n + (n % 2 ? 16 : 20), {{4, 4, 4 * n + (n % 2 ? 16 : 20)}, {8, 4, size}, {12, 4, n}});
  octets old = filled(10 + 2 * n + (n % 2 ? 0 : 2), {{2, 2, 10 + 2 * n + (n % 2 ? 0 : 2)}, {4, 4, size}, {8, 2, n}});
  for (uint32_t i = 0; i < n; ++i) {
    qdi::put32(current, 16 + 4 * i, entries[i]);
    qdi::put16(old, 10 + 2 * i, entries[i]);
  }
  return qdi::data(current, old);
}
qdi::Record scope_span(uint8_t depth, uint16_t first, uint16_t last, int16_t section, uint32_t end) {
  return qdi::data(filled(16, {{1, 1, depth}, {2, 2, uint16_t(section)}, {4, 4, first}, {8, 4, last}, {12, 4, end}}),
                   filled(12, {{1, 1, depth}, {2, 2, first}, {4, 2, last}, {6, 2, uint16_t(section)}, {8, 4, end}}));
}
qdi::Record section6(uint16_t a, uint16_t b) {
  return qdi::data(filled(8, {{2, 2, 8}, {4, 2, a}, {6, 2, b}}), filled(8, {{0, 2, 8}, {2, 2, a}, {4, 2, b}}));
}
qdi::Record same(octets b) { return qdi::data(b); }

qdi::Unit twin(uint16_t major, uint16_t minor) {
  qdi::Unit unit;
  unit.major = major;
  unit.minor = minor;
  qdi::Program cu;
  cu.record_kind = 11;
  cu.depth = 0;
  cu.id = 1;
  cu.name = "TWIN";
  cu.named = {{1, 1, 0x10, 0x14, 0x30, "TWIN"}};
  qdi::Program p;
  p.id = 2;
  p.name = "INNER";
  p.flags = 0x80;
  p.attributes = 0xC0;
  p.attr_e = 1;
  p.fixed = {{2, 0x40, 0x60}};
  p.named = {{2, 2, 0x40, 0x44, 0x20, "INNER-ENTRY"}};
  p.exits = {{0x50, 0x5F, 0, 2, 0}};
  p.calls = qdi::CallPoints{0x40, 0x60, 2, 3, {{2, 0x48}}};
  qdi::Program q;
  q.record_kind = 22;
  q.id = 3;
  q.depth = 2;
  q.name = "DEEP";
  unit.programs = {cu, p, q};
  auto stmt = [&](uint16_t kind, uint32_t line, int16_t column, uint16_t offset) {
    qdi::Record r = qdi::statement(kind, line, column);
    r.statement.file_line = line + 100;
    r.statement.code_offset = offset;
    r.statement.identifier = static_cast<uint16_t>(line);
    r.statement.file = 1;
    r.statement.extent = 3;
    return r;
  };
  unit.sections = {
      {1, {qdi::start(1), stmt(301, 10, 8, 0x10), qdi::start(2), stmt(302, 20, 12, 0x40), qdi::start(3),
           stmt(303, 30, 16, 0x70), qdi::end(3), qdi::end(2), stmt(304, 40, 8, 0x20), qdi::end(1)}},
      {2, {segment(1, 1, 0, 0), segment(2, 3, 0x1000, 50)}},
      {3, {qdi::start(2), same(filled(12, {{8, 2, 12}, {10, 1, 7}})), qdi::end(2)}},
      {4, {qdi::start(1), paragraph(0x20, 2, "MAIN-SECTION"), paragraph(0, 3, "P1"), qdi::end(1), qdi::start(2),
           paragraph(0x40, 5, "INNER-P"), qdi::end(2)}},
      {6, {qdi::start(2), section6(0x1234, 0x5678), qdi::end(2)}},
      {7, {qdi::start(1), same(filled(16, {{2, 2, 16}, {4, 2, 1}, {6, 2, 1}, {8, 4, 0x10}, {12, 4, 0x30}})),
           qdi::end(1)}},
      {9, {qdi::start(2), linkage(0x08, 3, 7, 9, 0xABCDEF, 11), qdi::end(2)}},
      {10, {source_file(1, "TWIN.cbl"), source_file(2, "COPYBOOK.cpy")}},
      {12, {qdi::start(1), frame(64, {1, 2, 3}), qdi::end(1), qdi::start(2), frame(32, {7, 8}), qdi::end(2)}},
      {13, {qdi::start(2), scope_span(0, 4, 6, 2, 0x58), scope_span(1, 5, 0, 2, 0x50), qdi::end(2)}},
      {14, {qdi::start(1), same(filled(8, {{2, 2, 8}, {4, 2, 0x99}})), qdi::end(1)}},
  };
  return unit;
}

class DebugInfoUpgradeTest : public DebugInfoTest {
 protected:
  prg_node* load_twin(uint16_t major, uint16_t minor, const std::string& sub) {
    std::filesystem::create_directories(folder_.file(sub));
    write("TWIN.qdi", qdi::unit_bytes(twin(major, minor)), sub);
    set_dirs({folder_.file(sub)});
    load("TWIN");
    prg_node* root = chain_;
    chain_ = nullptr;  // kept by the test
    return root;
  }
  std::vector<prg_node*> nodes(prg_node* root) {
    std::vector<prg_node*> out{root};
    for (size_t i = 0; i < out.size(); ++i)
      for (prg_node* c = out[i]->first_child; c != nullptr; c = c->next) out.push_back(c);
    return out;
  }
  static octets at(prg_node* node, dbi_ref ref, size_t length) {
    const uint8_t* p = dbi_area_span(node, ref, static_cast<uint32_t>(length));
    return p == nullptr ? octets{} : octets(p, p + length);
  }
  // The statement part of a node, control records without bit 2 (the
  // upgrade keeps an old control record's bit).
  static octets part(prg_node* node) {
    octets out;
    for (dbi_ref r = node->stmt_ref; r <= node->stmt_end_ref; r += 24) {
      octets b = at(node, r, 24);
      if (!b.empty() && (b[0] & 0x80)) b[0] &= ~0x04;
      out.insert(out.end(), b.begin(), b.end());
    }
    return out;
  }
};

TEST_F(DebugInfoUpgradeTest, AnOldFormUnitReadsLikeItsCurrentFormTwin) {
  prg_node* current = load_twin(20, 1, "current");
  prg_node* old = load_twin(10, 3, "old");
  ASSERT_TRUE(current != nullptr && old != nullptr) << ::testing::PrintToString(dialogue::messages);
  std::vector<prg_node*> a = nodes(current), b = nodes(old);
  ASSERT_EQ(a.size(), 3u);
  ASSERT_EQ(b.size(), 3u);
  EXPECT_GT(old->upgrade_size, 0);
  EXPECT_EQ(old->areas[1].last_index, uint32_t(old->upgrade_size));
  for (size_t i = 0; i < a.size(); ++i) {
    prg_node* x = a[i];
    prg_node* y = b[i];
    SCOPED_TRACE(name_of(x));
    EXPECT_EQ(name_of(x), name_of(y));
    EXPECT_EQ(x->id, y->id);
    EXPECT_EQ(x->level, y->level);
    EXPECT_EQ(x->prg_kind, y->prg_kind);
    EXPECT_EQ(x->recursive, y->recursive);
    EXPECT_EQ(x->attr_c, y->attr_c);
    EXPECT_EQ(x->attr_d, y->attr_d);
    EXPECT_EQ(x->attr_e, y->attr_e);
    ASSERT_EQ(x->range_count, y->range_count);
    for (int32_t r = 0; r < x->range_count; ++r) EXPECT_EQ(0, std::memcmp(&x->ranges[r], &y->ranges[r], sizeof(prg_range)));
    uint32_t record = get_u32(dbi_area_address(x, x->info_ref));
    EXPECT_EQ(at(x, x->info_ref, record), at(y, y->info_ref, record));
    EXPECT_EQ(y->info_ref & kAreaZeroBit, 0u) << "the upgraded record is in area 1";
    EXPECT_EQ(part(x), part(y));
    EXPECT_EQ(at(x, x->sec2_ref, 32), at(y, y->sec2_ref, 32));
    EXPECT_EQ(at(x, x->sec10_ref, 40), at(y, y->sec10_ref, 40));
    // Converted sections: the first record of the part; the others stay in
    // the old area and read the same.
    for (dbi_ref prg_node::*field : {&prg_node::sec4_ref, &prg_node::sec9_ref, &prg_node::sec12_ref,
                                     &prg_node::sec13_ref, &prg_node::sec3_ref, &prg_node::sec7_ref,
                                     &prg_node::sec14_ref}) {
      EXPECT_EQ(x->*field == 0, y->*field == 0);
      if (x->*field != 0) {
        EXPECT_EQ(at(x, x->*field, 16), at(y, y->*field, 16));
      }
    }
    if (x->sec6_ref != 0) {
      octets p = at(x, x->sec6_ref, 8), q = at(y, y->sec6_ref, 8);
      EXPECT_EQ(octets(p.begin() + 2, p.end()), octets(q.begin() + 2, q.end()));
    }
  }
  // The second records of the converted unit-wide sections follow the first.
  EXPECT_EQ(at(current, current->sec10_ref + 28, 32), at(old, old->sec10_ref + 28, 32));
  EXPECT_EQ(old->scopes, nullptr);  // no scope chain for the old form
  for (prg_node* root : {current, old})
    while (root != nullptr) root = dbi_free_unit(root);
}

}  // namespace
}  // namespace debugengine::testing
