#include "debugger/relay/requests/subcommand_requests.h"

#include "debugger/net/dbgnet.h"
#include "debugger/relay/dbgrelay.h"
#include "debugger/relay/requests/handler_slots.h"
#include "debugger/relay/requests/nested_request.h"
#include "debugger/relay/requests/query_requests.h"
#include "debugger/relay/requests/request_items.h"
#include "debugger/relay/session/engine_entries.h"
#include "debugger/relay/session/relay_session.h"
#include "debugger/relay/wire/attribute_layouts.h"
#include "debugger/relay/wire/trace_layouts.h"

namespace dbgrelay {
namespace {

using namespace debugengine;

// The request and reply packets of a subcommand and whether the request
// is released, which the continue and run requests hand on to the thread
// list they append.
struct packet_route {
  uint32_t request;
  uint32_t reply;
  bool release;
};

// A subcommand's work: its scalars read past the subcommand block, the
// entry called, the results written; the handler's result.
using subcommand_work = uint16_t (*)(wire_reader& in, wire_writer& out, const void* block, const packet_route& route);

// The handler of subcommand request `Code`: the mode list (the end request
// has none), the subcommand block, then `Work`.
template <uint32_t Code, subcommand_work Work>
uint16_t serve(uint32_t request, uint32_t reply, bool release) {
  const packet_route route{request, reply, release};
  return serve_request(request, reply, release, kUnmappedBase + 2 * Code, [&](wire_reader& in, wire_writer& out) {
    if (Code != kRequestQuit) read_mode_list(in);
    const void* block = read_subcommand(in);
    return Work(in, out, block, route);
  });
}

// After BTU of a breakpoint request: 1, the size and the operand
// information reply of the new breakpoint, or 0 when it cannot be made.
void operand_appendix(uint16_t id, wire_writer& out) {
  const request_handler operand_info = query_handler(kRequestOperandInfo);
  nested_packet nested_request, nested_reply;
  nested_body answer;
  if (operand_info != nullptr && nested_request.made() && nested_reply.made()) {
    try {
      wire_writer request(nested_request.number());
      request.slot32(0);
      request.slot16(id);
      if (Packet_SetSeek(nested_request.number(), 0, 0) == 0 &&
          operand_info(nested_request.number(), nested_reply.number(), false) == 0)
        answer = nested_reply.body();
    } catch (const relay_failure&) {
      answer = {};
    }
  }
  if (!answer.ok) {
    out.slot32(0);
    return;
  }
  out.slot32(1);
  out.slot32(answer.size);
  out.block(answer.bytes, answer.size);
}

// The continue and run requests: the stop, then the appended thread list
// request served into the same reply.
template <auto Entry>
uint16_t run_request(wire_reader& in, wire_writer& out, const void* block, const packet_route& route) {
  const uint16_t notification = in.slot16();
  ERR* err = nullptr;
  uint16_t resume = 0;
  EVT evt{};
  RPO* rpo = nullptr;
  THA tha{};
  CCD* ccd = nullptr;
  const int16_t rc = call_entry(
      [&] { return (engine().*Entry)(session_handle(), block, &err, notification, &resume, &evt, &rpo, &tha, &ccd); });
  write_head(out, rc, err);
  if (rc != 0) return 0;
  static const RPO kNoPosition{};
  out.slot16(resume);
  pack_record(out, evt_layout(), &evt);
  pack_record(out, rpo_layout(), rpo != nullptr ? rpo : &kNoPosition);
  pack_record(out, tha_layout(), &tha);
  pack_optional(out, list16_layout(), ccd);
  if (Packet_SetSeek(route.request, 0, in.position()) != 0) throw relay_failure{relay_code(kReadSlot32Position)};
  const request_handler thread_list = subcommand_handler(kRequestThreadList);
  return thread_list != nullptr ? thread_list(route.request, route.reply, route.release) : 0;
}

// The data traces and data checks a change fired: DTE and DCE.
void write_change_reports(wire_writer& out, const void* dte, const DCS* dce) {
  pack_optional(out, dte_layout(), dte);
  pack_optional(out, dcs_layout(), dce);
}

// SET and LINK: the data traces and checks the change fired.
template <auto Entry>
uint16_t change_request(wire_reader&, wire_writer& out, const void* block, const packet_route&) {
  ERR* err = nullptr;
  void* dte = nullptr;
  DCS* dce = nullptr;
  const int16_t rc = call_entry([&] { return (engine().*Entry)(session_handle(), block, &err, &dte, &dce); });
  write_head(out, rc, err);
  if (rc == 0) write_change_reports(out, dte, dce);
  return 0;
}

// A data item as LIST and DTR give it: its program name record and
// generation, DNM, ONM, DAT and the data area.
void write_item_image(wire_writer& out, const program_name_record* program, uint32_t generation,
                      const caller_name_list* dnm, const caller_name_list* onm, const uint32_t* dat,
                      const void* data) {
  pack_optional(out, name_record_layout(), program);
  out.slot32(generation);
  pack_optional(out, dnm_layout(), dnm);
  pack_optional(out, onm_layout(), onm);
  pack_optional(out, dat_layout(), dat);
  write_data_area(out, data, dat);
}

// Subcommands answered by their return code and ERR alone.
template <auto Entry>
uint16_t block_only(wire_reader&, wire_writer& out, const void* block, const packet_route&) {
  ERR* err = nullptr;
  const int16_t rc = call_entry([&] { return (engine().*Entry)(session_handle(), block, &err); });
  write_head(out, rc, err);
  return 0;
}

// Subcommands answered by one structure, written in `Layout`.
template <typename Record>
uint16_t write_structure(wire_writer& out, const void* block,
                         int16_t (*entry)(dbq_session*, const void*, ERR**, Record**), const record_layout& layout) {
  ERR* err = nullptr;
  Record* record = nullptr;
  const int16_t rc = call_entry([&] { return entry(session_handle(), block, &err, &record); });
  write_head(out, rc, err);
  if (rc == 0) pack_optional(out, layout, record);
  return 0;
}
template <auto Entry, const record_layout& (*Layout)()>
uint16_t one_structure(wire_reader&, wire_writer& out, const void* block, const packet_route&) {
  return write_structure(out, block, engine().*Entry, Layout());
}

// Subcommands answered by a position record of the handler's, cleared
// first, written without presence word.
template <auto Entry>
uint16_t position_area(wire_reader&, wire_writer& out, const void* block, const packet_route&) {
  ERR* err = nullptr;
  RPO rpo{};
  const int16_t rc = call_entry([&] { return (engine().*Entry)(session_handle(), block, &err, &rpo); });
  write_head(out, rc, err);
  if (rc == 0) pack_record(out, rpo_layout(), &rpo);
  return 0;
}

// 2 DBQ_BRK, with the operand appendix
uint16_t set_breakpoint(wire_reader&, wire_writer& out, const void* block, const packet_route&) {
  ERR* err = nullptr;
  uint16_t id = 0;
  CID* cid = nullptr;
  BTU* btu = nullptr;
  const int16_t rc = call_entry([&] { return engine().brk(session_handle(), block, &err, &id, &cid, &btu); });
  write_head(out, rc, err);
  if (rc == 0) {
    out.slot16(id);
    pack_optional(out, list16_layout(), cid);
    pack_optional(out, btu_layout(), btu);
    operand_appendix(id, out);
  }
  return 0;
}

// 3 DBQ_DEL
uint16_t delete_breakpoints(wire_reader&, wire_writer& out, const void* block, const packet_route&) {
  ERR* err = nullptr;
  CID* cid = nullptr;
  BTU* btu = nullptr;
  const int16_t rc = call_entry([&] { return engine().del(session_handle(), block, &err, &cid, &btu); });
  write_head(out, rc, err);
  if (rc == 0) {
    pack_optional(out, list16_layout(), cid);
    pack_optional(out, btu_layout(), btu);
  }
  return 0;
}

// 10 DBQ_RRUN
uint16_t rerun_program(wire_reader&, wire_writer& out, const void* block, const packet_route&) {
  ERR* err = nullptr;
  void* cid = nullptr;
  void* errors[4] = {};
  void* umt = nullptr;
  LID* lid = nullptr;
  void* dte = nullptr;
  void* dce = nullptr;
  uint32_t process_id = 0;
  TLT* tlt = nullptr;
  const int16_t rc = call_entry([&] {
    return engine().rrun(session_handle(), block, &err, &cid, &errors[0], &errors[1], &errors[2], &errors[3], &umt,
                         &lid, &dte, &dce, &process_id, &tlt);
  });
  write_head(out, rc, err);
  if (rc == 0) {
    pack_optional(out, list16_layout(), cid);
    for (void* list : errors) pack_optional(out, ler_layout(), list);
    pack_optional(out, umt_layout(), umt);
    pack_optional(out, list16_layout(), lid);
    write_change_reports(out, dte, static_cast<const DCS*>(dce));
    out.slot32(process_id);
    pack_optional(out, tlt_layout(), tlt);
  }
  return 0;
}

// 11 DBQ_FTR
uint16_t start_flow_trace(wire_reader& in, wire_writer& out, const void* block, const packet_route&) {
  const uint16_t limit = in.slot16();
  ERR* err = nullptr;
  const int16_t rc = call_entry([&] { return engine().ftr(session_handle(), block, &err, limit); });
  write_head(out, rc, err);
  return 0;
}

// 13 DBQ_DTR
uint16_t set_data_trace(wire_reader& in, wire_writer& out, const void* block, const packet_route&) {
  const uint16_t format = in.slot16();
  ERR* err = nullptr;
  uint16_t id = 0;
  uint32_t thread = 0;
  program_name_record* program = nullptr;
  uint32_t generation = 0;
  caller_name_list* dnm = nullptr;
  caller_name_list* onm = nullptr;
  uint32_t* dat = nullptr;
  void* data = nullptr;
  uint16_t state = 0;
  DTS* dts = nullptr;
  const int16_t rc = call_entry([&] {
    return engine().dtr(session_handle(), block, &err, format, &id, &thread, &program, &generation, &dnm, &onm, &dat,
                        &data, &state, &dts);
  });
  write_head(out, rc, err);
  if (rc == 0) {
    out.slot16(id);
    out.slot32(thread);
    write_item_image(out, program, generation, dnm, onm, dat, data);
    out.slot16(state);
    pack_optional(out, dts_layout(), dts);
  }
  return 0;
}

// 15 DBQ_BKTR
uint16_t read_back_trace(wire_reader& in, wire_writer& out, const void* block, const packet_route&) {
  const uint16_t unit = in.slot16();
  const uint16_t count = in.slot16();
  ERR* err = nullptr;
  FTR* ftr = nullptr;
  const int16_t rc = call_entry([&] { return engine().bktr(session_handle(), block, &err, unit, count, &ftr); });
  write_head(out, rc, err);
  if (rc == 0) pack_optional(out, ftr_layout(), ftr);
  return 0;
}

// 16 DBQ_LIST
uint16_t list_item(wire_reader& in, wire_writer& out, const void* block, const packet_route&) {
  const uint16_t format = in.slot16();
  ERR* err = nullptr;
  program_name_record* program = nullptr;
  uint32_t generation = 0;
  caller_name_list* dnm = nullptr;
  caller_name_list* onm = nullptr;
  uint32_t* dat = nullptr;
  void* data = nullptr;
  const int16_t rc = call_entry([&] {
    return engine().list(session_handle(), block, &err, format, &program, &generation, &dnm, &onm, &dat, &data);
  });
  write_head(out, rc, err);
  if (rc == 0) {
    write_item_image(out, program, generation, dnm, onm, dat, data);
  }
  return 0;
}

// 18 DBQ_IF
uint16_t test_condition(wire_reader&, wire_writer& out, const void* block, const packet_route&) {
  ERR* err = nullptr;
  uint16_t result = 0;
  const int16_t rc = call_entry([&] { return engine().if_(session_handle(), block, &err, &result); });
  write_head(out, rc, err);
  if (rc == 0) out.slot16(result);
  return 0;
}

// 21 DBQ_STAT
uint16_t report_status(wire_reader&, wire_writer& out, const void* block, const packet_route&) {
  ERR* err = nullptr;
  BTU* breakpoints = nullptr;
  DSC* deferred_breakpoints = nullptr;
  BTU* count_points = nullptr;
  DSC* deferred_count_points = nullptr;
  FTS* flow_trace = nullptr;
  void* data_traces = nullptr;
  DCS* data_checks = nullptr;
  program_name_record* scope = nullptr;
  uint32_t thread = 0;
  const int16_t rc = call_entry([&] {
    return engine().stat(session_handle(), block, &err, &breakpoints, &deferred_breakpoints, &count_points,
                         &deferred_count_points, &flow_trace, &data_traces, &data_checks, &scope, &thread);
  });
  write_head(out, rc, err);
  if (rc == 0) {
    pack_optional(out, btu_layout(), breakpoints);
    pack_optional(out, dsc_layout(), deferred_breakpoints);
    pack_optional(out, btu_layout(), count_points);
    pack_optional(out, dsc_layout(), deferred_count_points);
    pack_optional(out, fts_layout(), flow_trace);
    pack_optional(out, dts_layout(), static_cast<const DTS*>(data_traces));
    pack_optional(out, dcs_layout(), data_checks);
    pack_optional(out, name_record_layout(), scope);
    out.slot32(thread);
  }
  return 0;
}

// 22 DBQ_QUIT: no mode list; without a session 0 and nothing called
uint16_t quit_session(wire_reader& in, wire_writer& out, const void* block, const packet_route&) {
  const uint16_t forced = in.slot16();
  ERR* err = nullptr;
  int16_t rc = 0;
  if (session_handle() != nullptr)
    rc = call_entry([&] { return engine().quit(session_handle(), block, &err, forced); });
  write_head(out, rc, err);
  if (rc == 0) end_session_state();
  return 0;
}

// 24 DBQ_DCHK
uint16_t set_data_check(wire_reader&, wire_writer& out, const void* block, const packet_route&) {
  ERR* err = nullptr;
  uint16_t id = 0;
  uint32_t thread = 0;
  uint16_t state = 0;
  DCS* dcs = nullptr;
  const int16_t rc =
      call_entry([&] { return engine().dchk(session_handle(), block, &err, &id, &thread, &state, &dcs); });
  write_head(out, rc, err);
  if (rc == 0) {
    out.slot16(id);
    out.slot32(thread);
    out.slot16(state);
    pack_optional(out, dcs_layout(), dcs);
  }
  return 0;
}

// 26 DBQ_CALS
uint16_t report_call_path(wire_reader&, wire_writer& out, const void* block, const packet_route&) {
  ERR* err = nullptr;
  CLS* cls = nullptr;
  const int16_t rc = call_entry([&] { return engine().cals(session_handle(), block, &err, nullptr, &cls); });
  write_head(out, rc, err);
  if (rc == 0) pack_optional(out, cls_layout(), cls);
  return 0;
}

// 28 DBQ_CTH
uint16_t change_thread(wire_reader&, wire_writer& out, const void* block, const packet_route&) {
  ERR* err = nullptr;
  RPO rpo{};
  THA tha{};
  CCD* ccd = nullptr;
  const int16_t rc = call_entry([&] { return engine().cth(session_handle(), block, &err, &rpo, &tha, &ccd); });
  write_head(out, rc, err);
  if (rc == 0) {
    pack_record(out, rpo_layout(), &rpo);
    pack_record(out, tha_layout(), &tha);
    pack_optional(out, list16_layout(), ccd);
  }
  return 0;
}

// 29 DBQ_ALTT
uint16_t alter_thread(wire_reader&, wire_writer& out, const void* block, const packet_route&) {
  ERR* err = nullptr;
  thread_info_list* changes = nullptr;
  void* dte = nullptr;
  DCS* dce = nullptr;
  const int16_t rc = call_entry([&] { return engine().altt(session_handle(), block, &err, &changes, &dte, &dce); });
  write_head(out, rc, err);
  if (rc == 0) {
    pack_optional(out, thread_list_layout(), changes);
    write_change_reports(out, dte, dce);
  }
  return 0;
}

const handler_slot kSubcommands[] = {
    {has<&engine_entries::brk>, serve<2, set_breakpoint>},                                            // 2 DBQ_BRK
    {has<&engine_entries::del>, serve<3, delete_breakpoints>},                                        // 3 DBQ_DEL
    {has<&engine_entries::cnt>, serve<4, one_structure<&engine_entries::cnt, btu_layout>>},           // 4 DBQ_CNT
    {has<&engine_entries::dcnt>, serve<5, one_structure<&engine_entries::dcnt, btu_layout>>},         // 5 DBQ_DCNT
    {has<&engine_entries::cont>, serve<6, run_request<&engine_entries::cont>>},                       // 6 DBQ_CONT
    {has<&engine_entries::runt>, serve<7, run_request<&engine_entries::runt>>},                       // 7 DBQ_RUNT
    {has<&engine_entries::link>, serve<8, change_request<&engine_entries::link>>},                    // 8 DBQ_LINK
    {has<&engine_entries::skip>, serve<9, position_area<&engine_entries::skip>>},                     // 9 DBQ_SKIP
    {has<&engine_entries::rrun>, serve<10, rerun_program>},                                           // 10 DBQ_RRUN
    {has<&engine_entries::ftr>, serve<11, start_flow_trace>},                                         // 11 DBQ_FTR
    {has<&engine_entries::dftr>, serve<12, block_only<&engine_entries::dftr>>},                       // 12 DBQ_DFTR
    {has<&engine_entries::dtr>, serve<13, set_data_trace>},                                           // 13 DBQ_DTR
    {has<&engine_entries::ddtr>, serve<14, block_only<&engine_entries::ddtr>>},                       // 14 DBQ_DDTR
    {has<&engine_entries::bktr>, serve<15, read_back_trace>},                                         // 15 DBQ_BKTR
    {has<&engine_entries::list>, serve<16, list_item>},                                               // 16 DBQ_LIST
    {has<&engine_entries::set>, serve<17, change_request<&engine_entries::set>>},                     // 17 DBQ_SET
    {has<&engine_entries::if_>, serve<18, test_condition>},                                           // 18 DBQ_IF
    {has<&engine_entries::scop>, serve<19, block_only<&engine_entries::scop>>},                       // 19 DBQ_SCOP
    {has<&engine_entries::wher>, serve<20, position_area<&engine_entries::wher>>},                    // 20 DBQ_WHER
    {has<&engine_entries::stat>, serve<21, report_status>},                                           // 21 DBQ_STAT
    {has<&engine_entries::quit>, serve<22, quit_session>},                                            // 22 DBQ_QUIT
    {nullptr, nullptr},                                                                               // 23: no request
    {has<&engine_entries::dchk>, serve<24, set_data_check>},                                          // 24 DBQ_DCHK
    {has<&engine_entries::ddck>, serve<25, block_only<&engine_entries::ddck>>},                       // 25 DBQ_DDCK
    {has<&engine_entries::cals>, serve<26, report_call_path>},                                        // 26 DBQ_CALS
    {has<&engine_entries::thl>, serve<27, one_structure<&engine_entries::thl, thread_list_layout>>},  // 27 DBQ_THL
    {has<&engine_entries::cth>, serve<28, change_thread>},                                            // 28 DBQ_CTH
    {has<&engine_entries::altt>, serve<29, alter_thread>},                                            // 29 DBQ_ALTT
};
static_assert(sizeof(kSubcommands) / sizeof(kSubcommands[0]) == 28);

}  // namespace

request_handler subcommand_handler(uint32_t code) {
  if (code < kRequestBreakpoint || code >= kRequestFirstQuery) return nullptr;
  return slot_handler(kSubcommands[code - kRequestBreakpoint]);
}

}  // namespace dbgrelay
