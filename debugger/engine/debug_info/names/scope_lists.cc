/*
 * Builds an array with the given program first, its enclosing programs next and the unit root
 * last, and attaches it to the session's operand state. It is attached right after allocation, so
 * it stays there on later exits until nam_free_scope_list releases it. An entry's status comes
 * from looking for an invocation on the thread and comparing its program with the one at the stop.
 * The header gathers compile options and the result for the innermost program.
 */
#include "debugger/engine/debug_info/names/scope_lists.h"

#include "debugger/engine/program_model/data/program_names.h"
#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/debug_info/names/name_texts.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/points/stops/current_stop.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoProgram = 13161;
constexpr uint16_t kBadGeneration = 13162;
constexpr uint8_t kCobolLanguage = 3;
constexpr uint16_t kLevelCannotRecur = 99;
constexpr uint16_t kLevelMissing = 100;

bool bit(uint8_t byte, int n) { return ((byte >> n) & 1) != 0; }

// Climbs to the ancestor at level 1; a unit root at level 0 has none and gives null.
prg_node* outermost_program(prg_node* node) {
  while (node != nullptr && node->level > 1) node = node->parent;
  return node != nullptr && node->level == 1 ? node : nullptr;
}

// Header byte 2 from the compile information of the outermost program.
uint8_t compile_header(prg_node* outermost) {
  uint8_t info[4];
  uint8_t kind[2];
  rec_compile_info(outermost, info, kind);
  // Bits 5, 4, 3 and 0 of info[0] become header bits 0 to 3, so 0x30 there gives 0x03.
  uint8_t header = static_cast<uint8_t>(bit(info[0], 5) | bit(info[0], 4) << 1 | bit(info[0], 3) << 2 |
                                        bit(info[0], 0) << 3 | bit(info[1], 3) << 4 | bit(info[3], 2) << 5);
  const uint8_t top = kind[0] >> 6;
  // Bit 6 is set only along with bit 5, and only if bit 6 of kind[0] is set.
  if (bit(info[3], 2) && (top == 1 || top == 3)) header |= 0x40;
  return header;
}

// Header byte 3: the program's own flags byte of its information record.
uint8_t decimal_header(prg_node* program) {
  uint8_t info[4];
  uint8_t kind[2];
  rec_compile_info(program, info, kind);
  return bit(info[1], 4) ? 1 : 0;
}

// The program the stop location of the session lies in, or null.
prg_node* stop_program() {
  const tgt_location* at = ses_stop().location;
  prg_node* found = nullptr;
  if (at == nullptr || prg_find_by_address(at, &found, nullptr) == 0) return nullptr;
  return found;
}

uint16_t invocation_status(prg_node* node, const level_rec* level, uint32_t thread, frm_frame** frame) {
  *frame = nullptr;
  if (node->level == 0) return kScopeNotActive;
  prg_node* at_stop = stop_program();
  // These languages count as at the stop without a frame search, so *frame stays null.
  if (node->language == 0 || node->language > 3) return kScopeAtStop;
  const uint32_t n = level != nullptr ? level->level : 0;
  switch (frm_find_generation(thread, node, n, nullptr, frame)) {
    case 0: break;
    case 1: return kScopeNotActive;
    case 4: return kScopeNoSuchLevel;
    default: svc_abort(kBadGeneration);
  }
  // Tested before the stop comparison, so a marked frame reports 2 even if its program is the one
  // at the stop.
  if (((*frame)->flags & kHandlerMark) != 0) return kScopeMarkedFrame;
  if (at_stop == nullptr || at_stop != (*frame)->program) return kScopeElsewhere;
  return kScopeAtStop;
}

// The message handed back, its one insert the program's name: 1, or 100.
int hand_back(uint16_t number, prg_node* program, msg_rec** message) {
  auto* made = static_cast<msg_rec*>(svc_alloc(sizeof(msg_rec), kWorkPool, 1, 0));
  if (made == nullptr) return 100;
  made->number = number;
  if (nam_make_program_name(program, &made->inserts[0]) != 0) {
    // The incomplete message is released, so *message is set only to a finished one.
    svc_free(made);
    return 100;
  }
  made->insert_count = 1;
  *message = made;
  return 1;
}

}  // namespace

int nam_build_scope_list(prg_node* program, const level_rec* level, uint32_t thread, msg_rec** message) {
  if (program == nullptr) svc_abort(kNoProgram);
  *message = nullptr;
  // A program at level 2 gets three entries: itself, its level 1 owner and the root.
  const uint32_t count = program->level + 1u;
  auto* list = static_cast<scope_list*>(svc_alloc(static_cast<uint32_t>(scope_list_size(count)), kWorkPool, 1, 0));
  if (list == nullptr) return 100;
  ses_operand().scopes = list;
  list->header[0] = program->language & 0x03;
  list->level_count = count;
  if (prg_node* outermost = outermost_program(program); outermost != nullptr)
    list->header[1] = compile_header(outermost);
  list->thread = thread;
  // For other languages the entries are not filled in, although level_count already counts them.
  if (program->language != kCobolLanguage) return 0;
  list->header[2] = decimal_header(program);
  if (level != nullptr && (level->kind & 0x0F) == 1 && !program->recursive)
    return hand_back(kLevelCannotRecur, program, message);

  uint16_t combined = kScopeAtStop;
  uint32_t index = 0;
  // The bound on index reserves the last slot for the root: with count 3 the loop fills entries 0
  // and 1 at most.
  for (prg_node* node = program; node != nullptr && node->level > 0 && index + 1 < count;
       node = node->parent, ++index) {
    scope_entry& entry = list->entries[index];
    entry.program = node;
    entry.status = thread != 0 ? invocation_status(node, level, thread, &entry.frame) : uint16_t{kScopeNotActive};
    if (index == 0) {
      // The innermost status decides unless an outer program is at the stop. An innermost 10 with
      // an outer 0 ends as 0, so no message is made, yet header[3] keeps its bit.
      combined = entry.status;
      if (entry.status == kScopeAtStop) list->header[0] |= kScopeInnermostAtStop;
      if (entry.status == kScopeNoSuchLevel) list->header[3] |= kScopeLevelMissing;
    } else if (entry.status == kScopeAtStop) {
      combined = kScopeAtStop;
    }
  }
  list->entries[count - 1] = {prg_root(program), nullptr, kScopeNotActive};
  if (combined == kScopeNoSuchLevel) return hand_back(kLevelMissing, program, message);
  return 0;
}

void nam_free_scope_list() {
  operand_state& operands = ses_operand();
  if (operands.scopes != nullptr) svc_free(operands.scopes);
  // With the pointer cleared, a second call does nothing.
  operands.scopes = nullptr;
}

}  // namespace debugengine
