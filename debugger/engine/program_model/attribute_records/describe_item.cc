// DAT, DNM and ONM of an evaluated item: the single-item form of its
// category, or a group expanded into its members.
#include <cstring>

#include "debugger/engine/evaluation/access/item_access.h"
#include "debugger/engine/evaluation/access/item_parts.h"
#include "debugger/engine/program_model/attribute_records/attribute_records.h"
#include "debugger/engine/program_model/data/data_records.h"
#include "debugger/engine/operands/data_refs/resolution_steps.h"
#include "debugger/engine/operands/syntax/as_clause.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoDescriptor = 18906;
constexpr uint16_t kNoKind = 18907;
constexpr uint16_t kNoGroupRecord = 18908;
constexpr uint8_t kCatBit = 16;
constexpr uint8_t kCatText = 17;
constexpr uint8_t kCatGroup = 35;
constexpr uint8_t kCatTableLevel = 25;
constexpr uint8_t kCatIndex = '=';
constexpr uint8_t kBitAligned = 0x10;  // descriptor flags 1

// The item a chain describes: an index name is its own first level, any
// other item the chain's last.
item_desc* described_item(item_desc* chain) {
  if (chain->category == kCatIndex) return chain;
  while (chain->next != nullptr) chain = chain->next;
  return chain;
}

uint32_t* new_dat(uint32_t words) {
  return static_cast<uint32_t*>(svc_alloc(words * sizeof(uint32_t), kWorkPool, 1, 0));
}

// The first DNM entry: the operand's name parts, or null without a text.
uint16_t first_name(const counted_text* text, const expr_node* node, name_run* names) {
  counted_text* parts = nullptr;
  uint32_t levels = 0;
  if (text != nullptr && node != nullptr && opr_parse_as_clause(node, text, &parts, &levels) == 0) return 100;
  if (!names->add(parts)) return 100;
  names->list->flags = static_cast<uint16_t>(levels);
  return 0;
}

uint16_t single_item(const operand_rec* operand, const item_desc* item, uint32_t mark, item_records* out,
                     name_run* classes) {
  const uint8_t kind = cnv_category_form(item->category).kind;
  static constexpr uint32_t kLengths[8] = {0, 32, 44, 36, 40, 36, 40, 36};
  if (kind < 1 || kind > 7) svc_abort(kNoKind);
  const uint32_t length = kLengths[kind];
  uint32_t* dat = new_dat(length / 4);
  if (dat == nullptr) return 100;
  cnv_layout_header(dat, length, item, mark);
  switch (kind) {
    case kDatIndex: {
      // The indexed table's first level, and its innermost level's element.
      const item_desc* first = nullptr;
      const item_desc* innermost = nullptr;
      for (const item_desc* d = item->next; d != nullptr; d = d->next) {
        if (d->category != kCatTableLevel) continue;
        if (first == nullptr) first = d;
        innermost = d;
      }
      dat[8] = 1;
      dat[9] = first != nullptr ? first->upper_bound : 0;
      dat[10] = innermost != nullptr ? nam_item_length(innermost, 0) : 0;
      break;
    }
    case kDatBit: dat[8] = 0; break;
    case kDatNumeric: cnv_numeric_layout_words(operand->numeric, item, &dat[8], &dat[9]); break;
    case kDatGroup: dat[8] = cnv_group_layout_word(item); break;
    case kDatObject: {
      counted_text* class_name = nullptr;
      if (cnv_object_layout_word(item, &dat[8], &class_name) == 0 || !classes->add(class_name)) return 100;
      break;
    }
    case kDatText: dat[8] = cnv_text_layout_word(operand->numeric, item); break;
    default: break;
  }
  out->dat = dat;
  out->dat_length = length;
  return 0;
}

uint16_t expanded_group(const operand_rec* operand, const item_desc* item, uint32_t mark,
                        const value_object_ref* object, name_run* names, name_run* classes, item_records* out) {
  const auto* ref = static_cast<const data_ref*>(operand->payload);
  if (operand->form != kOperandDataRef || ref == nullptr || ref->description == nullptr) svc_abort(kNoGroupRecord);
  const auto* record = static_cast<const uint8_t*>(ref->description);
  word_run words;
  member_walk walk{ref->program, object, names, classes, &words};
  uint32_t members = 0;
  uint8_t* last = nullptr;
  {
    // Object instance data is described in the scope of its program.
    scope_swap scope;
    if (object != nullptr && scope.enter(ref->program) != 0) return 100;
    if (cnv_describe_members(walk, record, dd_level(record), &members, &last) == 0) return 100;
  }
  if (last != nullptr) svc_free(last);
  const uint32_t length = kDatHeadBytes + 4 * words.count;
  uint32_t* dat = new_dat(length / 4);
  if (dat == nullptr) return 100;
  dat[0] = length;
  dat[1] = cnv_byte_length(item);
  dat[2] = mark;
  dat[5] = members;
  dat[6] = cnv_unit_length(item);
  dat[7] = cnv_group_layout_word(item);
  if (words.count != 0) std::memcpy(dat + 8, words.words, words.count * sizeof(uint32_t));
  if (words.words != nullptr) svc_free(words.words);
  out->dat = dat;
  out->dat_length = length;
  return 0;
}

}  // namespace

uint16_t cnv_describe_item(const operand_rec* operand, uint8_t mode, prg_node*, const counted_text* text,
                           const expr_node* node, uint32_t listing_mark, const value_object_ref* object,
                           item_records* records) {
  *records = {};
  if (operand == nullptr || operand->desc == nullptr) svc_abort(kNoDescriptor);
  item_desc* item = described_item(operand->desc);
  if (item->category == kCatText && (item->flags_1 & kBitAligned) != 0) item->category = kCatBit;
  name_run names;
  name_run classes;
  if (first_name(text, node, &names) != 0) return 100;
  const bool expand = item->category == kCatGroup && (item->flags_2 & 0x01) == 0 && mode != 1;
  const uint16_t built = expand ? expanded_group(operand, item, listing_mark, object, &names, &classes, records)
                                : single_item(operand, item, listing_mark, records, &classes);
  if (built != 0) return built;
  records->names = names.list;
  records->classes = classes.list;
  return 0;
}

}  // namespace debugengine
