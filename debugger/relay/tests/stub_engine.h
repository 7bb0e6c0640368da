// A stub engine in place of the debugger engine: entries that answer what
// a case sets and record how they were called. Its results live on the
// kernel server's allocation chain, as the engine's would through the
// allocator the start request gives it.
#pragma once

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "debugger/engine/operands/syntax/subcommand_block.h"
#include "debugger/relay/session/allocation_chain.h"
#include "debugger/relay/session/engine_entries.h"

namespace dbgrelay::testing {

struct stub_state {
  int16_t result = 0;                              // what the entries answer
  std::vector<int16_t> unit_results;               // DBQ_GPST per unit (index unit - 1); else `result`
  std::vector<uint16_t> ids{1, 3};                 // LID, TID
  std::vector<std::pair<uint32_t, uint32_t>> modes;  // DBQ_MODE calls
  uint32_t refuse_kind = 0;                        // DBQ_MODE answers 3 for it
  std::vector<std::string> calls;                  // entry names, with the subcommand text
  std::vector<std::pair<eng::dbq_session*, uint32_t>> quits;
  void (*during_call)() = nullptr;                 // what a running entry does (a call-back)
};
inline stub_state stub;

inline void note(const char* name, const void* block = nullptr) {
  std::string call = name;
  if (block != nullptr) {
    const auto* b = static_cast<const eng::subcmd_block*>(block);
    if (b->text != nullptr) call += std::string(" ") + b->text;
  }
  stub.calls.push_back(call);
  if (stub.during_call != nullptr) stub.during_call();
}

inline int16_t answer(eng::dbq_session* handle) { return handle == nullptr ? 2 : stub.result; }

template <typename T>
T* chain_record(size_t bytes) {
  return static_cast<T*>(chain_alloc(bytes));
}

inline eng::ERR* stub_err(uint16_t number, const char* insert) {
  auto* err = chain_record<eng::ERR>(eng::err_size(1));
  err->count = 1;
  err->entries[0].number = number;
  err->entries[0].insert_count = 1;
  err->entries[0].inserts[0] = static_cast<char*>(chain_alloc(std::strlen(insert) + 1));
  std::strcpy(err->entries[0].inserts[0], insert);
  return err;
}

inline eng::LID* stub_ids() {
  auto* lid = chain_record<eng::LID>(2 + 2 * stub.ids.size());
  lid->count = static_cast<uint16_t>(stub.ids.size());
  std::memcpy(lid->ids, stub.ids.data(), 2 * stub.ids.size());
  return lid;
}

// The ERR of return code 1, else none.
inline void set_err(eng::ERR** err, int16_t rc) { *err = rc == 1 ? stub_err(4, "TOKEN") : nullptr; }

inline engine_entries stub_entries() {
  using namespace debugengine;
  engine_entries e;
  e.mode = [](dbq_session* handle, uint32_t kind, uint32_t mode) -> int16_t {
    if (handle == nullptr) return 1;
    stub.modes.emplace_back(kind, mode);
    return kind == stub.refuse_kind ? 3 : 0;
  };
  e.glmi = [](dbq_session* handle, ERR** err, LID** lid) -> int16_t {
    note("GLMI");
    const int16_t rc = answer(handle);
    set_err(err, rc);
    *lid = rc == 0 ? stub_ids() : nullptr;
    return rc;
  };
  e.gtui = [](dbq_session* handle, ERR** err, uint32_t, TID** tid) -> int16_t {
    note("GTUI");
    const int16_t rc = answer(handle);
    set_err(err, rc);
    *tid = rc == 0 ? reinterpret_cast<TID*>(stub_ids()) : nullptr;
    return rc;
  };
  e.gpst = [](dbq_session* handle, ERR** err, uint32_t, uint32_t unit, PST** pst) -> int16_t {
    note("GPST");
    int16_t rc = answer(handle);
    if (unit >= 1 && unit <= stub.unit_results.size()) rc = stub.unit_results[unit - 1];
    set_err(err, rc);
    *pst = nullptr;
    if (rc == 0) {
      *pst = chain_record<PST>(list_size<PST>(1));
      (*pst)->count = 1;
      (*pst)->entries[0].kind = 1;
      (*pst)->entries[0].level = static_cast<uint16_t>(unit);
    }
    return rc;
  };
  e.gsst = [](dbq_session* handle, ERR** err, uint32_t, uint32_t, CDS** cds) -> int16_t {
    note("GSST");
    *cds = nullptr;
    const int16_t rc = answer(handle);
    set_err(err, rc);
    return rc;
  };
  e.gopi = [](dbq_session* handle, ERR** err, uint32_t id, uint16_t* kind, STC** stc, char** condition,
              uint32_t* interval) -> int16_t {
    note("GOPI");
    const int16_t rc = answer(handle);
    set_err(err, rc);
    *kind = static_cast<uint16_t>(id + 100);
    *stc = nullptr;
    *condition = nullptr;
    *interval = 5;
    return rc;
  };
  e.brk = [](dbq_session* handle, const void* block, ERR** err, uint16_t* id, CID** cid, BTU** btu) -> int16_t {
    note("BRK", block);
    const int16_t rc = answer(handle);
    set_err(err, rc);
    *id = 7;
    *cid = nullptr;
    *btu = nullptr;
    return rc;
  };
  e.cont = [](dbq_session* handle, const void* block, ERR** err, uint16_t, uint16_t* resume, EVT* evt, RPO** rpo,
              THA* tha, CCD** ccd) -> int16_t {
    note("CONT", block);
    const int16_t rc = answer(handle);
    set_err(err, rc);
    *resume = 4;
    evt->type = kEvtPoint;
    *rpo = nullptr;
    tha->sys_thread_id = 77;
    *ccd = nullptr;
    return rc;
  };
  e.thl = [](dbq_session* handle, const void* block, ERR** err, thread_info_list** list) -> int16_t {
    note("THL", block);
    const int16_t rc = answer(handle);
    set_err(err, rc);
    *list = nullptr;
    if (rc == 0) {
      *list = chain_record<thread_info_list>(thread_info_list_size(1));
      (*list)->count = 1;
      (*list)->threads[0].sys_thread_id = 77;
    }
    return rc;
  };
  e.quit = [](dbq_session* handle, const void* block, ERR** err, uint32_t forced) -> int16_t {
    note("QUIT", block);
    stub.quits.emplace_back(handle, forced);
    *err = nullptr;
    return answer(handle);
  };
  e.scop = [](dbq_session* handle, const void* block, ERR** err) -> int16_t {
    note("SCOP", block);
    const int16_t rc = answer(handle);
    set_err(err, rc);
    return rc;
  };
  // The other entries answer with empty results.
  e.strt = [](void*, const char*, const char*, const char* const*, ::ctlinf*, uint16_t, uint16_t, alloc_procedure,
              uint16_t, message_procedure, prompt_procedure, const conversion_procedures*, dbq_session** handle, CCD**,
              LID**, uint32_t*, TLT**) -> int16_t {
    note("STRT");
    *handle = reinterpret_cast<dbq_session*>(0x3000);
    return 0;
  };
  e.attc = [](void*, uint32_t, const char*, uint16_t, uint32_t, const char* const*, ::ctlinf*, uint16_t, uint16_t,
              alloc_procedure, uint16_t, message_procedure, prompt_procedure, const conversion_procedures*,
              dbq_session** handle, CCD**, LID**, TLT**) -> int16_t {
    note("ATTC");
    *handle = reinterpret_cast<dbq_session*>(0x3000);
    return 0;
  };
  e.del = [](dbq_session* h, const void* b, ERR**, CID**, BTU**) -> int16_t { return note("DEL", b), answer(h); };
  e.cnt = [](dbq_session* h, const void* b, ERR**, BTU**) -> int16_t { return note("CNT", b), answer(h); };
  e.dcnt = [](dbq_session* h, const void* b, ERR**, BTU**) -> int16_t { return note("DCNT", b), answer(h); };
  e.runt = e.cont;
  e.skip = [](dbq_session* h, const void* b, ERR**, RPO*) -> int16_t { return note("SKIP", b), answer(h); };
  e.rrun = [](dbq_session* h, const void* b, ERR**, void**, void**, void**, void**, void**, void**, LID**, void**,
              void**, uint32_t*, TLT**) -> int16_t { return note("RRUN", b), answer(h); };
  e.ftr = [](dbq_session* h, const void* b, ERR**, uint16_t) -> int16_t { return note("FTR", b), answer(h); };
  e.dftr = [](dbq_session* h, const void* b, ERR**) -> int16_t { return note("DFTR", b), answer(h); };
  e.ddtr = [](dbq_session* h, const void* b, ERR**) -> int16_t { return note("DDTR", b), answer(h); };
  e.ddck = e.ddtr;
  e.dtr = [](dbq_session* h, const void* b, ERR**, uint16_t, uint16_t*, uint32_t*, program_name_record**, uint32_t*,
             caller_name_list**, caller_name_list**, uint32_t**, void**, uint16_t*, DTS**) -> int16_t {
    return note("DTR", b), answer(h);
  };
  e.set = [](dbq_session* h, const void* b, ERR**, void**, DCS**) -> int16_t { return note("SET", b), answer(h); };
  e.link = [](dbq_session* h, const void* b, ERR**, void**, DCS**) -> int16_t { return note("LINK", b), answer(h); };
  e.altt = [](dbq_session* h, const void* b, ERR**, thread_info_list**, void**, DCS**) -> int16_t {
    return note("ALTT", b), answer(h);
  };
  e.dchk = [](dbq_session* h, const void* b, ERR**, uint16_t*, uint32_t*, uint16_t*, DCS**) -> int16_t {
    return note("DCHK", b), answer(h);
  };
  e.bktr = [](dbq_session* h, const void* b, ERR**, uint16_t, uint16_t, FTR**) -> int16_t {
    return note("BKTR", b), answer(h);
  };
  e.list = [](dbq_session* h, const void* b, ERR**, uint16_t, program_name_record**, uint32_t*, caller_name_list**,
              caller_name_list**, uint32_t**, void**) -> int16_t { return note("LIST", b), answer(h); };
  e.if_ = [](dbq_session* h, const void* b, ERR**, uint16_t*) -> int16_t { return note("IF", b), answer(h); };
  e.stat = [](dbq_session* h, const void* b, ERR**, BTU**, DSC**, BTU**, DSC**, FTS**, void**, DCS**,
              program_name_record**, uint32_t*) -> int16_t { return note("STAT", b), answer(h); };
  e.wher = [](dbq_session* h, const void* b, ERR**, RPO*) -> int16_t { return note("WHER", b), answer(h); };
  e.cals = [](dbq_session* h, const void* b, ERR**, void*, CLS**) -> int16_t { return note("CALS", b), answer(h); };
  e.cth = [](dbq_session* h, const void* b, ERR**, RPO*, THA*, CCD**) -> int16_t { return note("CTH", b), answer(h); };
  e.grcl = [](dbq_session* h, ERR**, const char*, const program_name_record*, uint32_t, uint32_t, char**,
              uint16_t*) -> int16_t { return note("GRCL"), answer(h); };
  e.gfnm = [](dbq_session* h, ERR**, uint32_t, uint32_t, uint32_t, char**, char**, uint16_t*) -> int16_t {
    return note("GFNM"), answer(h);
  };
  e.rtol = [](dbq_session* h, ERR**, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, SPO**, LAP**,
              uint16_t*) -> int16_t { return note("RTOL"), answer(h); };
  e.ltor = [](dbq_session* h, ERR**, uint32_t, uint32_t, uint32_t, const char*, SPO**) -> int16_t {
    return note("LTOR"), answer(h);
  };
  e.gcop = [](dbq_session* h, ERR**, uint32_t, uint32_t, uint16_t*, uint32_t*, char*, uint16_t*) -> int16_t {
    return note("GCOP"), answer(h);
  };
  e.girt = [](dbq_session* h, ERR**, uint32_t, uint32_t, const SPO*, IRT**) -> int16_t {
    return note("GIRT"), answer(h);
  };
  e.stui = [](dbq_session* h, ERR**, const program_name_record*, uint32_t, uint16_t*, uint16_t*) -> int16_t {
    return note("STUI"), answer(h);
  };
  e.gpcl = [](dbq_session* h, ERR**, const char*, const program_name_record*, uint32_t, NME**) -> int16_t {
    return note("GPCL"), answer(h);
  };
  e.gpnt = [](dbq_session* h, ERR**, uint32_t, uint32_t, uint32_t, uint32_t, BTU**, BTU**) -> int16_t {
    return note("GPNT"), answer(h);
  };
  e.glmn = [](dbq_session* h, ERR**, uint32_t, char**, char**, uint64_t*, uint64_t*) -> int16_t {
    return note("GLMN"), answer(h);
  };
  e.gomn = [](dbq_session* h, ERR**, uint32_t, uint32_t, char**) -> int16_t { return note("GOMN"), answer(h); };
  e.grcn = [](dbq_session* h, ERR**, const program_name_record*, uint32_t, uint32_t, const char*, RCN**) -> int16_t {
    return note("GRCN"), answer(h);
  };
  e.grep = [](dbq_session* h, ERR**, uint32_t, uint32_t, REP**) -> int16_t { return note("GREP"), answer(h); };
  e.gmlt = [](dbq_session* h, ERR**, const program_name_record*, uint32_t, const char*, MLT**) -> int16_t {
    return note("GMLT"), answer(h);
  };
  e.gfci = [](dbq_session* h, ERR**, const program_name_record*, uint32_t, const char*, FCI**) -> int16_t {
    return note("GFCI"), answer(h);
  };
  e.gdop = [](dbq_session* h, ERR**, uint32_t, uint32_t, char**, program_name_record**, uint32_t*,
              uint32_t*) -> int16_t { return note("GDOP"), answer(h); };
  e.gdat = [](dbq_session* h, ERR**, const char*, uint32_t, const program_name_record*, uint32_t, uint32_t,
              caller_name_list**, caller_name_list**, uint32_t**) -> int16_t { return note("GDAT"), answer(h); };
  e.gdce = [](dbq_session* h, ERR**, uint32_t, uint32_t, DCS**) -> int16_t { return note("GDCE"), answer(h); };
  e.gdte = [](dbq_session* h, ERR**, uint32_t, uint32_t, DTE**) -> int16_t { return note("GDTE"), answer(h); };
  e.gcdl = [](dbq_session* h, ERR**, const char*, uint32_t, const char*, const program_name_record*, uint32_t,
              uint32_t, CDL**) -> int16_t { return note("GCDL"), answer(h); };
  e.gbst = [](dbq_session* h, ERR**, uint32_t, uint32_t, STU**) -> int16_t { return note("GBST"), answer(h); };
  e.pcob = [](dbq_session* h, ERR**, const PRI*, uint32_t, PRO*) -> int16_t { return note("PCOB"), answer(h); };
  return e;
}

}  // namespace dbgrelay::testing
