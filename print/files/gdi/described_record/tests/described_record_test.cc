// The described-record walk on its own: the runs a record is cut into (gaps,
// items, repeated groups, covered items, print columns, the national tail)
// in both reference forms, and the descriptions it refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "print/files/gdi/described_record/described_record.h"

namespace {

using namespace printfiles;

// What the walk handed over: "P:bytes", "I<font>:bytes@column", "N:bytes".
class RecordingSink : public RunSink {
 public:
  std::vector<std::string> runs;
  int32_t plain_run(const uint8_t* b, uint32_t n) override {
    runs.push_back("P:" + std::string(reinterpret_cast<const char*>(b), n));
    return 0;
  }
  // The "@column/pitch" part appears only when the walk passes a column, so the expected strings
  // also show where it passes none: "I3:BB@9/1000" against "I3:BB".
  int32_t item_run(const uint8_t* b, uint32_t n, const CHARACTER_ATTRIBUTE_ENTRY& e, const PrintColumn* c) override {
    std::string run = "I" + std::to_string(e.font_number) + ":" + std::string(reinterpret_cast<const char*>(b), n);
    if (c != nullptr) run += "@" + std::to_string(c->column) + "/" + std::to_string(c->pitch);
    runs.push_back(run);
    return 0;
  }
  int32_t national_tail(const uint8_t* b, uint32_t n) override {
    runs.push_back("N:" + std::string(reinterpret_cast<const char*>(b), n));
    return 0;
  }
};

// A tree laid out in one block, so that its references can be offsets from
// the block (format level 48 on) or addresses.
struct Tree {
  // Sized up front because node() hands out pointers into it and address references point there
  // too; growing the vector later would leave both dangling. The deepest case takes 54 of the 64
  // nodes.
  std::vector<PRINT_ITEM_DESCRIPTOR> nodes = std::vector<PRINT_ITEM_DESCRIPTOR>(64);
  std::vector<CHARACTER_ATTRIBUTE_ENTRY> entries = std::vector<CHARACTER_ATTRIBUTE_ENTRY>(16);
  std::vector<PRINT_ATTRIBUTE_REFERENCE> offset_tables = std::vector<PRINT_ATTRIBUTE_REFERENCE>(64);
  std::vector<uintptr_t> address_tables = std::vector<uintptr_t>(64);
  // In address form a descriptor holds the address of this field, so a Tree must stay where it is
  // once attributes() has been called with indexed set. The value itself may still change up to
  // the walk.
  int32_t index_value = 1;
  // Has to be set before the first child is added: ref() writes links in the form chosen here, and
  // at() reads them back the same way.
  bool offsets = false;
  int used = 0;
  int tables = 0;

  uintptr_t base() const { return reinterpret_cast<uintptr_t>(nodes.data()); }
  // In offset form the first node becomes reference 1, and table_base() + 1 leads back to it; 0
  // stays free to mean no link.
  uintptr_t ref(const PRINT_ITEM_DESCRIPTOR* n) const {
    return n == nullptr ? 0 : offsets ? reinterpret_cast<uintptr_t>(n) - base() + 1 : reinterpret_cast<uintptr_t>(n);
  }
  // Offsets count from one byte before the nodes, so that no reference is 0.
  uintptr_t table_base() const { return base() - 1; }

  // Appends the new node as the last child of its parent, so siblings are walked in the order the
  // test creates them. The first call must make the root, since record() takes nodes[0] for it.
  PRINT_ITEM_DESCRIPTOR* node(PRINT_ITEM_DESCRIPTOR* parent, uint8_t flags, uint32_t offset, uint32_t length,
                              uint32_t occurrences = 1) {
    PRINT_ITEM_DESCRIPTOR* n = &nodes[used++];
    *n = {};
    n->flags = flags;
    n->offset = offset;
    n->length = length;
    n->occurrences = occurrences;
    if (parent != nullptr) {
      n->parent = ref(parent);
      if (parent->first_child == 0) {
        parent->first_child = ref(n);
      } else {
        // Follows the sibling chain to its end, so a test that closes the chain into a cycle must
        // do so after adding its last child to that parent.
        PRINT_ITEM_DESCRIPTOR* last = at(parent->first_child);
        while (last->next_sibling != 0) last = at(last->next_sibling);
        last->next_sibling = ref(n);
      }
    }
    return n;
  }
  PRINT_ITEM_DESCRIPTOR* at(uintptr_t r) {
    return reinterpret_cast<PRINT_ITEM_DESCRIPTOR*>(offsets ? table_base() + r : r);
  }
  // Item attributes: entries given by font number (1-based index into entries).
  void attributes(PRINT_ITEM_DESCRIPTOR* n, std::vector<int16_t> fonts, bool indexed = false) {
    // Tables of successive calls lie one after the other, and this call's table starts here.
    // Calling again for the same node points it at a new table and leaves the earlier one in
    // place.
    int first = tables;
    for (int16_t f : fonts) {
      entries[static_cast<size_t>(tables)] = {2, 0, {0, 0}, 70, 1000, f, 0, 0, 0};
      if (offsets) {
        // The 0x80 bit makes the walk add second_table_base, which record() sets to the start of
        // entries; the offset is therefore counted in bytes from there.
        offset_tables[static_cast<size_t>(tables)] = {0x80, {0, 0, 0},
                                                      static_cast<uint32_t>(tables * sizeof(CHARACTER_ATTRIBUTE_ENTRY))};
      } else {
        address_tables[static_cast<size_t>(tables)] = reinterpret_cast<uintptr_t>(&entries[static_cast<size_t>(tables)]);
      }
      ++tables;
    }
    n->largest_index = static_cast<uint32_t>(fonts.size());
    // The table lies in another vector than the nodes, so this difference may wrap around; the
    // walk adds table_base back in the same unsigned arithmetic and arrives at the right address.
    n->attribute_table = offsets ? reinterpret_cast<uintptr_t>(&offset_tables[static_cast<size_t>(first)]) - table_base()
                                 : reinterpret_cast<uintptr_t>(&address_tables[static_cast<size_t>(first)]);
    // The offset comes to 4, which together with the index_base from record() gives the address of
    // index_value. It cannot be 0, because the walk takes that as an item without an index.
    if (indexed) n->index_reference = offsets ? sizeof(int32_t) * 0 + 4 : reinterpret_cast<uintptr_t>(&index_value);
  }

  // The result points into data and into this tree, so both must outlive the walk. A temporary
  // string will do only when the walk runs within the same full expression.
  DescribedRecord record(const std::string& data, uint32_t printable) {
    DescribedRecord r;
    r.data = reinterpret_cast<const uint8_t*>(data.data());
    r.length = static_cast<uint32_t>(data.size());
    r.root = &nodes[0];
    r.printable_count = printable;
    r.offsets = offsets;
    r.table_base = table_base();
    r.first_table_base = 0;
    r.second_table_base = reinterpret_cast<uintptr_t>(entries.data());
    // The index data item lies 4 bytes into its data area.
    r.index_base = reinterpret_cast<uintptr_t>(&index_value) - 4;
    return r;
  }
};

// Returns the runs handed over up to the end of the walk, also when it fails; the answer itself is
// stored only if the caller asks for it.
std::vector<std::string> walk(const DescribedRecord& r, int32_t* result = nullptr) {
  RecordingSink sink;
  int32_t answer = walk_described_record(r, sink);
  if (result != nullptr) *result = answer;
  return sink.runs;
}

TEST(DescribedRecordWalkTest, CutsTheRecordIntoGapsItemsRepeatedGroupsAndTheTail) {
  for (bool offsets : {false, true}) {
    SCOPED_TRACE(offsets ? "offsets" : "addresses");
    Tree t;
    t.offsets = offsets;
    // The root starts at offset 10, so each item's place in the data is its offset less 10: a at
    // 2, b at 6, c at 16.
    PRINT_ITEM_DESCRIPTOR* root = t.node(nullptr, 0, 10, 30);
    PRINT_ITEM_DESCRIPTOR* a = t.node(root, PRINT_ITEM_PRINTABLE, 12, 3);  // after a 2-byte gap
    a->print_column = 5;
    a->column_pitch = 1000;
    t.attributes(a, {1});
    // The second occurrence adds 1 * 4 to b's place, which moves it from 6 to 10. Being shifted,
    // it comes without its print column.
    PRINT_ITEM_DESCRIPTOR* group = t.node(root, 0, 15, 4, 2);  // two occurrences of 4 bytes
    PRINT_ITEM_DESCRIPTOR* b = t.node(group, PRINT_ITEM_PRINTABLE, 16, 2);
    b->print_column = 9;
    b->column_pitch = 1000;
    t.attributes(b, {2, 3}, true);
    // A covered item gives no run of its own: its bytes 13 and 14 come out inside the plain run
    // "zzcc", and font 4 never shows up. It still counts as a printable occurrence.
    PRINT_ITEM_DESCRIPTOR* covered = t.node(root, PRINT_ITEM_PRINTABLE | PRINT_ITEM_COVERED, 23, 2);
    t.attributes(covered, {4});
    PRINT_ITEM_DESCRIPTOR* c = t.node(root, PRINT_ITEM_PRINTABLE, 26, 2);
    t.attributes(c, {5});
    // Index 2 selects the second of b's fonts {2, 3}, hence "I3" in the expected runs.
    t.index_value = 2;
    std::string data = "ggAAAxBBxyBBzzccCCtail";
    // The tree has five printable occurrences: a, b twice, covered and c. A count of 99 is never
    // reached, so the walk runs to the end of the tree.
    EXPECT_EQ(walk(t.record(data, 99)), (std::vector<std::string>{"P:gg", "I1:AAA@5/1000", "P:x", "I3:BB@9/1000",
                                                                  "P:xy", "I3:BB", "P:zzcc", "I5:CC", "P:tail"}));
    // The walk ends once the printable occurrences are seen: the rest is tail.
    EXPECT_EQ(walk(t.record(data, 2)), (std::vector<std::string>{"P:gg", "I1:AAA@5/1000", "P:x", "I3:BB@9/1000",
                                                                 "P:xyBBzzccCCtail"}));
    // A newer description: past its described part the tail is national.
    DescribedRecord newer = t.record(data, 99);
    newer.newer_tail = true;
    // Place 18 is just behind "CC", so no plain bytes are left between the last item and the
    // national tail.
    newer.described_part_length = 18;
    EXPECT_EQ(walk(newer).back(), "N:tail");
    // An item that runs past the record end is cut, and ends the walk.
    EXPECT_EQ(walk(t.record("ggAA", 99)), (std::vector<std::string>{"P:gg", "I1:AA@5/1000"}));
  }
}

TEST(DescribedRecordWalkTest, RefusesBrokenDescriptionsWithSixteen) {
  struct Case {
    const char* label;
    // Gets the tree, its root and the one valid printable item, and changes them before the walk.
    std::function<void(Tree&, PRINT_ITEM_DESCRIPTOR*, PRINT_ITEM_DESCRIPTOR*)> arrange;
  };
  const Case cases[] = {
      {"index 0", [](Tree& t, PRINT_ITEM_DESCRIPTOR*, PRINT_ITEM_DESCRIPTOR* item) {
         t.attributes(item, {1, 2}, true);
         t.index_value = 0;
       }},
      {"index above the largest", [](Tree& t, PRINT_ITEM_DESCRIPTOR*, PRINT_ITEM_DESCRIPTOR* item) {
         t.attributes(item, {1, 2}, true);
         // The table has two entries, so 3 is the first index out of range.
         t.index_value = 3;
       }},
      {"item before the record", [](Tree&, PRINT_ITEM_DESCRIPTOR*, PRINT_ITEM_DESCRIPTOR* item) { item->offset = 5; }},
      {"item past the record", [](Tree&, PRINT_ITEM_DESCRIPTOR*, PRINT_ITEM_DESCRIPTOR* item) { item->offset = 500; }},
      {"a sibling cycle", [](Tree& t, PRINT_ITEM_DESCRIPTOR* root, PRINT_ITEM_DESCRIPTOR*) {
         // Neither node is printable, so going round them never raises the printable count; only
         // the limit on node visits ends this walk.
         PRINT_ITEM_DESCRIPTOR* first = t.node(root, 0, 10, 1);
         PRINT_ITEM_DESCRIPTOR* second = t.node(root, 0, 10, 1);
         second->next_sibling = t.ref(first);
       }},
      {"51 levels", [](Tree& t, PRINT_ITEM_DESCRIPTOR* root, PRINT_ITEM_DESCRIPTOR*) {
         PRINT_ITEM_DESCRIPTOR* parent = root;
         // The root takes level 0 and 49 nested nodes fill levels 1 to 49. The 50th would need
         // level 50, so the walk gives up before it reaches the printable item at the bottom.
         for (int i = 0; i < 51; ++i) parent = t.node(parent, 0, 10, 1);
         t.attributes(t.node(parent, PRINT_ITEM_PRINTABLE, 10, 1), {1});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Tree t;
    PRINT_ITEM_DESCRIPTOR* root = t.node(nullptr, 0, 10, 10);
    PRINT_ITEM_DESCRIPTOR* item = t.node(root, PRINT_ITEM_PRINTABLE, 11, 2);
    t.attributes(item, {1});
    c.arrange(t, root, item);
    int32_t result = 0;
    // The printable count is far above what the trees hold. With a count of 1 the walk would end
    // successfully after the first item and never come to the cycle or the deep nesting.
    walk(t.record("0123456789", 1000), &result);
    EXPECT_EQ(result, kWalkBroken);
  }
}

}  // namespace
