// A loaded unit whose programs carry data description records built from a
// table of items: PROG (the unit's root) and INNER (ID 2) nested in it,
// code in section 1 ("PROG.text"), frame storage in area 4, a named data
// section 3 ("PROG.data"; the area's name is the fixture's) and an area 7 of kind 1 that gives no address;
// DEEP (ID 3) nested in INNER.
// Items name their parent, pointer and depending item by index; the
// references come from where the reader puts the list.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "debugger/engine/program_model/data/data_access.h"
#include "debugger/engine/program_model/data/data_items.h"
#include "debugger/engine/program_model/data/name_lookup.h"
#include "debugger/engine/program_model/frames/frame_record.h"
#include "debugger/engine/tests/debug_info_fixture.h"
#include "debugger/engine/entries/session/caller_procedures.h"
#include "debugger/engine/operands/syntax/operand_state.h"

namespace debugengine::testing {

inline constexpr int16_t kFrameArea = 4;
inline constexpr int16_t kDataArea = 3;
inline constexpr int16_t kNoBaseArea = 7;

struct storage_part {
  int16_t area = kFrameArea;
  uint8_t flags = 0;        // byte 2: 0x10 downward, 0x20 completed by variable items, 0x80 based
  uint32_t length = 4;
  int pointer = -1;         // index of the pointer item of a based item (past the list: the end record)
  uint32_t offset = 0;
};
struct occurs_part {
  uint8_t flags = 0xC0;     // byte 6: table with DEPENDING ON (0x10 relative)
  int depending = -1;       // index of the depending item (relative: the count given)
  uint32_t minimum = 1, maximum = 1;
};
struct item {
  uint8_t level = 1;
  std::string name;
  uint8_t kind = 1;
  int parent = -1;
  uint16_t attribute = 0;
  std::optional<storage_part> storage = storage_part{};
  std::optional<occurs_part> occurs;
  uint8_t byte0 = 0, byte2 = 0, byte3 = 0;
  uint8_t byte1 = 0;        // the flag word's high byte: 0x80 in a table, 0x40 group flag, 0x10 national space
  uint8_t sign = 0;         // byte 6
  uint8_t code_set = 0;     // byte 7
  uint8_t links = 0;        // byte 16: 0x10 the length link counts records, 0x80 the pointer link does
  int length_item = -1;     // index of the item holding the length (bytes 20-23)
  int related = -1;         // index of the related item (bytes 24-27): alias target, indexed table, pointer
  uint8_t digits = 0;       // the type part's digits and scale
  int8_t scale = 0;
  uint8_t form = 0;         // an object reference's form byte and class-name record (a wider type part)
  int class_record = -1;
  uint16_t first_bit = 0;   // storage bytes 8-9 of a bit item
  bool marker = false;      // a local-scope marker instead of a record
  bool closing = false;     // the marker closes its scope (byte 0 bit 6)
  uint8_t control = 5;      // the marker's control class (5: a local scope)
};
// An item of `kind` with storage in the frame (or none).
inline item field(uint8_t level, std::string name, int parent = -1, std::optional<storage_part> storage = storage_part{},
                  uint8_t kind = 1) {
  item i;
  i.level = level;
  i.name = std::move(name);
  i.kind = kind;
  i.parent = parent;
  i.storage = storage;
  return i;
}
inline storage_part in_frame(uint32_t offset, uint8_t flags = 0, uint32_t length = 4, int pointer = -1) {
  return {kFrameArea, flags, length, pointer, offset};
}
inline item group(uint8_t level, std::string name, int parent, uint32_t length, uint32_t offset) {
  item g = field(level, std::move(name), parent, in_frame(offset, 0, length));
  g.attribute = kGroupItem;
  return g;
}
inline item scope_marker(bool closing = false) {
  item m;
  m.marker = true;
  m.closing = closing;
  return m;
}
// A control record of another class in the list's place of a marker.
inline item control_record(uint8_t control_class) {
  item m = scope_marker();
  m.control = control_class;
  return m;
}
// A local-scope marker that closes its scope, `length` bytes (20 in data
// lists, 24 in the statement table).
inline qdi::Record closing_marker(uint32_t length) {
  std::vector<uint8_t> bytes(length, 0);
  bytes[0] = static_cast<uint8_t>(0x80 | 5 << 3 | 0x40 | (length == 24 ? 0x04 : 0));
  return qdi::data(bytes);
}

// A file control record: the file's item (by index) and its entries.
struct file_info {
  int file;
  std::vector<std::pair<uint16_t, std::string>> entries;
};

// A linkage record of PROG: flags (bit 5 the second mark, bit 6 the mark's
// flag), mark value, statement range and the item (by index).
struct linkage_entry {
  uint8_t flags;
  int8_t mark;
  uint32_t first, last;
  int item;
};

class DataItemsTest : public LoadedUnitTest {
 protected:
  ~DataItemsTest() override { ses_operand().data_access = nullptr; }

  // Runs `work` in one call as data access does while it evaluates a
  // reference: with the session's data-access context set to context_.
  template <typename Work>
  void in_access(Work&& work) {
    call([&] {
      ses_operand().data_access = &context_;
      work();
      ses_operand().data_access = nullptr;
    });
  }

  static bool wide_type(const item& i) { return i.form != 0 || i.class_record >= 0; }
  static uint32_t record_length(const item& i) {
    return 60 + pad4(static_cast<uint32_t>(i.name.size())) + 40 + (wide_type(i) ? 8 : 0);
  }
  static uint32_t pad4(uint32_t n) { return (n + 3) & ~3u; }

  // The records of one program's list, the first at `base`.
  static uint16_t bucket_of(const std::string& text) {
    std::vector<uint8_t> name(3 + text.size(), 0);
    qdi::put16(name, 0, static_cast<uint16_t>(text.size()));
    std::copy(text.begin(), text.end(), name.begin() + 3);
    return static_cast<uint16_t>(rec_name_hash(reinterpret_cast<const name_record*>(name.data())) + 1);
  }

  // The records of one program's list, the first at `base`; with
  // `indexed`, chained by name bucket in list order.
  static std::vector<qdi::Record> records(const std::vector<item>& items, uint32_t base, bool indexed = false) {
    std::vector<uint32_t> refs;
    uint32_t at = base;
    for (const item& i : items) {
      refs.push_back(at);
      at += i.marker ? kScopeMarkerLength : record_length(i);
    }
    std::vector<int> next_in_bucket(items.size(), -1);
    for (size_t n = 0; indexed && n < items.size(); ++n)
      for (size_t later = n + 1; !items[n].marker && later < items.size(); ++later)
        if (!items[later].marker && bucket_of(items[later].name) == bucket_of(items[n].name)) {
          next_in_bucket[n] = static_cast<int>(later);
          break;
        }
    std::vector<qdi::Record> out;
    for (size_t n = 0; n < items.size(); ++n) {
      const item& i = items[n];
      if (i.marker) {
        out.push_back(i.closing ? closing_marker(20) : qdi::marker(i.control));
        continue;
      }
      const uint32_t name_end = 60 + pad4(static_cast<uint32_t>(i.name.size()));
      std::vector<uint8_t> r(record_length(i), 0);
      r[0] = i.byte0;
      r[2] = i.byte2;
      r[3] = i.byte3;
      r[1] = i.byte1;
      r[6] = i.sign;
      r[7] = i.code_set;
      r[16] = i.links;
      if (i.length_item >= 0) qdi::put32(r, 20, refs[static_cast<size_t>(i.length_item)]);
      if (i.related >= 0) qdi::put32(r, 24, refs[static_cast<size_t>(i.related)]);
      qdi::put16(r, 8, static_cast<uint16_t>(r.size()));
      r[10] = i.kind;
      r[11] = i.level;
      qdi::put32(r, 12, refs[n]);
      if (i.parent >= 0) {
        r[16] |= 0x20;
        qdi::put32(r, 32, refs[static_cast<size_t>(i.parent)]);
      }
      if (i.storage) {
        qdi::put16(r, 38, static_cast<uint16_t>(name_end));
        qdi::put16(r, name_end, static_cast<uint16_t>(i.storage->area));
        r[name_end + 2] = i.storage->flags;
        qdi::put32(r, name_end + 4, i.storage->length);
        if (i.storage->pointer >= 0) qdi::put32(r, name_end + 8, item_ref(items, base, i.storage->pointer));
        else if (i.first_bit != 0) qdi::put16(r, name_end + 8, i.first_bit);
        qdi::put32(r, name_end + 12, i.storage->offset);
      }
      if (i.occurs) {
        const uint32_t o = name_end + 16;
        qdi::put16(r, 46, static_cast<uint16_t>(o));
        r[o + 6] = i.occurs->flags;
        const bool relative = (i.occurs->flags & 0x10) != 0;
        qdi::put32(r, o + 8, relative || i.occurs->depending < 0 ? static_cast<uint32_t>(i.occurs->depending)
                                                               : refs[static_cast<size_t>(i.occurs->depending)]);
        qdi::put32(r, o + 12, i.occurs->minimum);
        qdi::put32(r, o + 16, i.occurs->maximum);
      }
      if (i.attribute != 0) {
        qdi::put16(r, 50, static_cast<uint16_t>(name_end + 36));
        qdi::put16(r, name_end + 36, i.attribute);
        r[name_end + 38] = i.digits;
        r[name_end + 39] = static_cast<uint8_t>(i.scale);
        if (wide_type(i)) {
          r[name_end + 40] = i.form;
          if (i.class_record >= 0) qdi::put32(r, name_end + 44, refs[static_cast<size_t>(i.class_record)]);
        }
      }
      qdi::put16(r, 58, static_cast<uint16_t>(i.name.size()));
      std::copy(i.name.begin(), i.name.end(), r.begin() + 60);
      if (indexed && next_in_bucket[n] >= 0) qdi::put32(r, 28, refs[static_cast<size_t>(next_in_bucket[n])]);
      if (indexed && next_in_bucket[n] < 0) r[16] |= 0x40;  // the last of its chain
      out.push_back(qdi::data(r));
    }
    return out;
  }

  // PROG, INNER (ID 2) nested in it and DEEP (ID 3) nested in INNER, each
  // with its list of items (and its file control records) at `bases`.
  qdi::Unit unit(const std::vector<std::vector<item>>& lists, const std::vector<std::vector<file_info>>& files,
                 const std::vector<uint32_t>& bases) const {
    qdi::Unit u;
    u.minor = minor_;
    u.programs.push_back(compilation_unit(area_));
    u.programs.push_back(nested_program(2, "INNER"));
    u.programs.back().record_kind = inner_record_kind_;
    for (const std::string& entry : inner_entry_names_) u.programs.back().named.push_back({1, 1, 0, 0, 1, entry});
    u.programs.back().parent_classes = inner_parent_classes_;
    qdi::Program deep = nested_program(3, "DEEP");
    deep.depth = 2;
    u.programs.push_back(deep);
    u.programs[0].code_sections = {{1, area_ + ".text"}};
    u.programs[0].table_entries = {{5, kFrameArea, ""}, {11, kDataArea, area_ + ".data"}, {1, kNoBaseArea, "X"}};
    qdi::Section statements{1, {qdi::start(1), qdi::statement(301, 10), qdi::start(2), qdi::statement(301, 20),
                                qdi::start(3), qdi::statement(301, 30), qdi::end(3), qdi::end(2), qdi::end(1)}};
    for (size_t n = 0; n < statement_offsets_.size(); ++n)
      statements.records[1 + 2 * n].statement.code_offset = statement_offsets_[n];
    if (!deep_statements_.empty()) {
      statements.records.erase(statements.records.begin() + 5);  // DEEP's one statement
      statements.records.insert(statements.records.begin() + 5, deep_statements_.begin(), deep_statements_.end());
    }
    u.sections.push_back(statements);
    // One segment: every statement's code lies in section 1 from offset 0.
    std::vector<uint8_t> segment(16, 0);
    qdi::put16(segment, 2, 1);
    qdi::put32(segment, 4, 1);
    u.sections.push_back({2, {qdi::data(segment)}});
    qdi::Section data{kDataDescriptions, {}};
    qdi::Section info{kFileInformation, {}};
    for (size_t p = 0; p < lists.size(); ++p) {
      const auto id = static_cast<int16_t>(p + 1);
      const bool indexed = indexed_ && p > 0;
      data.records.push_back(qdi::start(id));
      for (qdi::Record& r : records(lists[p], bases[p], indexed)) data.records.push_back(std::move(r));
      data.records.push_back(qdi::end(id));
      if (indexed) u.sections.push_back(name_index(id, lists[p], bases[p]));
      if (p < files.size() && !files[p].empty()) {
        info.records.push_back(qdi::start(id));
        for (const file_info& f : files[p]) info.records.push_back(info_record(f, lists[p], bases[p]));
        info.records.push_back(qdi::end(id));
      }
    }
    u.sections.push_back(data);
    if (!info.records.empty()) u.sections.push_back(info);
    if (!linkage_.empty()) u.sections.push_back(linkage_section(lists[0], bases[0]));
    if (!deep_frame_data_.empty()) {
      std::vector<qdi::Record> records;
      for (int index : deep_frame_data_) {
        std::vector<uint8_t> r(16, 0);
        qdi::put32(r, 4, 16);
        qdi::put32(r, 8, item_ref(lists[2], bases[2], index));
        qdi::put32(r, 12, 0xF00D0000u + static_cast<uint32_t>(index));
        records.push_back(qdi::data(r));
      }
      u.sections.push_back(program_section(kFrameData, 3, records));
    }
    for (const qdi::Section& more : more_sections_) u.sections.push_back(more);
    return u;
  }

  // A program's name index: 101 buckets, each with the first record of
  // its chain or marked empty.
  static qdi::Section name_index(int16_t program, const std::vector<item>& list, uint32_t base) {
    std::vector<std::vector<uint8_t>> buckets(kNameBuckets, std::vector<uint8_t>(8, 0));
    for (auto& b : buckets) b[0] = 0x40;
    for (size_t n = list.size(); n-- > 0;) {
      if (list[n].marker) continue;
      std::vector<uint8_t>& b = buckets[bucket_of(list[n].name) - 1u];
      b[0] = 0;
      qdi::put32(b, 4, item_ref(list, base, static_cast<int>(n)));
    }
    std::vector<qdi::Record> records;
    for (auto& b : buckets) records.push_back(qdi::data(b));
    return program_section(kNameIndex, program, records);
  }

  // The reference of item `index` of the list at `base`.
  static uint32_t item_ref(const std::vector<item>& list, uint32_t base, int index) {
    uint32_t ref = base;
    for (size_t n = 0; n < static_cast<size_t>(index); ++n)
      ref += list[n].marker ? kScopeMarkerLength : record_length(list[n]);
    return ref;
  }

  // PROG's linkage records.
  qdi::Section linkage_section(const std::vector<item>& list, uint32_t base) const {
    qdi::Section section{kLinkage, {qdi::start(1)}};
    for (const linkage_entry& l : linkage_) {
      std::vector<uint8_t> r(20, 0);
      r[0] = l.flags;
      r[1] = static_cast<uint8_t>(l.mark);
      qdi::put32(r, 4, l.first);
      qdi::put32(r, 8, l.last);
      qdi::put32(r, 12, item_ref(list, base, l.item));
      section.records.push_back(qdi::data(r));
    }
    section.records.push_back(qdi::end(1));  // a control record: bit 7 ends the table
    return section;
  }

  // A file control record of the file item `file` of the list at `base`.
  static qdi::Record info_record(const file_info& f, const std::vector<item>& list, uint32_t base) {
    std::vector<uint8_t> r(12, 0);
    for (const auto& [value, name] : f.entries) {
      std::vector<uint8_t> e(8 + pad4(static_cast<uint32_t>(name.size())), 0);
      qdi::put16(e, 0, value);
      qdi::put16(e, 6, static_cast<uint16_t>(name.size()));
      std::copy(name.begin(), name.end(), e.begin() + 8);
      r.insert(r.end(), e.begin(), e.end());
    }
    qdi::put16(r, 2, static_cast<uint16_t>(r.size()));
    qdi::put32(r, 4, item_ref(list, base, f.file));
    qdi::put16(r, 8, static_cast<uint16_t>(f.entries.size()));
    return qdi::data(r);
  }

  // Loads the unit with the items of PROG, INNER and DEEP.
  void build(const std::vector<item>& outer, const std::vector<item>& inner = {field(1, "INNER", -1, storage_part{}, 22)},
             const std::vector<item>& deep = {field(1, "DEEP", -1, storage_part{}, 22)},
             const std::vector<std::vector<file_info>>& files = {}) {
    const std::vector<std::vector<item>> lists{outer, inner, deep};
    // The lists' places do not depend on the references in them: a first
    // load finds them.
    write("PROG.qdi", qdi::file_bytes({unit(lists, files, {0, 0, 0})}));
    set_dirs({dir()});
    ASSERT_EQ(load("PROG.OBJ"), 0);
    ASSERT_NE(chain_, nullptr);
    ASSERT_NE(chain_->first_child, nullptr);
    ASSERT_NE(chain_->first_child->first_child, nullptr);
    const std::vector<uint32_t> bases{chain_->sec3_ref, chain_->first_child->sec3_ref,
                                      chain_->first_child->first_child->sec3_ref};
    root_ = adopt(unit(lists, files, bases), module_.c_str());
    ASSERT_NE(root_, nullptr);
    inner_ = root_->first_child;
    deep_ = inner_->first_child;
    ASSERT_EQ(root_->sec3_ref, bases[0]);
    ses_caller().message = front_end::message;  // internal errors by number
    dbi_ref ref = 0;
    for (const uint8_t* r = dd_first(root_, &ref); r != nullptr; r = dd_next(root_, &ref)) outer_.push_back(r);
    ref = 0;
    for (const uint8_t* r = dd_first(inner_, &ref); r != nullptr; r = dd_next(inner_, &ref)) inner_items_.push_back(r);
  }

  static std::string text(const uint8_t* record) {
    return std::string(reinterpret_cast<const char*>(dd_name(record)), dd_name_length(record));
  }
  static std::string text(const name_record* name) { return std::string(name_bytes(name), name->length); }

  // The record of PROG's item `name`.
  const uint8_t* record(const std::string& name) const {
    for (const uint8_t* r : outer_)
      if (std::string(reinterpret_cast<const char*>(dd_name(r)), dd_name_length(r)) == name) return r;
    ADD_FAILURE() << "no item " << name;
    return nullptr;
  }

  frm_frame* frame(uint64_t address) {
    frame_.kind = kProgramFrame;
    frame_.program = root_;
    frame_.frame_address = address;
    return &frame_;
  }

  std::string module_ = "libprog.so";  // the load module the unit belongs to
  std::string area_ = "PROG";          // the program area: its code and data sections
  std::vector<uint16_t> statement_offsets_;  // code offsets of the three programs' statements (2, 4, 6)
  std::vector<linkage_entry> linkage_;       // PROG's linkage records
  std::vector<std::string> inner_entry_names_;  // INNER's named entries
  std::vector<std::string> inner_parent_classes_;
  std::vector<int> deep_frame_data_;         // DEEP's items with frame data records (their last word 0xF00D0000 + index)
  std::vector<qdi::Record> deep_statements_;  // DEEP's part of the statement table, when given
  uint16_t minor_ = 1;                       // version 20.minor_
  bool indexed_ = false;                     // INNER and DEEP get name indexes
  uint8_t inner_record_kind_ = 22;           // INNER's program record: nested program (21: program)
  std::vector<qdi::Section> more_sections_;  // sections without references
  prg_node* root_ = nullptr;
  prg_node* inner_ = nullptr;
  prg_node* deep_ = nullptr;
  std::vector<const uint8_t*> outer_, inner_items_;
  frm_frame frame_{};
  data_access_context context_{};
};

}  // namespace debugengine::testing
