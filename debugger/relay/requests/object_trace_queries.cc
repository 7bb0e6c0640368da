#include "debugger/relay/requests/object_trace_queries.h"

#include "debugger/engine/checks/data_traces/data_traces.h"
#include "debugger/relay/requests/query_frame.h"
#include "debugger/relay/requests/request_items.h"
#include "debugger/relay/session/engine_entries.h"
#include "debugger/relay/wire/class_data_layouts.h"
#include "debugger/relay/wire/trace_layouts.h"

namespace dbgrelay {

using namespace debugengine;

namespace {
constexpr uint32_t kRequestClassData = 53, kRequestTraceState = 54;
}  // namespace

uint16_t serve_class_data(uint32_t request, uint32_t reply, bool release) {
  return query(request, reply, release, kRequestClassData, [](wire_reader& in, wire_writer& out) {
    const char* class_name = read_text(in);
    const uint16_t sections = in.slot16();
    const char* data_name = read_text(in);
    const program_name_record* program = read_name_record(in);
    const uint32_t level = in.slot32();
    const uint32_t thread = in.slot32();
    ERR* err = nullptr;
    CDL* cdl = nullptr;
    const int16_t rc = call_entry([&] {
      return engine().gcdl(session_handle(), &err, class_name, sections, data_name, program, level, thread, &cdl);
    });
    write_head(out, rc, err);
    if (rc == 0) pack_optional(out, cdl_layout(), cdl);
  });
}

uint16_t serve_trace_state(uint32_t request, uint32_t reply, bool release) {
  return query(request, reply, release, kRequestTraceState, [](wire_reader& in, wire_writer& out) {
    const uint16_t id = in.slot16();
    const uint32_t thread = in.slot32();
    ERR* err = nullptr;
    DTE* dte = nullptr;
    const int16_t rc = call_entry([&] { return engine().gdte(session_handle(), &err, id, thread, &dte); });
    write_head(out, rc, err);
    if (rc == 0) pack_optional(out, dte_layout(), dte);
  });
}

}  // namespace dbgrelay
