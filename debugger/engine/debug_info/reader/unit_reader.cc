#include "debugger/engine/debug_info/reader/unit_reader.h"

#include <vector>

#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/debug_info/reader/unit_reading.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint32_t kUnitHeadLength = 72;

// The unit header: the language and the program count; the cursor is left
// at the first program record.
int32_t read_unit_header(unit_reading& reading) {
  dbi_cursor& cursor = reading.cursor;
  reading.root->unit_header_ref = dbi_cursor_ref(cursor);
  const uint8_t* header = need(cursor, kUnitHeadLength);
  reading.language = qdi_language_code(reinterpret_cast<const char*>(header) + 8);
  if (reading.language == 0) unit_damaged();
  int32_t programs = get_s32(header + 40);
  int16_t a = get_s16(header + 44), b = get_s16(header + 46), c = get_s16(header + 70);
  if (programs <= 0 || a < 0 || b < 0 || c < 0) unit_damaged();
  uint64_t length = kUnitHeadLength + uint64_t(pad4(a)) + pad4(b) + pad4(c);
  need(cursor, static_cast<uint32_t>(length));
  dbi_cursor_advance(cursor, static_cast<uint32_t>(length));
  return programs;
}

void read_programs(unit_reading& reading, int32_t programs) {
  prg_node** link = &reading.root->first_child;
  for (int32_t i = 0; i < programs; ++i) {
    auto* node = static_cast<prg_node*>(unit_alloc(sizeof(prg_node)));
    *link = node;
    link = &node->next;
    node->parent = reading.root;
    node->level = static_cast<uint8_t>(reading.root->level + 1);
    node->info_ref = dbi_cursor_ref(reading.cursor);
    if (node->info_ref == 0) unit_damaged();  // program records lie in areas 0 and 1
    uint32_t length = read_program_record(reading, node);
    if (reading.old_form) reading.root->upgrade_size += static_cast<int32_t>(length + 24);
    dbi_cursor_advance(reading.cursor, length);
  }
}

// The root takes over the first program record (the compilation unit).
void merge_first_child(prg_node* root) {
  prg_node* first = root->first_child;
  if (first == nullptr) return;
  root->kind_flag = first->kind_flag;
  root->recursive = first->recursive;
  root->attr_c = first->attr_c;
  root->attr_d = first->attr_d;
  root->attr_e = first->attr_e;
  root->not_debuggable = first->not_debuggable;
  root->national_form = first->national_form;
  root->sequence_numbers = first->sequence_numbers;
  root->multithread = first->multithread;
  root->prg_kind = first->prg_kind;
  // The version stays the file's, which the area table was made for.
  root->id = first->id;
  root->language = first->language;
  root->name = first->name;
  root->info_ref = first->info_ref;
  root->stmt_ref = first->stmt_ref;
  root->stmt_end_ref = first->stmt_end_ref;
  for (dbi_ref prg_node::*field : {&prg_node::sec2_ref, &prg_node::sec10_ref, &prg_node::sec3_ref,
                                   &prg_node::sec11_ref, &prg_node::sec4_ref, &prg_node::sec7_ref,
                                   &prg_node::sec6_ref, &prg_node::sec9_ref, &prg_node::sec8_ref,
                                   &prg_node::sec12_ref, &prg_node::sec13_ref, &prg_node::sec14_ref,
                                   &prg_node::sec15_ref, &prg_node::sec16_ref})
    root->*field = first->*field;
  root->first_child = first->next;
  first->name = nullptr;
  first->first_child = nullptr;
  first->next = nullptr;
  dbi_free_unit(first);
  // The unit-wide sections read the same from every node of the unit.
  for (prg_node* child = root->first_child; child != nullptr; child = child->next) {
    child->sec2_ref = root->sec2_ref;
    child->sec10_ref = root->sec10_ref;
    child->sec15_ref = root->sec15_ref;
  }
}

int8_t depth_of(prg_node* root, prg_node* node, bool old_form) {
  const uint8_t* record = node->info_ref == 0 ? nullptr : dbi_area_span(root, node->info_ref, 6);
  return record == nullptr ? 0 : static_cast<int8_t>(record[old_form ? 3 : 5]);
}

// Nests the root's children (in record order) by their records' nesting
// depths: a deeper successor is a child, one at the same depth a sibling, a
// shallower one closes the levels down to its own.
void nest_children(prg_node* root, bool old_form) {
  std::vector<prg_node*> order;
  for (prg_node* at = root->first_child; at != nullptr; at = at->next) order.push_back(at);
  root->first_child = nullptr;
  struct level {
    prg_node* node;
    int8_t depth;
    prg_node** children;  // where the node's next child is linked
  };
  std::vector<level> open;
  prg_node** root_children = &root->first_child;
  for (prg_node* node : order) {
    int8_t depth = depth_of(root, node, old_form);
    while (!open.empty() && open.back().depth >= depth) open.pop_back();
    prg_node* parent = open.empty() ? root : open.back().node;
    prg_node**& link = open.empty() ? root_children : open.back().children;
    node->next = nullptr;
    node->parent = parent;
    node->level = static_cast<uint8_t>(parent->level + 1);
    *link = node;
    link = &node->next;
    open.push_back({node, depth, &node->first_child});
  }
}

}  // namespace

unit_result dbi_read_unit(prg_node* root, uint32_t version, bool build_scopes) {
  unit_reading reading{root, version, qdi_old_form(version), 0};
  reading.build_scopes = build_scopes;
  try {
    // An old-form unit has one area: its upgraded area is reached as area 1.
    if (reading.old_form && root->unit.area_count != 1) unit_damaged();
    dbi_cursor_at_area(reading.cursor, root, 0);
    int32_t programs = read_unit_header(reading);
    read_programs(reading, programs);
    if (!reading.failed) read_sections(reading);
  } catch (const unit_damage& damage) {
    reading.failed = true;
    if (damage.id_known && !reading.id_known) {
      reading.id_known = true;
      reading.failing_id = damage.id;
    }
  }
  merge_first_child(root);
  if (root->first_child != nullptr && root->info_ref != 0) nest_children(root, reading.old_form);
  if (!reading.failed && reading.old_form) {
    try {
      upgrade_unit(reading);
    } catch (const unit_damage&) {
      reading.failed = true;
    }
  }
  return {!reading.failed, reading.id_known, reading.failing_id};
}

}  // namespace debugengine
