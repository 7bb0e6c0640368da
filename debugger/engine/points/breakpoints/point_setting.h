// The routines the point commands share: records set or marked at
// statements, the locations of an operand resolved program by program, the
// marked records reported in BTU and then kept or deleted.
#pragma once

#include <cstdint>

#include "debugger/engine/points/breakpoints/point_records.h"
#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// DEL's choice (bits 0-1 of its operand flags); DCNT's CLEAR is 0 or 1.
enum : uint16_t { kChoiceDelete = 0, kChoiceEffect = 1, kChoiceNoEffect = 2 };
// What a walk over the operands does.
enum point_action : uint16_t { kSetPoints = 1, kMarkPoints = 2 };

// The thread commands act on now; 0 without a thread table.
uint32_t pnt_selected_thread();

// The link in the program's list before which a record of `statement`
// belongs (the record there may be that statement's own).
point_record** pnt_insertion_point(const point_family& family, prg_node* program, uint32_t statement);
// Sets a point at the position behind `at`, taking over the record there
// when it is the statement's: 0, 1 limit reached (message queued), 100
// memory shortage. `at` moves past the record. Count points pass over a
// program entry statement (0, nothing set).
int pnt_set_at(const point_family& family, point_record**& at, uint8_t location_kind, prg_node* program,
               const stmt_pos& position, uint16_t id, const name_record* name);
// Marks the statement's record, when it has one, with the choice applied.
void pnt_mark_at(const point_family& family, point_record**& at, const stmt_pos& position, uint16_t choice);
void pnt_apply_choice(const point_family& family, point_record* record, uint16_t choice);

// A marking operand's choice: DEL's bits 0-1, DCNT's CLEAR (bit 2).
inline uint16_t pnt_mark_choice(const point_family& family, const parsed_cmd* operand) {
  return family.takes_ids ? operand->operand_flags & 0x03 : (operand->operand_flags >> 2) & 0x01;
}

// The operands of a resolved list applied: 0, 1 (setting only: a limit,
// the walk ended) or 100. `argument` is the ID when setting, the choice
// when marking.
int pnt_walk_operands(const point_family& family, point_action action, parsed_cmd* list, uint16_t argument);

// The BTU of every marked record, or null when none is marked.
BTU* pnt_collect_btu(const point_family& family);
// One unit's block of the family's records (every one, or the marked ones
// only) in tree order, the counts of `thread`; null when there are none.
BTU* pnt_unit_btu(const point_family& family, const load_module* module, prg_node* root, uint32_t thread,
                  bool marked_only);
// Mode 0 unmarks, 1 deletes the marked records; true when any was marked.
bool pnt_sweep(const point_family& family, uint16_t mode);
// One record's removal: its set use, the planted point, the name, the
// counters and the record, counted down. The caller unlinks it.
void pnt_remove_record(const point_family& family, prg_node* program, point_record* record);

// The routines of each family by their own names.
int brk_set_operands(parsed_cmd* resolved, uint16_t id);
int brk_mark_operands(parsed_cmd* resolved);
BTU* brk_collect_btu();
bool brk_sweep(uint16_t mode);
void brk_delete_all(prg_node* root);
void brk_reset_counters(prg_node* root);
int cnt_set_operands(parsed_cmd* resolved);
int cnt_mark_operands(parsed_cmd* resolved);
BTU* cnt_collect_btu();
bool cnt_sweep(uint16_t mode);
void cnt_delete_all(prg_node* root);
void cnt_reset_counters(prg_node* root);
// One BTU entry of the record for point kind 11 or 12; the count is the
// thread's (0 for none).
void btu_fill_entry(prg_node* program, const point_record* record, uint32_t thread, BTU_ENTRY* entry,
                    uint16_t point_kind);

}  // namespace debugengine
