// A loaded unit of three programs for the frame and switch point tests:
// INNER (ID 2) and OTHER (ID 3) nested in PROG, code in section 1
// ("PROG.text"), the program's points lifted (its module away) so that
// nothing reaches a target, and one live thread with the hold flag.
#pragma once

#include <initializer_list>
#include <vector>

#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/points/point_table/switch_points.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/tests/debug_info_fixture.h"
#include "debugger/engine/tests/unit_builders.h"
#include "debugger/engine/program_model/threads/thread_table.h"
#include "debugger/engine/entries/session/caller_procedures.h"
#include "debugger/engine/points/stops/run_state.h"

namespace debugengine::testing {

class FrameTest : public LoadedUnitTest {
 protected:
  static constexpr uint32_t kThread = 1;

  // The unit as the tests build it; `more` adds sections.
  static qdi::Unit frame_unit(std::vector<qdi::Section> more = {}) {
    qdi::Program cu = compilation_unit("PROG");
    cu.code_sections = {{1, "PROG.text"}};
    qdi::Unit unit = simple_unit("PROG", {nested_program(2, "INNER"), nested_program(3, "OTHER")});
    unit.programs[0] = cu;
    for (qdi::Section& s : more) unit.sections.push_back(std::move(s));
    return unit;
  }

  void adopt_unit(const qdi::Unit& unit) {
    root_ = adopt(unit);
    ASSERT_NE(root_, nullptr);
    inner_ = root_->first_child;
    ASSERT_NE(inner_, nullptr);
    other_ = inner_->next;
    ASSERT_NE(other_, nullptr);
    for (prg_node* p : {inner_, other_}) p->points_lifted = 1;
    ses_caller().message = front_end::message;  // internal errors by number
    call([&] {
      ses_run().threads = thr_table_create(3);
      thr_node* node = thr_new_node(3, kThread, 100);
      thr_classify(&node->entry);
      thr_insert(ses_run().threads, node);
      holder_ = &node->entry.state->frames;
    });
  }

  // A frame of `program`, in pool 3.
  frm_frame* frame(prg_node* program, uint8_t flags = 0, uint32_t ordinal = 1, uint8_t state = 0) {
    frm_frame* made = nullptr;
    call([&] {
      made = static_cast<frm_frame*>(alloc_or_leave(sizeof(frm_frame), kSessionPool, 1, 0));
      made->kind = kProgramFrame;
      made->program = program;
      made->flags = flags;
      made->entry_ordinal = ordinal;
      made->state = state;
    });
    return made;
  }
  // The thread's list, innermost first, made of `frames`.
  void frames(std::initializer_list<frm_frame*> list) {
    frm_frame* head = nullptr;
    for (auto it = std::rbegin(list); it != std::rend(list); ++it) {
      (*it)->next = head;
      head = *it;
    }
    frm_stack_set_head(holder_, head);
  }
  std::vector<frm_frame*> list() const {
    std::vector<frm_frame*> out;
    for (frm_frame* at = frm_stack_head(holder_); at != nullptr; at = at->next) out.push_back(at);
    return out;
  }

  prg_node* root_ = nullptr;
  prg_node* inner_ = nullptr;
  prg_node* other_ = nullptr;
  frm_stack* holder_ = nullptr;
};

}  // namespace debugengine::testing
