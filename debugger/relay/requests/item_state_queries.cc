#include "debugger/relay/requests/item_state_queries.h"

#include "debugger/relay/requests/query_frame.h"
#include "debugger/relay/requests/request_items.h"
#include "debugger/relay/session/engine_entries.h"
#include "debugger/relay/wire/attribute_layouts.h"
#include "debugger/relay/wire/engine_layouts.h"

namespace dbgrelay {

using namespace debugengine;

namespace {
constexpr uint32_t kRequestItemAttributes = 39, kRequestCheckState = 55;
}  // namespace

uint16_t serve_item_attributes(uint32_t request, uint32_t reply, bool release) {
  return query(request, reply, release, kRequestItemAttributes, [](wire_reader& in, wire_writer& out) {
    const char* data_name = read_text(in);
    const uint16_t format = in.slot16();
    const program_name_record* program = read_name_record(in);
    const uint32_t level = in.slot32();
    const uint32_t thread = in.slot32();
    ERR* err = nullptr;
    caller_name_list* dnm = nullptr;
    caller_name_list* onm = nullptr;
    uint32_t* dat = nullptr;
    const int16_t rc = call_entry([&] {
      return engine().gdat(session_handle(), &err, data_name, format, program, level, thread, &dnm, &onm, &dat);
    });
    write_head(out, rc, err);
    if (rc != 0) return;
    pack_optional(out, dnm_layout(), dnm);
    pack_optional(out, onm_layout(), onm);
    pack_optional(out, dat_layout(), dat);
  });
}

uint16_t serve_check_state(uint32_t request, uint32_t reply, bool release) {
  return query(request, reply, release, kRequestCheckState, [](wire_reader& in, wire_writer& out) {
    const uint16_t id = in.slot16();
    const uint32_t thread = in.slot32();
    ERR* err = nullptr;
    DCS* dce = nullptr;
    const int16_t rc = call_entry([&] { return engine().gdce(session_handle(), &err, id, thread, &dce); });
    write_head(out, rc, err);
    if (rc == 0) pack_optional(out, dcs_layout(), dce);
  });
}

}  // namespace dbgrelay
