/*
 * Builds a table of the engine's functions by looking each one up by name in the library already
 * loaded into the process. The first `engine()` call without a replacement does the lookups, and
 * later calls return the same table. `set_engine_entries` swaps in a caller's table, which is then
 * consulted ahead of the bound one.
 */
#include "debugger/relay/session/engine_entries.h"

#include <dlfcn.h>

namespace dbgrelay {
namespace {

// The engine library this one is linked with, found by one of its entries.
void* engine_library() {
  Dl_info info{};
  // Only the address of DBQ_GVER is needed here, to learn which file holds it; if that fails, the
  // lookups search the process's default scope.
  if (dladdr(reinterpret_cast<void*>(&eng::DBQ_GVER), &info) == 0 || info.dli_fname == nullptr) return RTLD_DEFAULT;
  // RTLD_NOLOAD gives a handle only if the library is already loaded, so no second copy comes in.
  // The handle is never closed.
  void* library = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
  return library != nullptr ? library : RTLD_DEFAULT;
}

// `Entry` is deduced from the field, so the cast takes the type declared in the header. Nothing
// checks that the name belongs to that field: a mismatch compiles and calls the wrong function. A
// name not found leaves null.
template <typename Entry>
void bind(void* library, Entry& entry, const char* name) {
  entry = reinterpret_cast<Entry>(dlsym(library, name));
}

engine_entries bound_engine() {
  void* library = engine_library();
  engine_entries e;
  bind(library, e.strt, "DBQ_STRT");
  bind(library, e.attc, "DBQ_ATTC");
  bind(library, e.mode, "DBQ_MODE");
  bind(library, e.brk, "DBQ_BRK");
  bind(library, e.del, "DBQ_DEL");
  bind(library, e.cnt, "DBQ_CNT");
  bind(library, e.dcnt, "DBQ_DCNT");
  bind(library, e.cont, "DBQ_CONT");
  bind(library, e.runt, "DBQ_RUNT");
  bind(library, e.link, "DBQ_LINK");
  bind(library, e.skip, "DBQ_SKIP");
  bind(library, e.rrun, "DBQ_RRUN");
  bind(library, e.ftr, "DBQ_FTR");
  bind(library, e.dftr, "DBQ_DFTR");
  bind(library, e.dtr, "DBQ_DTR");
  bind(library, e.ddtr, "DBQ_DDTR");
  bind(library, e.bktr, "DBQ_BKTR");
  bind(library, e.list, "DBQ_LIST");
  bind(library, e.set, "DBQ_SET");
  bind(library, e.if_, "DBQ_IF");
  bind(library, e.scop, "DBQ_SCOP");
  bind(library, e.wher, "DBQ_WHER");
  bind(library, e.stat, "DBQ_STAT");
  bind(library, e.quit, "DBQ_QUIT");
  bind(library, e.dchk, "DBQ_DCHK");
  bind(library, e.ddck, "DBQ_DDCK");
  bind(library, e.cals, "DBQ_CALS");
  bind(library, e.thl, "DBQ_THL");
  bind(library, e.cth, "DBQ_CTH");
  bind(library, e.altt, "DBQ_ALTT");
  bind(library, e.glmi, "DBQ_GLMI");
  bind(library, e.gtui, "DBQ_GTUI");
  bind(library, e.gsst, "DBQ_GSST");
  bind(library, e.gpst, "DBQ_GPST");
  bind(library, e.grcl, "DBQ_GRCL");
  bind(library, e.gfnm, "DBQ_GFNM");
  bind(library, e.rtol, "DBQ_RTOL");
  bind(library, e.ltor, "DBQ_LTOR");
  bind(library, e.gcop, "DBQ_GCOP");
  bind(library, e.gdat, "DBQ_GDAT");
  bind(library, e.girt, "DBQ_GIRT");
  bind(library, e.stui, "DBQ_STUI");
  bind(library, e.gopi, "DBQ_GOPI");
  bind(library, e.gpcl, "DBQ_GPCL");
  bind(library, e.gpnt, "DBQ_GPNT");
  bind(library, e.glmn, "DBQ_GLMN");
  bind(library, e.gomn, "DBQ_GOMN");
  bind(library, e.grcn, "DBQ_GRCN");
  bind(library, e.grep, "DBQ_GREP");
  bind(library, e.gmlt, "DBQ_GMLT");
  bind(library, e.gfci, "DBQ_GFCI");
  bind(library, e.gdop, "DBQ_GDOP");
  bind(library, e.gbst, "DBQ_GBST");
  bind(library, e.gdce, "DBQ_GDCE");
  bind(library, e.gcdl, "DBQ_GCDL");
  bind(library, e.gdte, "DBQ_GDTE");
  bind(library, e.pcob, "DBQ_PCOB");
  return e;
}

// Not owned: the table must outlive its use, since `engine()` returns a reference straight into
// it.
const engine_entries* replacement = nullptr;

}  // namespace

const engine_entries& engine() {
  if (replacement != nullptr) return *replacement;
  static const engine_entries entries = bound_engine();
  return entries;
}

void set_engine_entries(const engine_entries* entries) { replacement = entries; }

}  // namespace dbgrelay
