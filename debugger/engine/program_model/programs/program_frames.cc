// The program walk over a thread's call stack.
#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/program_model/programs/program_tree.h"

namespace debugengine {

int prg_walk_frames(uint32_t thread, uint32_t mask, prg_visitor visitor, void* user) {
  static constexpr prg_walk_errors kErrors{11302, 11303, 11304};
  const prg_node* previous = nullptr;
  for (frm_frame* frame = frm_next_program(thread, nullptr); frame != nullptr;
       frame = frm_next_program(thread, frame)) {
    // Only neighbouring frames of one program are merged: a stack of A, A, B, A visits A, B, A.
    if (frame->program == previous) continue;
    previous = frame->program;
    const int answer = prg_visit_node(frame->program, mask, visitor, user, kErrors);
    if (answer != 1) return answer;
  }
  // The same 0 comes back when the visitor stopped the walk, so a caller must record a hit through
  // user.
  return 0;
}

}  // namespace debugengine
