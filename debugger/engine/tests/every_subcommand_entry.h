// Every subcommand entry of the engine, as one table: its name, its
// subcommand code and a call with places for all its outputs, so that a
// test can hand the same block to each of them.
#pragma once

#include <cstdint>
#include <vector>

#include "debugger/engine/points/breakpoints/point_records.h"
#include "debugger/engine/debugengine.h"
#include "debugger/engine/points/run_control/back_trace.h"
#include "debugger/engine/points/run_control/call_path.h"

namespace debugengine::testing {

struct subcommand_call {
  const char* name;
  uint16_t code;  // the subcommand code of the session's list (CCD)
  int16_t (*call)(dbq_session* handle, const void* block, ERR** err);
};

// DBQ_CONT or DBQ_RUNT with places for the stop.
inline int16_t run_with(decltype(&DBQ_CONT) entry, dbq_session* handle, const void* block, ERR** err) {
  uint16_t resume = 0;
  EVT evt{};
  RPO* rpo = nullptr;
  THA tha{};
  CCD* ccd = nullptr;
  return entry(handle, block, err, 0, &resume, &evt, &rpo, &tha, &ccd);
}

inline const std::vector<subcommand_call>& every_subcommand_entry() {
  static const std::vector<subcommand_call> calls = {
      {"BRK", 1,
       [](dbq_session* h, const void* b, ERR** e) {
         uint16_t id = 0;
         CID* cid = nullptr;
         BTU* btu = nullptr;
         return DBQ_BRK(h, b, e, &id, &cid, &btu);
       }},
      {"DEL", 2,
       [](dbq_session* h, const void* b, ERR** e) {
         CID* cid = nullptr;
         BTU* btu = nullptr;
         return DBQ_DEL(h, b, e, &cid, &btu);
       }},
      {"CNT", 3,
       [](dbq_session* h, const void* b, ERR** e) {
         BTU* btu = nullptr;
         return DBQ_CNT(h, b, e, &btu);
       }},
      {"DCNT", 4,
       [](dbq_session* h, const void* b, ERR** e) {
         BTU* btu = nullptr;
         return DBQ_DCNT(h, b, e, &btu);
       }},
      {"CONT", 5, [](dbq_session* h, const void* b, ERR** e) { return run_with(DBQ_CONT, h, b, e); }},
      {"RUNT", 6, [](dbq_session* h, const void* b, ERR** e) { return run_with(DBQ_RUNT, h, b, e); }},
      {"LINK", 7,
       [](dbq_session* h, const void* b, ERR** e) {
         void* dte = nullptr;
         DCS* dce = nullptr;
         return DBQ_LINK(h, b, e, &dte, &dce);
       }},
      {"SKIP", 8,
       [](dbq_session* h, const void* b, ERR** e) {
         RPO rpo{};
         return DBQ_SKIP(h, b, e, &rpo);
       }},
      {"RRUN", 9,
       [](dbq_session* h, const void* b, ERR** e) {
         void* records[9] = {};
         LID* lid = nullptr;
         uint32_t process_id = 0;
         TLT* tlt = nullptr;
         return DBQ_RRUN(h, b, e, &records[0], &records[1], &records[2], &records[3], &records[4], &records[5],
                         &lid, &records[6], &records[7], &process_id, &tlt);
       }},
      {"FTR", 10, [](dbq_session* h, const void* b, ERR** e) { return DBQ_FTR(h, b, e, 0); }},
      {"DFTR", 11, [](dbq_session* h, const void* b, ERR** e) { return DBQ_DFTR(h, b, e); }},
      {"DTR", 12,
       [](dbq_session* h, const void* b, ERR** e) {
         uint16_t id = 0, state = 0;
         uint32_t thread = 0, generation = 0;
         program_name_record* program = nullptr;
         caller_name_list* dnm = nullptr;
         caller_name_list* onm = nullptr;
         uint32_t* dat = nullptr;
         void* data = nullptr;
         DTS* dts = nullptr;
         return DBQ_DTR(h, b, e, 0, &id, &thread, &program, &generation, &dnm, &onm, &dat, &data, &state, &dts);
       }},
      {"DDTR", 13, [](dbq_session* h, const void* b, ERR** e) { return DBQ_DDTR(h, b, e); }},
      {"BKTR", 14,
       [](dbq_session* h, const void* b, ERR** e) {
         debugengine::FTR* ftr = nullptr;  // the parser tests name an operation FTR
         return DBQ_BKTR(h, b, e, 0, 0, &ftr);
       }},
      {"LIST", 15,
       [](dbq_session* h, const void* b, ERR** e) {
         program_name_record* program = nullptr;
         uint32_t generation = 0;
         caller_name_list* dnm = nullptr;
         caller_name_list* onm = nullptr;
         uint32_t* dat = nullptr;
         void* data = nullptr;
         return DBQ_LIST(h, b, e, 0, &program, &generation, &dnm, &onm, &dat, &data);
       }},
      {"SET", 16,
       [](dbq_session* h, const void* b, ERR** e) {
         void* dte = nullptr;
         DCS* dce = nullptr;
         return DBQ_SET(h, b, e, &dte, &dce);
       }},
      {"IF", 17,
       [](dbq_session* h, const void* b, ERR** e) {
         uint16_t truth = 0;
         return DBQ_IF(h, b, e, &truth);
       }},
      {"SCOP", 18, [](dbq_session* h, const void* b, ERR** e) { return DBQ_SCOP(h, b, e); }},
      {"WHER", 19,
       [](dbq_session* h, const void* b, ERR** e) {
         RPO rpo{};
         return DBQ_WHER(h, b, e, &rpo);
       }},
      {"STAT", 20,
       [](dbq_session* h, const void* b, ERR** e) {
         BTU* breakpoints = nullptr;
         BTU* counts = nullptr;
         DSC* deferred_breakpoints = nullptr;
         DSC* deferred_counts = nullptr;
         FTS* flow = nullptr;
         void* traces = nullptr;
         DCS* checks = nullptr;
         program_name_record* scope = nullptr;
         uint32_t thread = 0;
         return DBQ_STAT(h, b, e, &breakpoints, &deferred_breakpoints, &counts, &deferred_counts, &flow, &traces,
                         &checks, &scope, &thread);
       }},
      // Not forced, so that the text is read.
      {"QUIT", 21, [](dbq_session* h, const void* b, ERR** e) { return DBQ_QUIT(h, b, e, 0); }},
      {"DCHK", 22,
       [](dbq_session* h, const void* b, ERR** e) {
         uint16_t id = 0, state = 0;
         uint32_t thread = 0;
         DCS* dcs = nullptr;
         return DBQ_DCHK(h, b, e, &id, &thread, &state, &dcs);
       }},
      {"DDCK", 23, [](dbq_session* h, const void* b, ERR** e) { return DBQ_DDCK(h, b, e); }},
      {"CALS", 24,
       [](dbq_session* h, const void* b, ERR** e) {
         CLS* cls = nullptr;
         return DBQ_CALS(h, b, e, nullptr, &cls);
       }},
      {"THL", 26,
       [](dbq_session* h, const void* b, ERR** e) {
         thread_info_list* list = nullptr;
         return DBQ_THL(h, b, e, &list);
       }},
      {"CTH", 27,
       [](dbq_session* h, const void* b, ERR** e) {
         RPO rpo{};
         THA tha{};
         CCD* ccd = nullptr;
         return DBQ_CTH(h, b, e, &rpo, &tha, &ccd);
       }},
      {"ALTT", 28,
       [](dbq_session* h, const void* b, ERR** e) {
         thread_info_list* changes = nullptr;
         void* dte = nullptr;
         DCS* dce = nullptr;
         return DBQ_ALTT(h, b, e, &changes, &dte, &dce);
       }},
  };
  return calls;
}

}  // namespace debugengine::testing
