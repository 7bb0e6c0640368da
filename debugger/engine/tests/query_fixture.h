// The front end of the query tests: a live session over units the reader
// loaded, handed to load modules, with an allocator that can fail from its
// n-th call, and the messages and internal errors the entries gave.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "debugger/engine/debug_info/modules/load_modules.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/services/pool_inspection.h"
#include "debugger/engine/entries/session/live_sessions.h"
#include "debugger/engine/tests/debug_info_fixture.h"
#include "debugger/engine/program_model/threads/thread_table.h"
#include "debugger/engine/debug_info/modules/module_list.h"
#include "debugger/engine/entries/session/caller_procedures.h"
#include "debugger/engine/points/stops/run_state.h"

namespace debugengine::testing {

// The front end's allocator, failing from its n-th call on (0: never).
struct counted_allocator {
  static inline int calls = 0;
  static inline int fail_at = 0;
  static void* allocate(uint32_t size) {
    ++calls;
    if (fail_at != 0 && calls >= fail_at) return nullptr;
    return front_end::allocate(size);
  }
  static void reset(int at) {
    calls = 0;
    fail_at = at;
  }
};

// Any engine fixture's session made a live one that the entries accept,
// with the counting allocator as the front end's.
template <typename Base>
class LiveFrontEnd : public Base {
 protected:
  LiveFrontEnd() {
    std::memcpy(ses_ident(this->session_), kSessionIdent, sizeof kSessionIdent);
    ses_caller().alloc = counted_allocator::allocate;
    counted_allocator::reset(0);
    ses_add_live(this->session_);
  }
  ~LiveFrontEnd() override { ses_remove_live(this->session_); }

  // The debuggee's main thread (thread 1, selected) as the session's thread
  // table, in place of the target's until `restore_threads`.
  void one_thread_table(uint32_t process_id) {
    ses_enter(this->session_);
    target_threads_ = ses_run().threads;
    this->call([&] {
      ses_run().threads = thr_table_create(3);
      thr_node* node = thr_new_node(3, 1, process_id);
      thr_classify(&node->entry);
      thr_insert(ses_run().threads, node);
      thr_select(ses_run().threads, 1);
    });
  }
  void restore_threads() {
    ses_enter(this->session_);
    if (ses_run().threads != target_threads_) this->call([&] { thr_table_free(ses_run().threads); });
    ses_run().threads = target_threads_;
  }

  // After an entry: its work pools given back.
  void expect_work_pools_empty() {
    ses_enter(this->session_);
    EXPECT_TRUE(pool_chunks(0).empty());
    EXPECT_TRUE(pool_chunks(2).empty());
  }

  thr_table* target_threads_ = nullptr;
};

class UnitQueryTest : public LiveFrontEnd<LoadedUnitTest> {
 protected:

  // Loads the units of one file into a new load module; its ID. Unit IDs
  // follow the file's order from 1.
  uint16_t adopt_units(const std::vector<qdi::Unit>& units) {
    write("PROG.qdi", qdi::file_bytes(units));
    set_dirs({dir()});
    if (load("PROG.OBJ") != 0 || chain_ == nullptr) return 0;
    return adopt_chain()->id;
  }
  // Hands the loaded units to a new load module, in file order.
  load_module* adopt_chain() {
    load_module* record = nullptr;
    call([&] {
      record = lm_create(3, "libprog.so", nullptr, nullptr, 0, 0, 1);
      lm_add(&ses_modules().first, record);
      // The reader's chain holds the file's last unit first.
      std::vector<prg_node*> roots;
      for (prg_node* root = chain_; root != nullptr; root = root->next) roots.insert(roots.begin(), root);
      chain_ = nullptr;
      for (prg_node* root : roots) {
        root->parent = reinterpret_cast<prg_node*>(record);
        lm_add_tu(record, root);
      }
    });
    return record;
  }
  prg_node* unit(uint16_t module, uint16_t id) {
    ses_enter(session_);
    return tu_find_by_id(lm_find_by_id(module), id);
  }
};

// The internal error codes the front end was told of (9999).
inline std::vector<uintptr_t> aborts() {
  std::vector<uintptr_t> codes;
  for (const told& t : dialogue::messages)
    if (t.number == 9999) codes.push_back(std::stoul(t.text));
  dialogue::messages.clear();
  return codes;
}

inline std::string text(const char* s) { return s == nullptr ? "(null)" : s; }
inline std::vector<uint16_t> message_numbers(const ERR* err) {
  std::vector<uint16_t> numbers;
  for (uint16_t i = 0; err != nullptr && i < err->count; ++i) numbers.push_back(err->entries[i].number);
  return numbers;
}

}  // namespace debugengine::testing
