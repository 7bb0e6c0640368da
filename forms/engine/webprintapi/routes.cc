// The routing of each call: to `lmprintagent` (1), `webprintagent` (2) or
// the engine (3), by the destination kind and the process switches.
#include <cstring>

#include "forms/engine/distribution/dis_calls.h"
#include "forms/engine/ex_entries/ex_entries.h"
#include "forms/engine/webprintapi/agents.h"
#include "forms/engine/webprintapi/webprintapi.h"

using namespace webprintapi;

namespace {

enum Route { kNoRoute = 0, kLm = 1, kWeb = 2, kEngine = 3 };
// Open, write, close, page control, overlay change and line write; the PP
// open, read and window; cancel.
enum class Family { kPlain, kWebOnly, kCancel };

Route route(int32_t kind, Family family) {
  RouterState& s = router_state();
  if (family == Family::kCancel) return kind == 0 ? kEngine : kNoRoute;
  if (family == Family::kWebOnly) {
    if (kind != 0 && kind != 2) return kNoRoute;
    return s.web_switch ? kWeb : kEngine;
  }
  switch (kind) {
    case 0: return s.lm_switch ? kLm : s.web_switch ? kWeb : kEngine;
    case 1: return s.lm_switch ? kLm : kEngine;
    case 2: return s.web_switch ? kWeb : kEngine;
    default: return kNoRoute;
  }
}

int32_t fail(forms::ZelpCtlRec* ctlrec, const char (&status)[3]) {
  if (ctlrec != nullptr) distribution::set_status(*ctlrec, status);
  return -1;
}

AgentEntries& agent(Route r) { return r == kLm ? router_state().lm : router_state().web; }

// Calls the agent entry chosen by `pick`, or the engine entry; "9M" without
// a route, "N9" when the agent lacks the entry.
template <typename Entry, typename Pick, typename... Args>
auto routed(int32_t kind, Family family, forms::ZelpCtlRec* ctlrec, Pick pick, Entry engine, Args... args)
    -> decltype(engine(args...)) {
  const Route r = route(kind, family);
  if (r == kNoRoute) return fail(ctlrec, "9M");
  if (r == kEngine) return engine(args...);
  if (r == kLm) load_lm_agent();
  Entry entry = pick(agent(r)).load();
  if (entry == nullptr) return fail(ctlrec, "N9");
  return entry(args...);
}

}  // namespace

WEBPRINTAPI_API intptr_t ZelpOpenDis(forms::ZelpOpenBlk* openblk, forms::ZelpCtlRec* ctlrec, const char* file,
                                     void* table, int32_t kind) {
  return routed(kind, Family::kPlain, ctlrec, [](AgentEntries& e) -> auto& { return e.open; },
                static_cast<OpenEntry>(ZelpOpenEx), openblk, ctlrec, file, table);
}

WEBPRINTAPI_API intptr_t ZelpOpenPPDis(forms::ZelpOpenBlk* openblk, forms::ZelpCtlRec* ctlrec, const char* file,
                                       void* table, int32_t kind) {
  return routed(kind, Family::kWebOnly, ctlrec, [](AgentEntries& e) -> auto& { return e.open_pp; },
                static_cast<OpenEntry>(ZelpOpenPPEx), openblk, ctlrec, file, table);
}

WEBPRINTAPI_API int32_t ZelpReadDis(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* data, int32_t kind) {
  return routed(kind, Family::kWebOnly, ctlrec, [](AgentEntries& e) -> auto& { return e.read; },
                static_cast<DataEntry>(ZelpReadEx), handle, ctlrec, data);
}

WEBPRINTAPI_API int32_t ZelpWriteDis(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* data, int32_t kind) {
  return routed(kind, Family::kPlain, ctlrec, [](AgentEntries& e) -> auto& { return e.write; },
                static_cast<DataEntry>(ZelpWriteEx), handle, ctlrec, data);
}

WEBPRINTAPI_API int32_t ZelpPgctlDis(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* request, int32_t kind) {
  return routed(kind, Family::kPlain, ctlrec, [](AgentEntries& e) -> auto& { return e.pgctl; },
                static_cast<DataEntry>(ZelpPgctlEx), handle, ctlrec, request);
}

WEBPRINTAPI_API int32_t ZelpChgovlDis(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* request, int32_t kind) {
  return routed(kind, Family::kPlain, ctlrec, [](AgentEntries& e) -> auto& { return e.chgovl; },
                static_cast<DataEntry>(ZelpChgovlEx), handle, ctlrec, request);
}

WEBPRINTAPI_API int32_t ZelpLWriteDis(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* line, int32_t kind) {
  return routed(kind, Family::kPlain, ctlrec, [](AgentEntries& e) -> auto& { return e.lwrite; },
                static_cast<DataEntry>(ZelpLWriteEx), handle, ctlrec, line);
}

WEBPRINTAPI_API int32_t ZelpCloseDis(intptr_t handle, forms::ZelpCtlRec* ctlrec, int32_t kind) {
  return routed(kind, Family::kPlain, ctlrec, [](AgentEntries& e) -> auto& { return e.close; },
                static_cast<CloseEntry>(ZelpCloseEx), handle, ctlrec);
}

WEBPRINTAPI_API int32_t ZelpCancelDis(intptr_t handle, forms::ZelpCtlRec* ctlrec, int32_t kind) {
  if (route(kind, Family::kCancel) == kNoRoute) return fail(ctlrec, "9M");
  return ZelpCancelEx(handle, ctlrec);
}

WEBPRINTAPI_API int32_t ZelpHwndDis(intptr_t handle, void* window, int32_t kind) {
  return routed(kind, Family::kWebOnly, nullptr, [](AgentEntries& e) -> auto& { return e.window; },
                static_cast<WindowEntry>(ZelpHwndEx), handle, window);
}

WEBPRINTAPI_API int32_t QW_CheckSteal() {
  RouterState& s = router_state();
  if (s.lm_switch || s.web_switch) return 1;
  if (!lm_id_set()) return 0;
  s.lm_switch = true;
  return 1;
}
