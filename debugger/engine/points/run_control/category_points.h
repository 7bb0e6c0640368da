// Point categories in programs: the temporary statement points the flow
// trace (13), data traces (14), data checks (15) and run until (16) plant
// in the programs they watch, and the removal that breakpoints (11) and
// count points (12) share with them. A program node tells in its category
// byte which categories it carries; categories 13-16 also keep, in the
// node's caches, a list of the statements whose successors were planted.
#pragma once

#include <cstdint>

#include "debugger/engine/debug_info/reader/debug_units.h"

namespace debugengine {

// One block of a category's handled-statement list (pool 1).
struct pnt_handled {
  pnt_handled* next;
  uint8_t all_planted;  // 1 once every statement of the program carries a point
  uint8_t zero;
  uint16_t last;        // index of the last used item (0 for one item)
  int32_t items[10];    // statements whose successors were planted
};
inline constexpr int kHandledItems = 10;

// The category's bit in a program's category byte (0 outside 11-16).
uint8_t pnt_category_bit(uint16_t category);
inline bool pnt_category_planted(const prg_node* program, uint16_t category) {
  return (program->categories & pnt_category_bit(category)) != 0;
}
// The node's handled-statement list slot of categories 13-16.
pnt_handled*& pnt_handled_list(prg_node* program, uint16_t category);

// Points of the category at every statement of the program: 1, or 0 on
// memory shortage. The program gets the category bit when it has a
// statement.
int pnt_plant_program(uint16_t category, prg_node* program, uint16_t flags);
// Points of the category at the statements that can follow `position`
// in its program (`start`: the position is a program's start): those of
// the scope that holds it and, at the program's first planting, those
// where execution goes on after conditional phrases, scope ends and
// performed procedures. 1, or 0 on memory shortage. A scope whose
// successors were planted is passed over the next time; when the walks
// cannot tell, every statement is taken (the all-planted mark of the
// category's list), and later calls for the program return at once.
int pnt_plant_successors(uint16_t category, const stmt_pos* position, bool start, uint16_t flags);
// A category of 13 to 16 and a program, or an internal error.
void pnt_check_planting(uint16_t category, const prg_node* program);
// Removes the category's points from one program (with its nested
// programs when `nested`), or from every program of every module for a
// null program.
void pnt_clear_category(uint16_t category, prg_node* program, bool nested);

}  // namespace debugengine
