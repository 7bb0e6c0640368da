// The position-independent program tests/programs/data_refs.s stopped at
// drefs_stop, with the data description records of its items in INNER (a
// program with object instance data, a name index and the object data
// pointer INNER) of a loaded unit. Each call builds INNER's scope list with
// the stop's frame, parses the operand texts and reports what it resolved.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "debugger/engine/operands/data_refs/data_refs.h"
#include "debugger/engine/program_model/frames/machine_state.h"
#include "debugger/engine/program_model/item_descriptors/item_descriptors.h"
#include "debugger/engine/debug_info/names/scope_lists.h"
#include "debugger/engine/operands/syntax/expression_nodes.h"
#include "debugger/engine/operands/syntax/expression_parser.h"
#include "debugger/engine/operands/syntax/subcommand_block.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/tests/data_fixture.h"
#include "debugger/engine/tests/record_texts.h"
#include "debugger/engine/tests/target_fixture.h"
#include "debugger/engine/operands/syntax/operand_state.h"

namespace debugengine::testing {

inline const std::string kDataRefsProgram = ENGINE_DATA_REFS;

inline storage_part in_data(uint32_t offset, uint32_t length = 4, uint8_t flags = 0) {
  return {kDataArea, flags, length, -1, offset};
}

// An item of INNER's list with a type code (and digits).
inline item typed(uint8_t level, std::string name, storage_part storage, uint16_t type, uint8_t digits = 0,
                  int parent = -1) {
  item i = field(level, std::move(name), parent, storage);
  i.attribute = type;
  i.digits = digits;
  return i;
}
inline item table_of(item element, uint8_t occurs_flags, int depending, uint32_t minimum, uint32_t maximum) {
  element.occurs = occurs_part{occurs_flags, depending, minimum, maximum};
  element.byte1 |= 0x80;
  return element;
}

// The indexes of INNER's items.
namespace drefs {
enum : int {
  kObjPtr, kCnt0, kCnt20, kCnt3, kLen0, kLen6, kSub2, kT2, kRow, kCell, kTabA, kTabB, kTabC, kVarLen0, kVarLen6,
  kPtr, kNullPtr, kBased, kBasedNull, kNat, kText10, kBig, kMinus1, kZoned, kPacked3, kObjItem, kIdx, kAliasText,
  kLoopAlias, kNotData, kExceptionObject, kEditLen, kBin3, kBin5, kBits, kFramed, kLoopTable, kNotData3, kNotData4,
  kNoClass, kOref1, kOref2, kObjectItem, kVGroup, kVCount, kVTable, kClassName, kLinkNum, kLinkNat, kUnlinkedBased, kWhenCompiled,
  kTextTable,
  kAfterItems,  // the index of the first item a test adds
};
}  // namespace drefs

inline std::vector<item> drefs_items() {
  using namespace drefs;
  std::vector<item> items;
  items.push_back(field(1, "INNER", -1, in_data(120, 8), 15));              // the object data pointer
  items.push_back(typed(1, "CNT0", in_data(0), 2, 9));
  items.push_back(typed(1, "CNT20", in_data(4), 2, 9));
  items.push_back(typed(1, "CNT3", in_data(8), 2, 9));
  items.push_back(typed(1, "LEN0", in_data(12), 2, 9));
  items.push_back(typed(1, "LEN6", in_data(16), 2, 9));
  items.push_back(typed(1, "SUB2", in_data(20), 2, 9));
  items.push_back(typed(1, "T2", in_data(24, 24), 192));
  items.push_back(table_of(typed(2, "ROW", in_data(24, 8), 192, 0, kT2), 0x80, -1, 3, 3));
  items.push_back(table_of(typed(3, "CELL", in_data(24, 2), 2, 4, kRow), 0xA0, -1, 4, 4));
  items.push_back(table_of(typed(1, "TABA", in_data(24, 2), 2, 4), 0xC0, kCnt0, 1, 10));
  items.push_back(table_of(typed(1, "TABB", in_data(24, 2), 2, 4), 0xC0, kCnt20, 1, 10));
  items.push_back(table_of(typed(1, "TABC", in_data(24, 2), 2, 4), 0xC0, kCnt3, 1, 10));
  item var0 = typed(1, "VARLEN0", in_data(84, 10), 130);
  var0.byte3 = 0x02;
  var0.length_item = kLen0;
  items.push_back(var0);
  item var6 = var0;
  var6.name = "VARLEN6";
  var6.length_item = kLen6;
  items.push_back(var6);
  item ptr = typed(1, "PTR", in_data(48, 8), 135);
  ptr.byte3 = 0x30;
  items.push_back(ptr);
  ptr.name = "NULLPTR";
  ptr.storage = in_data(56, 8);
  items.push_back(ptr);
  item based = typed(1, "BASED", in_data(4), 2, 9);
  based.byte2 = 0x20;
  based.related = kPtr;
  items.push_back(based);
  based.name = "BASEDNULL";
  based.related = kNullPtr;
  items.push_back(based);
  items.push_back(typed(1, "NAT", in_data(72, 10), 132));
  items.push_back(typed(1, "TEXT10", in_data(84, 10), 130));
  items.push_back(typed(1, "BIG", in_data(96, 8), 2, 18));
  item minus = typed(1, "MINUS1", in_data(104), 2, 9);
  minus.sign = 0x10;  // signed
  items.push_back(minus);
  item zoned = typed(1, "ZONED", in_data(108, 3), 12, 3);
  zoned.sign = 0x10;
  items.push_back(zoned);
  items.push_back(typed(1, "PACKED", in_data(112, 2), 8, 3));
  items.push_back(typed(1, "OBJITEM", in_data(4, 4, 0x08), 2, 9));
  item index = field(1, "IDX", -1, in_data(20), 8);
  index.related = kTabC;
  items.push_back(index);
  item alias = field(1, "ALIASTEXT", -1, std::nullopt, 6);
  alias.related = kText10;
  items.push_back(alias);
  alias.name = "LOOPALIAS";
  alias.related = kLoopAlias;
  items.push_back(alias);
  items.push_back(field(1, "NOTDATA", -1, std::nullopt, 2));
  items.push_back(typed(1, "EXCEPTION-OBJECT", in_data(56, 8), 141));
  item edit = typed(1, "EDIT-LEN", in_data(8), 2, 9);
  edit.kind = 5;
  items.push_back(edit);
  items.push_back(typed(1, "BIN3", in_data(108, 3), 1, 7));
  items.push_back(typed(1, "BIN5", in_data(96, 5), 2, 12));
  item bits = typed(1, "BITS", in_data(116, 5), 136);
  bits.first_bit = 3;
  items.push_back(bits);
  items.push_back(typed(1, "FRAMED", in_frame(16, 0x10), 2, 9));
  // A table whose DEPENDING ON object is itself (a damaged record).
  items.push_back(table_of(typed(1, "LOOPTAB", in_data(24, 2), 2, 4), 0xC0, kLoopTable, 1, 10));
  items.push_back(field(1, "NOTDATA3", -1, std::nullopt, 3));
  items.push_back(field(1, "NOTDATA4", -1, std::nullopt, 4));
  items.push_back(field(1, "NOCLASS", -1, std::nullopt, 16));  // a class name of the repository, not loaded
  item reference = typed(1, "OREF1", in_data(56, 8), 141);
  reference.form = 0x20;  // reference kind 1: the class the type part names
  reference.class_record = kNoClass;
  items.push_back(reference);
  reference.name = "OREF2";
  reference.form = 0x40;  // kind 2: the innermost class definition
  reference.class_record = -1;
  items.push_back(reference);
  items.push_back(typed(1, "OBJ", in_data(56, 8), 260));
  // A group of variable size: its table depends on the count inside it.
  items.push_back(typed(1, "VGROUP", in_data(0, 14), 224));
  items.push_back(typed(2, "VCOUNT", in_data(0), 2, 9, kVGroup));
  items.push_back(table_of(typed(2, "VTABLE", in_data(4, 2), 2, 4, kVGroup), 0xC0, kVCount, 1, 5));
  items.push_back(field(1, "CLS", -1, std::nullopt, 25));  // the class CLS of the repository
  // Linkage items (flag word bit 5): one of fixed length, a national one
  // whose length LEN6 holds.
  item linkage = typed(1, "LNKNUM", in_data(0), 2, 9);
  linkage.byte0 = 0x20;
  items.push_back(linkage);
  linkage = typed(1, "LNKNAT", in_data(72, 10), 132);
  linkage.byte0 = 0x20;
  linkage.byte3 = 0x02;
  linkage.length_item = kLen6;
  items.push_back(linkage);
  // A based item without a link to its pointer.
  item unlinked = typed(1, "UNLINKED", in_data(4), 2, 9);
  unlinked.byte2 = 0x20;
  items.push_back(unlinked);
  // The special register WHEN-COMPILED (record kind 5).
  item when = typed(1, "WHEN-COMPILED", in_data(84, 10), 130);
  when.kind = 5;
  items.push_back(when);
  // A table of two 5-character texts over TEXT10.
  items.push_back(table_of(typed(1, "TEXTTAB", in_data(84, 5), 130), 0x80, -1, 2, 2));
  return items;
}

// What a resolution gave: its result, the descriptor chain (category,
// lengths, upper bound), the address and the message with its inserts.
struct resolved {
  uint16_t result = 0xFFFF;
  std::vector<uint8_t> categories;
  std::vector<uint32_t> lengths;
  std::vector<uint32_t> upper_bounds;
  std::vector<uint16_t> code_classes;
  bool has_ref = false;
  uint64_t address = 0;
  uint64_t object_handle = 0;
  uint8_t ref_flags = 0;
  uint16_t message = 0;
  std::vector<std::string> inserts;
};

namespace drefs {

  // The tree of a data operand (its root's operand), parsed in the call.
inline expr_node* operand_tree(const std::string& text) {
  counted_text* operand = svc_cstr_to_text(text.c_str(), 0);
  expr_node* tree = nullptr;
  if (opr_parse_data_operand(operand, kExprDtr, kBlockForm, &tree) != 0 || tree == nullptr) return nullptr;
  return tree->right;
}

inline resolved report(uint16_t result, const operand_rec& operand, const msg_rec* message) {
  resolved r;
  r.result = result;
  for (const item_desc* d = operand.desc; d != nullptr; d = d->next) {
    r.categories.push_back(d->category);
    r.lengths.push_back(d->length);
    r.upper_bounds.push_back(d->upper_bound);
    r.code_classes.push_back(d->code_class);
  }
  if (const auto* ref = static_cast<const data_ref*>(operand.payload); ref != nullptr) {
    r.has_ref = true;
    r.address = ref->address;
    r.object_handle = ref->object_handle;
    r.ref_flags = ref->ref_flags[0];
  }
  if (message != nullptr) {
    r.message = message->number;
    for (uint16_t n = 0; n < message->insert_count; ++n) r.inserts.push_back(text_of(message->inserts[n]));
  }
  return r;
}

}  // namespace drefs

// The unit: INNER a program with object instance data (its object section,
// a name index and the object data pointer INNER) holding the items.
class DataRefsUnitTest : public TargetOn<DataItemsTest> {
 protected:
  void build_unit() {
    inner_record_kind_ = 21;
    std::vector<uint8_t> object_record(8, 0);
    qdi::put16(object_record, 2, 8);
    more_sections_ = {program_section(6, 2, {qdi::data(object_record)})};
    indexed_ = true;
    std::vector<item> items = drefs_items();
    items.insert(items.end(), extra_items_.begin(), extra_items_.end());
    build({field(1, "PROG", -1, std::nullopt, 22)}, items);
  }

  // Items a test adds after drefs_items() (their indexes go on from
  // drefs::kAfterItems).
  std::vector<item> extra_items_;
};

class DataRefsTest : public DataRefsUnitTest {
 protected:
  static uint64_t symbol(const std::string& name) { return nm_value(kDataRefsProgram, name); }

  void SetUp() override {
    module_ = "datarefs";
    area_ = "DREFS";
    minor_ = 2;  // EXCEPTION-OBJECT outside a handler is known from 20.2
    const uint16_t stop = static_cast<uint16_t>(symbol("drefs_stop") - symbol("$DREFS.CODE"));
    statement_offsets_ = {stop, stop, stop};
    build_unit();
    ASSERT_EQ(start(kDataRefsProgram, ""), 0);
    bias_ = load_bias(started_.process_id);
    ASSERT_NE(bias_, 0u);
    tgt_location at{};
    at.address = bias_ + symbol("drefs_stop");
    call([&] { eng_set_break(&at); });
    target_event stop_event{};
    run_to(kTargetBreakpoint, &stop_event);
    ASSERT_EQ(stop_event.kind, kTargetBreakpoint);
    call([&] { frame_pointer_ = frm_registers(stop_event.thread).frame_pointer; });
    inner_frame_.kind = kProgramFrame;
    inner_frame_.program = inner_;
    inner_frame_.frame_address = frame_pointer_;
    context_ = {inner_, &inner_frame_};
  }

  // Where the kernel put the program: the start of its first mapping.
  static uint64_t load_bias(uint32_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);) {
      if (line.size() < kDataRefsProgram.size() ||
          line.compare(line.size() - kDataRefsProgram.size(), kDataRefsProgram.size(), kDataRefsProgram) != 0)
        continue;
      std::istringstream fields(line);
      std::string range, permissions, offset;
      fields >> range >> permissions >> offset;
      if (std::stoull(offset, nullptr, 16) == 0) return std::stoull(range.substr(0, range.find('-')), nullptr, 16);
    }
    return 0;
  }
  // The debuggee address of a label of the program.
  uint64_t at(const std::string& label) const { return bias_ + symbol(label); }

  // Runs `work` in one call with INNER's scope list, its entry at the stop.
  template <typename Work>
  void in_scope(Work&& work) {
    call([&] {
      msg_rec* message = nullptr;
      ASSERT_EQ(nam_build_scope_list(inner_, nullptr, 0, &message), 0);
      ses_operand().scopes->entries[0].frame = &inner_frame_;
      work();
    });
  }

  static expr_node* operand_tree(const std::string& text) { return drefs::operand_tree(text); }
  static resolved report(uint16_t result, const operand_rec& operand, const msg_rec* message) {
    return drefs::report(result, operand, message);
  }

  // The operand text resolved in INNER (no object context).
  resolved resolve(const std::string& text, uint8_t descriptor_only = 0) {
    resolved r;
    in_scope([&] {
      const expr_node* node = operand_tree(text);
      ASSERT_NE(node, nullptr) << text;
      operand_rec operand{};
      msg_rec* message = nullptr;
      const uint16_t result = cnv_resolve_reference(node, nullptr, &operand, &message, descriptor_only);
      r = report(result, operand, message);
    });
    return r;
  }

  uint64_t bias_ = 0;
  uint64_t frame_pointer_ = 0;
  frm_frame inner_frame_{};
};

}  // namespace debugengine::testing
