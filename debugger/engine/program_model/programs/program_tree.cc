/*
 * Finds programs, units and load modules by name, number or code address, and walks the program
 * trees for callers that supply a visitor. The tree order comes from prg_walk_next; prg_visit_node
 * applies the kind mask and checks the visitor's answer, and the walks over trees and call stacks
 * are built on these two. The name search is itself such a visitor: it collects matches in a
 * search_key while the search widens from the call stack to all modules. Visitors answer 1 to go
 * on, 0 to stop and 100 for no memory.
 */
#include "debugger/engine/program_model/programs/program_tree.h"

#include "debugger/engine/program_model/frames/frames.h"

#include <cstring>

#include "debugger/engine/debug_info/modules/module_list.h"
#include "debugger/engine/program_model/programs/entry_names.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/debug_info/statements/section_table.h"

namespace debugengine {
namespace {

bool same_text(const counted_text* a, const counted_text* b) {
  // A missing text equals nothing, not even another missing one; names_equal below differs in
  // this.
  return a != nullptr && b != nullptr && a->length == b->length &&
         std::memcmp(text_bytes(a), text_bytes(b), a->length) == 0;
}

prg_node* outermost(prg_node* node) { return prg_root(node)->first_child; }

bool in_range(const prg_range& range, int16_t section, uint32_t offset) {
  // last_offset belongs to the range: 100 to 120 holds offset 120 but not 121.
  return range.section == section && range.first_offset <= offset && offset <= range.last_offset;
}

const prg_range* range_holding(const prg_node* node, int16_t section, uint32_t offset) {
  for (int32_t i = 0; i < node->range_count; ++i)
    if (in_range(node->ranges[i], section, offset)) return &node->ranges[i];
  return nullptr;
}

// The names a visit (and the name pair) carries for a node of kind 1-10.
void names_of(prg_node* node, name_record** first, name_record** second) {
  // Programs and classes at the top carry their own name alone. Other kinds carry the name of the
  // unit's outermost node first and their own second, so intermediate levels do not show in the
  // pair.
  switch (node->prg_kind) {
    case kProgram:
    case kClass:
    case kClass + 1:
      *first = node->name;
      *second = nullptr;
      return;
    default: {
      prg_node* top = outermost(node);
      *first = top != nullptr ? top->name : nullptr;
      *second = node->name;
    }
  }
}

// One visit per entry name of the program after the first (its own name):
// 1 go on, 0 stopped, 100 no memory. The names are fresh copies, freed
// after each visit.
int visit_entry_names(prg_node* program, prg_visitor visitor, void* user, uint16_t bad_answer) {
  int32_t index = 0;
  uint32_t cursor = 0;
  name_record* name = nullptr;
  // The first entry is the program's own name, which the caller has already visited, so it is read
  // only to move the cursor past it. A program without entries counts as go on.
  int got = rec_next_entry_name(program, &index, &cursor, &name, kWorkPool);
  if (got == 100) return 100;
  if (got != 0) return 1;
  nam_free(name);
  while ((got = rec_next_entry_name(program, &index, &cursor, &name, kWorkPool)) == 0) {
    prg_visit visit{kEntryNameVisit, name, nullptr, program};
    int answer = visitor(visit, user);
    nam_free(name);
    if (answer == 0 || answer == 100) return answer;
    if (answer != 1) svc_abort(bad_answer);
  }
  return got == 100 ? 100 : 1;
}

}  // namespace

// Gives the nodes below root in preorder, parents before children; null as node starts the walk. A
// root with children A and C, where A contains B, yields A, B, C and then null. The root itself is
// not returned.
prg_node* prg_walk_next(prg_node* root, prg_node* node) {
  if (root->first_child == nullptr) return nullptr;
  prg_node* at = node == nullptr ? root : node;
  if (at->first_child != nullptr) return at->first_child;
  while (at->next == nullptr) {
    at = at->parent;
    // Reaching the root's level ends the walk before the root's own next is followed, which would
    // lead into another unit.
    if (at == nullptr || at->level == root->level) return nullptr;
  }
  return at->next;
}

int prg_is_class_kind(const prg_node* node) {
  // A root is judged by its outermost program or class.
  if (node->level == 0) node = node->first_child;
  return node != nullptr && node->prg_kind >= 3 && node->prg_kind <= 10 ? 1 : 0;
}

int prg_is_separate_kind(const prg_node* node) {
  uint8_t kind = node->prg_kind;
  return kind == 4 || kind == 6 || kind == 8 || kind == 10 ? 1 : 0;
}

// Maps a node of a separate kind to its counterpart of the kind one lower, found by name: kind 6
// looks for bit 0x20, which is kind 5. The class name sits on the node itself for 4, on its parent
// for 6 and 8, and two levels up for 10. Other kinds are their own owner; null means no full
// match.
prg_node* prg_owner(prg_node* node) {
  const name_record* first = nullptr;
  uint32_t mask = 0;
  switch (node->prg_kind) {
    case 4: first = node->name; mask = 0x8; break;
    case 6: first = node->parent->name; mask = 0x20; break;
    case 8: first = node->parent->name; mask = 0x80; break;
    case 10: first = node->parent->parent->name; mask = 0x200; break;
    default: return node;
  }
  const name_record* second = node->prg_kind == 4 ? nullptr : node->name;
  prg_node* found = nullptr;
  return prg_find_by_name(first, second, mask, &found) == kNameFound ? found : nullptr;
}

prg_node* prg_find_by_number(int16_t program_id, prg_node* root) {
  for (prg_node* at = prg_walk_next(root, nullptr); at != nullptr; at = prg_walk_next(root, at))
    if (at->id == program_id) return at;
  return nullptr;
}

load_module* lm_find_by_id(uint16_t id) {
  for (load_module* record = ses_modules().first; record != nullptr; record = record->next)
    if (record->id == id) return record;
  return nullptr;
}

prg_node* tu_find_by_id(const load_module* record, uint16_t ordinal) {
  for (auto* root = static_cast<prg_node*>(record->first_unit); root != nullptr; root = root->next)
    if (root->unit.tu_ordinal == ordinal) return root;
  return nullptr;
}

load_module* lm_find_by_name(const counted_text* name) {
  if (name == nullptr) return nullptr;
  for (load_module* record = ses_modules().first; record != nullptr; record = record->next)
    if (same_text(record->name, name)) return record;
  return nullptr;
}

prg_node* tu_find_by_object(prg_node* root, const counted_text* name) {
  if (name == nullptr) return nullptr;
  for (; root != nullptr; root = root->next)
    if (same_text(root->dbi_name, name)) return root;
  return nullptr;
}

prg_node* tu_find_by_program_id(const load_module* record, const counted_text* section_name) {
  if (section_name == nullptr) return nullptr;
  const char* bytes = text_bytes(section_name);
  uint16_t length = section_name->length;
  // Cuts the section name at its last dot: PAY.text is looked up as PAY, and a name without a dot
  // is used whole.
  for (uint16_t i = length; i > 0; --i) {
    if (bytes[i - 1] == '.') {
      length = static_cast<uint16_t>(i - 1);
      break;
    }
  }
  for (auto* root = static_cast<prg_node*>(record->first_unit); root != nullptr; root = root->next) {
    const name_record* name = root->name;
    if (name != nullptr && name->length == length && name->flag == 0 &&
        std::memcmp(name_bytes(name), bytes, length) == 0)
      return root;
  }
  return nullptr;
}

// Returns the next module with at least one unit whose points are not lifted, so modules whose
// units are all suspended are passed over. Null starts at the head of the list.
load_module* lm_next_with_info(load_module* record) {
  for (record = record == nullptr ? ses_modules().first : record->next; record != nullptr; record = record->next) {
    for (auto* root = static_cast<prg_node*>(record->first_unit); root != nullptr; root = root->next)
      if (root->points_lifted == 0) return record;
  }
  return nullptr;
}

int prg_find_in_ranges(prg_node* root, int16_t section, uint32_t offset, prg_node** found, int16_t* range_kind) {
  // The first node in preorder with a matching range wins. On failure *found and *range_kind are
  // left untouched.
  for (prg_node* at = prg_walk_next(root, nullptr); at != nullptr; at = prg_walk_next(root, at)) {
    const prg_range* range = range_holding(at, section, offset);
    if (range == nullptr) continue;
    *found = at;
    if (range_kind != nullptr) *range_kind = range->kind;
    return 1;
  }
  return 0;
}

int prg_find_by_address(const tgt_location* address, prg_node** found, int16_t* range_kind) {
  load_module* record = lm_find_by_name(address->module);
  if (record == nullptr) return 0;
  prg_node* root = tu_find_by_program_id(record, address->section);
  if (root == nullptr) return 0;
  int16_t section = rec_find_section_number(root, address->section);
  // Section number 0 means the unit does not have this section.
  if (section == 0) return 0;
  return prg_find_in_ranges(root, section, address->offset, found, range_kind);
}

int32_t prg_range_ordinal(const prg_node* node, int16_t section, uint32_t offset) {
  const prg_range* range = range_holding(node, section, offset);
  return range == nullptr ? 0 : range->entry_ordinal;
}

const prg_range* prg_range_at(const prg_node* node, int16_t section, uint32_t offset) {
  return range_holding(node, section, offset);
}

int prg_visit_node(prg_node* node, uint32_t mask, prg_visitor visitor, void* user, const prg_walk_errors& errors) {
  // This check also keeps the shift below within the mask's width. A kind the mask leaves out
  // answers 1, so the walk carries on past it and still reaches its children.
  if (node->prg_kind > 10) svc_abort(errors.kind);
  if ((mask & (1u << node->prg_kind)) == 0) return 1;
  prg_visit visit{node->prg_kind, nullptr, nullptr, node};
  names_of(node, &visit.first, &visit.second);
  int answer = visitor(visit, user);
  if (answer == 0 || answer == 100) return answer;
  if (answer != 1) svc_abort(errors.answer);
  // Entry names follow the visit of the program itself, so a match on the program's own name stops
  // the search before them.
  if (node->prg_kind == kProgram && (mask & kEntryNameBit) != 0)
    return visit_entry_names(node, visitor, user, errors.entry_answer);
  return 1;
}

int prg_walk_kinds(prg_node* root, uint32_t mask, prg_visitor visitor, void* user) {
  static constexpr prg_walk_errors kErrors{11305, 11306, 11307};
  // Unlike a bare prg_walk_next loop, this one offers the root to the visitor too.
  for (prg_node* at = root; at != nullptr; at = prg_walk_next(root, at)) {
    const int answer = prg_visit_node(at, mask, visitor, user, kErrors);
    if (answer != 1) return answer;
  }
  return 0;
}

int prg_name_pair(prg_node* node, prg_name_pair_record* pair, uint16_t pool) {
  // Indexed by kind, 0 to 10; a separate kind shares the code of its counterpart, as 5 and 6 share
  // 0x2200.
  static constexpr uint16_t kCodes[] = {0, 0x1000, 0x1100, 0x2000, 0x2000, 0x2200, 0x2200,
                                        0x2300, 0x2300, 0x2100, 0x2100};
  *pair = {};
  uint8_t kind = node->prg_kind;
  if (kind == kCompilationUnit || kind > 10) return 1;
  name_record* first = nullptr;
  name_record* second = nullptr;
  names_of(node, &first, &second);
  if (kind >= 5 && kind <= 8) second = nullptr;  // FACTORY and OBJECT carry the class name only
  if (first != nullptr && (pair->first = svc_name_to_cstr(first, pool)) == nullptr) return 0;
  if (second != nullptr && (pair->second = svc_name_to_cstr(second, pool)) == nullptr) {
    // The first string is released and cleared, so after a 0 the caller has nothing to free.
    svc_free(pair->first);
    pair->first = nullptr;
    return 0;
  }
  pair->kind_code = kCodes[kind];
  return 1;
}

namespace {

// One key serves all passes of a search, so partial matches from an early pass are still known
// when the last one ends.
struct search_key {
  uint32_t mask;
  const name_record* first;
  const name_record* second;
  prg_node* first_match;     // outermost node of the last unit where the first name matched
  prg_node* separate_match;  // last separately compiled node that matched fully
  prg_node* full_match;
};

bool names_equal(const name_record* a, const name_record* b) {
  // Two missing names are equal: a search without a second name matches only visits that have
  // none.
  if (a == nullptr || b == nullptr) return a == b;
  return nam_compare(a, b) == 0;
}

int prg_match_name(const prg_visit& visit, void* user) {
  auto* key = static_cast<search_key*>(user);
  if (visit.first == nullptr || !names_equal(visit.first, key->first)) return 1;
  key->first_match = outermost(visit.node);
  if (!names_equal(visit.second, key->second)) return 1;
  // A separately compiled node is only remembered and the walk goes on, so a full match of another
  // kind found later takes precedence. An entry name counts as a full match even on such a node.
  if (visit.kind != kEntryNameVisit && prg_is_separate_kind(visit.node)) {
    key->separate_match = visit.node;
    return 1;
  }
  key->full_match = visit.node;
  return 0;
}

}  // namespace

int prg_find_by_name(const name_record* first, const name_record* second, uint32_t mask, prg_node** found) {
  return prg_find_by_name(0, first, second, mask, found);
}

int prg_find_by_name(uint32_t thread, const name_record* first, const name_record* second, uint32_t mask,
                     prg_node** found) {
  // Entry names are visited without a second name, so they could not match here.
  if (second != nullptr) mask &= ~kEntryNameBit;
  // The containing kinds are added so that a unit is recognised by its first name even when it has
  // no node of the wanted kind. That lets the end of the search tell a missing second name from an
  // unknown first one: a mask of 0x20 becomes 0x38.
  if ((mask & 0x4) != 0) mask |= 0x2;
  if ((mask & (0x60 | 0x180 | 0x600)) != 0) mask |= 0x18;
  // The three passes widen the search, so of two programs with the same name the one on the call
  // stack wins over one elsewhere.
  search_key key{mask, first, second, nullptr, nullptr, nullptr};
  // The programs on the call stack first, then their units, then all.
  if (prg_walk_frames(thread, mask, prg_match_name, &key) == 100) return kNameShortOfMemory;
  if (key.full_match != nullptr) {
    *found = key.full_match;
    return kNameFound;
  }
  const prg_node* previous = nullptr;
  for (frm_frame* frame = frm_next_program(thread, nullptr); frame != nullptr;
       frame = frm_next_program(thread, frame)) {
    prg_node* root = prg_root(frame->program);
    // Neighbouring frames of the same unit need only one walk.
    if (root == previous) continue;
    previous = root;
    if (prg_walk_kinds(root, mask, prg_match_name, &key) == 100) return kNameShortOfMemory;
    if (key.full_match != nullptr) {
      *found = key.full_match;
      return kNameFound;
    }
  }
  for (load_module* record = ses_modules().first; record != nullptr; record = record->next) {
    for (auto* root = static_cast<prg_node*>(record->first_unit); root != nullptr; root = root->next) {
      if (prg_walk_kinds(root, mask, prg_match_name, &key) == 100) return kNameShortOfMemory;
      if (key.full_match != nullptr) {
        *found = key.full_match;
        return kNameFound;
      }
    }
  }
  // Considered only after all units were searched without a full match.
  if (key.separate_match != nullptr) {
    *found = key.separate_match;
    return kOnlySeparateMatch;
  }
  // Without a second name the caller asked for nothing more than the first, so a partial match
  // counts as not found.
  if (key.first_match == nullptr || second == nullptr) return kNameNotFound;
  return prg_is_class_kind(key.first_match) ? kClassWithoutSecond : kProgramWithoutSecond;
}

// Looks up the class alone first, then the named paragraph within it, so the answer tells an
// unknown class from a class that lacks the paragraph.
int prg_find_class(uint32_t thread, const name_record* class_name, int factory, prg_node** found) {
  int result = prg_find_by_name(thread, class_name, nullptr, 0x8, found);
  if (result == kNameNotFound) return kNoSuchClass;
  if (result == kNameShortOfMemory) return result;
  // Mask 0x8 visits no separate kind and no second name is given, so the remaining answers cannot
  // occur.
  if (result != kNameFound) svc_abort(11300);
  static constexpr char kFactory[] = "FACTORY";
  static constexpr char kObject[] = "OBJECT";
  const char* word = factory != 0 ? kFactory : kObject;
  name_record* paragraph = svc_make_name(static_cast<uint16_t>(std::strlen(word)), 0, word, 0);
  if (paragraph == nullptr) return kNameShortOfMemory;
  // Bit 0x20 selects kind 5 and 0x80 kind 7. If the paragraph is missing, *found still holds the
  // class from the first lookup.
  result = prg_find_by_name(thread, class_name, paragraph, factory != 0 ? 0x20 : 0x80, found);
  nam_free(paragraph);
  if (result == kNameFound || result == kNameShortOfMemory) return result;
  if (result == kClassWithoutSecond) return kNoSuchParagraph;
  svc_abort(11301);
}

}  // namespace debugengine
