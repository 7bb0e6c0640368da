// A debug information file as the reader meets it: the input is written
// to a file in a folder of its own, the object is loaded from that folder,
// and every unit that comes back is walked through its references, scope
// chain and alias pairs, has its switch points built, its data items
// walked and described and its locations and source positions resolved.
// Damage must give
// a dropped unit or an empty chain,
// never a crash, a hang or a read outside the areas.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "debugger/engine/program_model/attribute_records/attribute_records.h"
#include "debugger/engine/program_model/data/data_access.h"
#include "debugger/engine/program_model/data/data_items.h"
#include "debugger/engine/program_model/data/data_lists.h"
#include "debugger/engine/program_model/data/name_resolution.h"
#include "debugger/engine/program_model/data/program_names.h"
#include "debugger/engine/debug_info/reader/debug_info_reader.h"
#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/fuzz/fuzz_front_end.h"
#include "debugger/engine/fuzz/fuzz_input.h"
#include "debugger/engine/program_model/item_descriptors/item_descriptors.h"
#include "debugger/engine/operands/literals/literal_operands.h"
#include "debugger/engine/debug_info/locations/location_nodes.h"
#include "debugger/engine/debug_info/locations/location_statements.h"
#include "debugger/engine/debug_info/locations/source_positions.h"
#include "debugger/engine/debug_info/modules/statement_positions.h"
#include "debugger/engine/operands/syntax/expression_nodes.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/points/point_table/switch_points.h"
#include "debugger/engine/program_model/programs/entry_names.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/debug_info/statements/section_table.h"
#include "debugger/engine/debug_info/statements/statement_table.h"
#include "debugger/engine/debug_info/statements/statement_walks.h"
#include "debugger/engine/entries/session/caller_procedures.h"
#include "debugger/engine/entries/session/start_settings.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/points/point_table/switch_settings.h"
#include "platform/os/files/file.h"

namespace {

using namespace debugengine;

int32_t cancel(char*, uint32_t, const char*) { return -1; }

volatile uint8_t sink;

void touch(prg_node* node, dbi_ref ref, uint32_t length) {
  if (ref == 0) return;
  if (const uint8_t* at = dbi_area_span(node, ref, length))
    for (uint32_t i = 0; i < length; ++i) sink = at[i];
}

void walk(prg_node* node) {
  for (; node != nullptr; node = node->next) {
    touch(node, node->info_ref, 60);
    for (dbi_ref ref : {node->stmt_ref, node->stmt_end_ref, node->sec2_ref, node->sec3_ref, node->sec4_ref,
                        node->sec6_ref, node->sec7_ref, node->sec9_ref, node->sec10_ref, node->sec12_ref,
                        node->sec13_ref, node->sec14_ref, node->sec16_ref})
      touch(node, ref, 1);
    for (int32_t i = 0; i < node->range_count; ++i) sink = static_cast<uint8_t>(node->ranges[i].last_offset);
    for (scope_record* s = node->scopes; s != nullptr; s = s->following) sink = s->statement[0];
    for (alias_pair* a = node->aliases; a != nullptr; a = a->next)
      sink = static_cast<uint8_t>(a->name_a->length + a->name_b->length);
    walk(node->first_child);
  }
}

// Steps through each unit's statements and looks each one up by its code
// offset and number: every read must stay inside the unit's areas.
void walk_statements(prg_node* root) {
  stmt_pos position{};
  position.program = root;
  for (uint32_t steps = 0; steps < 4096 && rec_locate_statement(&position) == 0; ++steps) {
    stmt_pos found{};
    rec_stmt_by_offset(root, position.code_section, position.code_offset + 1, &found);
    svc_free_position(&found);
    rec_program_of_stmt(root, position.stmt_no);
    rec_stmt_names(root, position.stmt_no, &found);
    svc_free_position(&found);
  }
  stmt_pos past{};
  rec_get_statement(root, rec_last_entry(root) + 1, &past);
}

// The program records' entry names and section tables, and each program's
// scope, source-file and code-range lists.
void walk_program_records(prg_node* root) {
  counted_text* section = svc_cstr_to_text("FUZZ.text", 0);
  for (prg_node* node = root; node != nullptr; node = prg_walk_next(root, node)) {
    int32_t index = 0;
    uint32_t cursor = 0;
    name_record* name = nullptr;
    for (int i = 0; i < 256 && rec_next_entry_name(node, &index, &cursor, &name, 0) == 0; ++i) nam_free(name);
    if (section != nullptr) rec_find_section_number(node, section);
    uint8_t* record = nullptr;
    rec_code_range(node, 1, 0x10, &record);
    if (record != nullptr) svc_free(record);
    for (int32_t n = 1; n <= 3; ++n) {
      rec_source_file(node, n, &record);
      if (record != nullptr) svc_free(record);
    }
    stmt_pos position{};
    if (rec_following_statement(node, &position) == 1) {
      uint8_t scope[16];
      rec_paragraph_name(&position, 0, scope);
    }
  }
  if (section != nullptr) txt_free(section);
}

// Every program's switch points, every kind built, and the statement range
// a return address at each point would fall in.
void walk_switch_points(prg_node* root) {
  ses_switches().stop = 0x19;  // codes 7, 384 and 1536: kinds 1-9
  ses_build_switch_points(root);
  for (prg_node* node = prg_walk_next(root, nullptr); node != nullptr; node = prg_walk_next(root, node)) {
    frm_frame frame{};
    frame.program = node;
    for (const sw_point* at = sw_list(node); at != nullptr; at = at->next) {
      frm_apply_call_rule(&frame, at->section, at->offset + 5);
      sink = frame.state;
    }
  }
}

// Each program's data description records: every record's members,
// lengths, offsets and the lists built from them. A damaged reference may
// end the walk of one program with an internal error (its own call).
void walk_data_items(dbq_session* session, prg_node* root) {
  data_access_context context{};
  ses_operand().data_access = &context;
  for (prg_node* node = root; node != nullptr; node = prg_walk_next(root, node)) {
    context.program = node;
    run_in_entry_frame(session, nullptr, [&] {
      dbi_ref ref = 0;
      uint32_t steps = 0;
      for (const uint8_t* r = dd_first(node, &ref); r != nullptr && steps < 512; r = dd_next(node, &ref), ++steps) {
        uint8_t* member = nullptr;
        if (rec_member_list(node, ref, dd_level(r), &member) == 0) svc_free(member);
        uint32_t value = 0;
        rec_item_length(node, r, nullptr, &value);
        rec_occurs_offset(node, r, nullptr, &value);
        rec_check_variable(node, r);
        uint64_t base = 0;
        rec_extension_offset(node, r, 0x1000, &base);
        // The record's name through the name index and the qualifiers.
        name_record* name = svc_make_name(dd_name_length(r), 0, dd_name(r), 0);
        if (name != nullptr) {
          data_ref_node leaf{0, nullptr, nullptr, nullptr, name};
          prg_node* owner = nullptr;
          if (rec_resolve_name(node, &leaf, static_cast<uint16_t>(steps % 10), nullptr, 0, &member, &owner) == 0)
            svc_free(member);
          if (rec_resolve_in_frame(node, name, nullptr, 0, &member, &owner) == 0) svc_free(member);
        }
      }
      dbi_ref repository = 0;
      const uint8_t* entry = nullptr;
      for (int i = 0; i < 256 && rec_repository(node, &repository, &entry) == 0; ++i) sink = entry[0];
      uint16_t value = 0;
      name_node* parents = nullptr;
      if (rec_parent_classes(node, &value, &parents) == 0) rec_name_list_free(parents);
      if (counted_text* options = rec_compile_options(node)) txt_free(options);
      prg_node* owner = nullptr;
      rec_exception_object_default(node, &owner);
      uint8_t* item = nullptr;
      if (rec_program_item(node, &item) == 0) svc_free(item);
      class_item* chain = nullptr;
      if (node->level != 0 && rec_class_data(node, 1, 1, &chain) == 2 && chain != nullptr) svc_free_chain(chain);
      uint32_t count = 0;
      name_record** names = nullptr;
      rec_record_names(node, 1, &count, &names);
      name_record* file = svc_make_name(4, 0, "FREC", 0);
      uint16_t* values = nullptr;
      if (file != nullptr) {
        rec_file_record_names(node, file, &count, &names);
        rec_file_info(node, file, &count, &values, &names);
      }
      return int16_t{0};
    });
  }
  ses_operand().data_access = nullptr;
}

// Each program's data items as the data access describes them: the
// descriptor chain (table levels, DEPENDING ON and length items, index
// names, class names) and numeric attributes of every record, every
// group's member entries, and every constant replaced by its literal
// value, each record in a call of its own
// so that damage ends only its call with an internal error. Without a
// scope list no item is read from a debuggee.
void walk_item_descriptors(dbq_session* session, prg_node* root) {
  ses_operand().item_options = 0x03;
  for (prg_node* node = root; node != nullptr; node = prg_walk_next(root, node)) {
    dbi_ref ref = 0;
    uint32_t steps = 0;
    for (const uint8_t* r = dd_first(node, &ref); r != nullptr && steps < 512; r = dd_next(node, &ref), ++steps) {
      run_in_entry_frame(session, nullptr, [&] {
        item_desc* chain = nullptr;
        if (cnv_make_item_desc(node, r, nullptr, &chain) != 100 && chain != nullptr) {
          // A group's members as DAT describes them.
          const item_desc* item = chain;
          while (item->next != nullptr) item = item->next;
          if (item->category == 35) {
            name_run names, classes;
            word_run words;
            member_walk walk{node, nullptr, &names, &classes, &words};
            uint32_t members = 0;
            uint8_t* last = nullptr;
            if (names.add(nullptr)) cnv_describe_members(walk, r, dd_level(r), &members, &last);
          }
          opr_free_item_desc(chain);
        }
        num_attr* numeric = nullptr;
        if (cnv_make_num_attr(r, &numeric) == 0) svc_free(numeric);
        if (dd_kind(r) == 7) {
          auto* ref_record = static_cast<data_ref*>(svc_alloc(sizeof(data_ref), kWorkPool, 1, 0));
          auto* name_node = static_cast<expr_node*>(svc_alloc(sizeof(expr_node), kWorkPool, 1, 0));
          if (ref_record == nullptr || name_node == nullptr) return int16_t{0};
          ref_record->kind_code = kDataRefRecord;
          ref_record->name = svc_make_name(dd_name_length(r), 0, dd_name(r), 0);
          name_node->kind_code = kExprNodeRecord;
          name_node->node_kind = kNodeDataRef;
          name_node->payload = ref_record;
          msg_rec* message = nullptr;
          if (ref_record->name != nullptr)
            opr_replace_constant(name_node, r, node, steps % 2 == 0 ? kExprIf : kExprList, &message);
        }
        return int16_t{0};
      });
    }
  }
  ses_operand().item_options = 0;
}

// Each program's locations (ENTRY, EXIT, STMT(, statement lists) and the
// source positions of its first statements asked for in every input mode,
// by route and by name. A damaged unit may end one program's walk with an
// internal error (its own call).
void walk_locations(dbq_session* session, prg_node* root) {
  for (prg_node* node = root; node != nullptr; node = prg_walk_next(root, node)) {
    run_in_entry_frame(session, nullptr, [&] {
      auto fresh = [] { return static_cast<loc_node*>(svc_alloc(sizeof(loc_node), kWorkPool, 1, 0)); };
      rec_entry_statements(node, fresh());
      rec_exit_statements(node, fresh());
      rec_nested_entry(node, 2, fresh());
      loc_node* kinds = fresh();
      uint16_t kind_list[] = {3, 302, 365, 475};
      kinds->stmt_kinds = reinterpret_cast<code_list*>(kind_list);
      rec_kind_statements(node, kinds);
      uint32_t numbers[4 + 16] = {0, 0, 0, 16};
      for (uint32_t i = 0; i < 16; ++i) numbers[4 + i] = i * 3;
      rec_collect_statements(nullptr, numbers, node, fresh());
      stmt_pos at{};
      at.program = node;
      for (uint32_t steps = 0; steps < 64 && rec_locate_statement(&at) == 0; ++steps) {
        stmt_pos inner = at;
        inner.route_next = nullptr;
        inner.request = static_cast<uint16_t>(steps & 0x0A);
        inner.in_line = static_cast<int32_t>(steps % 3);
        stmt_pos outer = inner;
        outer.route_next = &inner;
        for (uint16_t mode : {0, 1, 8, 9, 10}) {
          stmt_pos alone = inner;
          rec_line_to_statement(node, mode, &alone);
          stmt_pos first = outer, second = inner;
          first.route_next = &second;
          rec_line_to_statement(node, mode, &first);
        }
        stmt_pos named{};
        if (rec_stmt_names(node, at.stmt_no, &named) == 0) {
          name_record* section = named.section_name;
          name_record* paragraph = named.paragraph_name;
          named.request = static_cast<uint16_t>(section != nullptr && paragraph != nullptr ? 0x30 | (steps & 0x04)
                                                                                          : 0x10);
          if (section == nullptr) named.section_name = paragraph;
          rec_line_to_statement(node, 1, &named);
          if (section != nullptr) nam_free(section);
          if (paragraph != nullptr) nam_free(paragraph);
        }
      }
      return int16_t{0};
    });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::input_folder place(data, size);

  owned_session_block session = fuzzing::fuzz_session();
  ses_caller().prompt = cancel;
  char* directories[] = {place.folder, nullptr};
  ses_start().dbi_dirs = directories;
  ERR* err = nullptr;
  run_in_entry_frame(session.get(), &err, [&] {
    prg_node* chain = nullptr;
    dbi_load_object(&chain, nullptr, "C:\\obj\\FUZZ.OBJ");
    walk(chain);
    for (prg_node* root = chain; root != nullptr; root = root->next) {
      dbi_check_usable(root);
      walk_statements(root);
      walk_program_records(root);
      walk_switch_points(root);
      walk_data_items(session.get(), root);
      walk_item_descriptors(session.get(), root);
      walk_locations(session.get(), root);
    }
    while (chain != nullptr) chain = dbi_free_unit(chain);
    return int16_t{0};
  });
  fuzzing::release_input();
  return 0;
}
