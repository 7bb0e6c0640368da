// The debugger engine's entries, bound by name in the engine library the
// kernel server is linked with. An entry the engine does not export is
// null, and its request is answered as an empty slot. Tests and the fuzz
// target put a stub engine in its place.
#pragma once

#include "debugger/engine/debugengine.h"

namespace dbgrelay {

namespace eng = debugengine;

struct engine_entries {
  decltype(&eng::DBQ_STRT) strt = nullptr;
  decltype(&eng::DBQ_ATTC) attc = nullptr;
  decltype(&eng::DBQ_MODE) mode = nullptr;
  // Subcommands.
  decltype(&eng::DBQ_BRK) brk = nullptr;
  decltype(&eng::DBQ_DEL) del = nullptr;
  decltype(&eng::DBQ_CNT) cnt = nullptr;
  decltype(&eng::DBQ_DCNT) dcnt = nullptr;
  decltype(&eng::DBQ_CONT) cont = nullptr;
  decltype(&eng::DBQ_RUNT) runt = nullptr;
  decltype(&eng::DBQ_LINK) link = nullptr;
  decltype(&eng::DBQ_SKIP) skip = nullptr;
  decltype(&eng::DBQ_RRUN) rrun = nullptr;
  decltype(&eng::DBQ_FTR) ftr = nullptr;
  decltype(&eng::DBQ_DFTR) dftr = nullptr;
  decltype(&eng::DBQ_DTR) dtr = nullptr;
  decltype(&eng::DBQ_DDTR) ddtr = nullptr;
  decltype(&eng::DBQ_BKTR) bktr = nullptr;
  decltype(&eng::DBQ_LIST) list = nullptr;
  decltype(&eng::DBQ_SET) set = nullptr;
  decltype(&eng::DBQ_IF) if_ = nullptr;
  decltype(&eng::DBQ_SCOP) scop = nullptr;
  decltype(&eng::DBQ_WHER) wher = nullptr;
  decltype(&eng::DBQ_STAT) stat = nullptr;
  decltype(&eng::DBQ_QUIT) quit = nullptr;
  decltype(&eng::DBQ_DCHK) dchk = nullptr;
  decltype(&eng::DBQ_DDCK) ddck = nullptr;
  decltype(&eng::DBQ_CALS) cals = nullptr;
  decltype(&eng::DBQ_THL) thl = nullptr;
  decltype(&eng::DBQ_CTH) cth = nullptr;
  decltype(&eng::DBQ_ALTT) altt = nullptr;
  // Queries.
  decltype(&eng::DBQ_GLMI) glmi = nullptr;
  decltype(&eng::DBQ_GTUI) gtui = nullptr;
  decltype(&eng::DBQ_GSST) gsst = nullptr;
  decltype(&eng::DBQ_GPST) gpst = nullptr;
  decltype(&eng::DBQ_GRCL) grcl = nullptr;
  decltype(&eng::DBQ_GFNM) gfnm = nullptr;
  decltype(&eng::DBQ_RTOL) rtol = nullptr;
  decltype(&eng::DBQ_LTOR) ltor = nullptr;
  decltype(&eng::DBQ_GCOP) gcop = nullptr;
  decltype(&eng::DBQ_GDAT) gdat = nullptr;
  decltype(&eng::DBQ_GIRT) girt = nullptr;
  decltype(&eng::DBQ_STUI) stui = nullptr;
  decltype(&eng::DBQ_GOPI) gopi = nullptr;
  decltype(&eng::DBQ_GPCL) gpcl = nullptr;
  decltype(&eng::DBQ_GPNT) gpnt = nullptr;
  decltype(&eng::DBQ_GLMN) glmn = nullptr;
  decltype(&eng::DBQ_GOMN) gomn = nullptr;
  decltype(&eng::DBQ_GRCN) grcn = nullptr;
  decltype(&eng::DBQ_GREP) grep = nullptr;
  decltype(&eng::DBQ_GMLT) gmlt = nullptr;
  decltype(&eng::DBQ_GFCI) gfci = nullptr;
  decltype(&eng::DBQ_GDOP) gdop = nullptr;
  decltype(&eng::DBQ_GBST) gbst = nullptr;
  decltype(&eng::DBQ_GDCE) gdce = nullptr;
  decltype(&eng::DBQ_GCDL) gcdl = nullptr;
  decltype(&eng::DBQ_GDTE) gdte = nullptr;
  decltype(&eng::DBQ_PCOB) pcob = nullptr;
};

// The entries in force: the engine's, bound at the first call.
const engine_entries& engine();
// Puts `entries` in place of the engine (null: the engine again).
void set_engine_entries(const engine_entries* entries);

}  // namespace dbgrelay
