// The information queries over units read from a debug information file:
// the input is written to a file in a folder of its own, its units are
// loaded and handed to a load module of a live session, and every unit
// query runs over each unit and a few file numbers, the position queries
// with a few texts, lines and the unit's breakable statements; the
// entry-name and data queries run with the names of the programs the unit
// describes and a few data and file names, and the data trace and check
// queries by kind and ID. Damage must give a result code, never a crash, a
// hang or a read outside the unit's areas.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "debugger/engine/debug_info/reader/debug_info_reader.h"
#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/fuzz/fuzz_front_end.h"
#include "debugger/engine/fuzz/fuzz_input.h"
#include "debugger/engine/debug_info/modules/load_modules.h"
#include "debugger/engine/debug_info/names/caller_name_lists.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/entries/session/live_sessions.h"
#include "debugger/engine/debug_info/modules/module_list.h"
#include "debugger/engine/entries/session/caller_procedures.h"
#include "debugger/engine/entries/session/start_settings.h"

namespace {

using namespace debugengine;

int32_t cancel(char*, uint32_t, const char*) { return -1; }

void expect_code(int16_t result) {
  if (result != 0 && result != 1 && result != -1 && result != -3) std::abort();
}

// The name queries for one program named by the unit's structure.
void run_name_queries(dbq_session* session, char* name, uint16_t kind) {
  static char group[] = "REC", qualified[] = "A OF B IN C(1)", file[] = "FILEA";
  program_name_record program{name, nullptr, kind};
  ERR* err = nullptr;
  uint16_t module = 0, unit = 0;
  expect_code(DBQ_STUI(session, &err, &program, 1, &module, &unit));
  for (char* data : {group, qualified, name}) {
    MLT* mlt = nullptr;
    expect_code(DBQ_GMLT(session, &err, &program, 1, data, &mlt));
  }
  for (uint32_t record_kind : {1u, 2u}) {
    RCN* rcn = nullptr;
    expect_code(DBQ_GRCN(session, &err, &program, 1, record_kind, file, &rcn));
  }
  FCI* fci = nullptr;
  expect_code(DBQ_GFCI(session, &err, &program, 1, file, &fci));
  NME* nme = nullptr;
  expect_code(DBQ_GPCL(session, &err, name, &program, 1, &nme));
  for (char* data : {group, qualified, name})
    for (uint32_t thread : {0u, 1u}) {
      caller_name_list* dnm = nullptr;
      caller_name_list* onm = nullptr;
      uint32_t* dat = nullptr;
      expect_code(DBQ_GDAT(session, &err, data, 0, &program, 0, thread, &dnm, &onm, &dat));
      char* class_name = nullptr;
      uint16_t object_kind = 0;
      expect_code(DBQ_GRCL(session, &err, data, &program, 1, thread, &class_name, &object_kind));
      CDL* cdl = nullptr;
      expect_code(DBQ_GCDL(session, &err, name, 0xF800, data, &program, 0, thread, &cdl));
    }
}

// The data trace and data check queries by kind and ID: the session has
// none of either.
void run_check_queries(dbq_session* session) {
  ERR* err = nullptr;
  for (uint32_t id : {0u, 1u, 0xFFFFu}) {
    for (uint32_t kind : {0u, 1u, 2u, 3u}) {
      char* text = nullptr;
      program_name_record* program = nullptr;
      uint32_t level = 0, thread = 0;
      expect_code(DBQ_GDOP(session, &err, kind, id, &text, &program, &level, &thread));
    }
    for (uint32_t thread : {0u, 1u}) {
      DCS* dce = nullptr;
      expect_code(DBQ_GDCE(session, &err, id, thread, &dce));
      DTE* dte = nullptr;
      expect_code(DBQ_GDTE(session, &err, id, thread, &dte));
    }
  }
}

// Statement identification texts and source lines turned into positions,
// and the include routes of the positions found.
void run_position_queries(dbq_session* session, uint16_t module, uint16_t unit, const STU* stu) {
  ERR* err = nullptr;
  for (uint32_t mode : {0u, 1u, 2u})
    for (const char* text : {"1", "10", "2/1", "1-1.2", "3/1+20", "6.2", "200/300"}) {
      SPO* spo = nullptr;
      expect_code(DBQ_LTOR(session, &err, module, unit, mode, text, &spo));
      IRT* irt = nullptr;
      if (spo != nullptr) expect_code(DBQ_GIRT(session, &err, module, unit, spo, &irt));
    }
  for (uint32_t file : {0u, 1u, 2u, 3u})
    for (uint32_t line : {1u, 2u, 12u, 14u}) {
      SPO* spo = nullptr;
      LAP* lap = nullptr;
      uint16_t attribute = 0;
      expect_code(DBQ_RTOL(session, &err, module, unit, file, line, 20, &spo, &lap, &attribute));
    }
  for (uint16_t i = 0; stu != nullptr && i < stu->count; ++i) {
    IRT* irt = nullptr;
    expect_code(DBQ_GIRT(session, &err, module, unit, &stu->positions[i], &irt));
  }
}

void run_queries(dbq_session* session, uint16_t module, uint16_t units) {
  for (uint16_t unit = 0; unit <= units; ++unit) {
    ERR* err = nullptr;
    CDS* cds = nullptr;
    PST* pst = nullptr;
    REP* rep = nullptr;
    STU* stu = nullptr;
    uint16_t language = 0, kind = 0, format = 0;
    uint32_t options = 0;
    char time[kCompileTimeLength];
    expect_code(DBQ_GSST(session, &err, module, unit, &cds));
    expect_code(DBQ_GPST(session, &err, module, unit, &pst));
    // Programs (kind 1) and classes (3) by their names.
    for (uint16_t i = 0; pst != nullptr && i < pst->count; ++i)
      if (pst->entries[i].name != nullptr && (pst->entries[i].kind == 1 || pst->entries[i].kind == 3))
        run_name_queries(session, pst->entries[i].name, pst->entries[i].kind == 1 ? 0x1000 : 0x2000);
    expect_code(DBQ_GCOP(session, &err, module, unit, &language, &options, time, &kind));
    expect_code(DBQ_GREP(session, &err, module, unit, &rep));
    expect_code(DBQ_GBST(session, &err, module, unit, &stu));
    BTU* breakpoints = nullptr;
    BTU* count_points = nullptr;
    expect_code(DBQ_GPNT(session, &err, module, unit, 0, 0xC000, &breakpoints, &count_points));
    if (unit != 0) run_position_queries(session, module, unit, stu);
    for (uint16_t file : {0, 1, 2, 3}) {
      char* names[2] = {};
      expect_code(DBQ_GFNM(session, &err, module, unit, file, &names[0], &names[1], &format));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::input_folder place(data, size);

  owned_session_block session = fuzzing::fuzz_session();
  std::memcpy(ses_ident(session.get()), kSessionIdent, sizeof kSessionIdent);
  ses_caller().prompt = cancel;
  char* directories[] = {place.folder, nullptr};
  ses_start().dbi_dirs = directories;
  load_module* record = nullptr;
  ERR* err = nullptr;
  run_in_entry_frame(session.get(), &err, [&] {
    prg_node* chain = nullptr;
    dbi_load_object(&chain, nullptr, "C:\\obj\\FUZZ.OBJ");
    record = lm_create(3, "libfuzz.so", nullptr, nullptr, 0, 0, 1);
    lm_add(&ses_modules().first, record);
    std::vector<prg_node*> roots;
    for (prg_node* root = chain; root != nullptr; root = root->next) roots.insert(roots.begin(), root);
    for (prg_node* root : roots) {
      root->parent = reinterpret_cast<prg_node*>(record);
      lm_add_tu(record, root);
    }
    return int16_t{0};
  });
  if (record != nullptr) {
    ses_add_live(session.get());
    run_queries(session.get(), record->id, record->unit_count);
    run_check_queries(session.get());
    ses_remove_live(session.get());
    ses_enter(session.get());
    for (auto* root = static_cast<prg_node*>(record->first_unit); root != nullptr;) root = dbi_free_unit(root);
    lm_free_chain(ses_modules().first);
  }
  fuzzing::release_input();
  return 0;
}
