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

// One subcommand: the mode list, the subcommand block, then `work`
// (scalars, the entry, results), whose result is the handler's.
template <typename Work>
uint16_t subcommand(uint32_t request, uint32_t reply, bool release, uint32_t code, Work work) {
  return serve_request(request, reply, release, kUnmappedBase + 2 * code, [&](wire_reader& in, wire_writer& out) {
    if (code != kRequestQuit) read_mode_list(in);
    const void* block = read_subcommand(in);
    return work(in, out, block, request, reply, release);
  });
}

#define SUBCOMMAND(code) [](uint32_t request, uint32_t reply, bool release) -> uint16_t {                       \
  return subcommand(request, reply, release, code,                                                              \
                    [](wire_reader& in, wire_writer& out, const void* block, uint32_t request, uint32_t reply, \
                       bool release) -> uint16_t {                                                              \
                      (void)in, (void)request, (void)reply, (void)release;
#define END_SUBCOMMAND \
  });                  \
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
template <typename Entry>
uint16_t run_request(wire_reader& in, wire_writer& out, const void* block, uint32_t request, uint32_t reply,
                     bool release, Entry entry) {
  const uint16_t notification = in.slot16();
  ERR* err = nullptr;
  uint16_t resume = 0;
  EVT evt{};
  RPO* rpo = nullptr;
  THA tha{};
  CCD* ccd = nullptr;
  const int16_t rc =
      call_entry([&] { return entry(session_handle(), block, &err, notification, &resume, &evt, &rpo, &tha, &ccd); });
  write_head(out, rc, err);
  if (rc != 0) return 0;
  static const RPO kNoPosition{};
  out.slot16(resume);
  pack_record(out, evt_layout(), &evt);
  pack_record(out, rpo_layout(), rpo != nullptr ? rpo : &kNoPosition);
  pack_record(out, tha_layout(), &tha);
  pack_optional(out, list16_layout(), ccd);
  if (Packet_SetSeek(request, 0, in.position()) != 0) throw relay_failure{relay_code(kReadSlot32Position)};
  const request_handler thread_list = subcommand_handler(kRequestThreadList);
  return thread_list != nullptr ? thread_list(request, reply, release) : 0;
}

// The data traces and data checks a change fired: DTE and DCE.
void write_change_reports(wire_writer& out, const void* dte, const DCS* dce) {
  pack_optional(out, dte_layout(), dte);
  pack_optional(out, dcs_layout(), dce);
}

// SET and LINK: the data traces and checks the change fired.
uint16_t change_request(wire_writer& out, const void* block,
                        int16_t (*entry)(dbq_session*, const void*, ERR**, void**, DCS**)) {
  ERR* err = nullptr;
  void* dte = nullptr;
  DCS* dce = nullptr;
  const int16_t rc = call_entry([&] { return entry(session_handle(), block, &err, &dte, &dce); });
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
uint16_t block_only(wire_writer& out, const void* block, int16_t (*entry)(dbq_session*, const void*, ERR**)) {
  ERR* err = nullptr;
  const int16_t rc = call_entry([&] { return entry(session_handle(), block, &err); });
  write_head(out, rc, err);
  return 0;
}

// Subcommands answered by one structure.
template <typename Record>
uint16_t one_structure(wire_writer& out, const void* block, int16_t (*entry)(dbq_session*, const void*, ERR**, Record**),
                       const record_layout& layout) {
  ERR* err = nullptr;
  Record* record = nullptr;
  const int16_t rc = call_entry([&] { return entry(session_handle(), block, &err, &record); });
  write_head(out, rc, err);
  if (rc == 0) pack_optional(out, layout, record);
  return 0;
}

// Subcommands answered by a position record of the handler's, cleared
// first, written without presence word.
uint16_t position_area(wire_writer& out, const void* block, int16_t (*entry)(dbq_session*, const void*, ERR**, RPO*)) {
  ERR* err = nullptr;
  RPO rpo{};
  const int16_t rc = call_entry([&] { return entry(session_handle(), block, &err, &rpo); });
  write_head(out, rc, err);
  if (rc == 0) pack_record(out, rpo_layout(), &rpo);
  return 0;
}

#define HAS RELAY_HAS
#define NONE \
  { nullptr, nullptr }

const handler_slot kSubcommands[] = {
    // 2 DBQ_BRK, with the operand appendix
    {HAS(brk), SUBCOMMAND(2) ERR* err = nullptr;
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
     END_SUBCOMMAND},
    // 3 DBQ_DEL
    {HAS(del), SUBCOMMAND(3) ERR* err = nullptr;
     CID* cid = nullptr;
     BTU* btu = nullptr;
     const int16_t rc = call_entry([&] { return engine().del(session_handle(), block, &err, &cid, &btu); });
     write_head(out, rc, err);
     if (rc == 0) {
       pack_optional(out, list16_layout(), cid);
       pack_optional(out, btu_layout(), btu);
     }
     return 0;
     END_SUBCOMMAND},
    // 4 DBQ_CNT
    {HAS(cnt), SUBCOMMAND(4) return one_structure(out, block, engine().cnt, btu_layout());
     END_SUBCOMMAND},
    // 5 DBQ_DCNT
    {HAS(dcnt), SUBCOMMAND(5) return one_structure(out, block, engine().dcnt, btu_layout());
     END_SUBCOMMAND},
    // 6 DBQ_CONT, 7 DBQ_RUNT
    {HAS(cont), SUBCOMMAND(6) return run_request(in, out, block, request, reply, release, engine().cont);
     END_SUBCOMMAND},
    {HAS(runt), SUBCOMMAND(7) return run_request(in, out, block, request, reply, release, engine().runt);
     END_SUBCOMMAND},
    // 8 DBQ_LINK
    {HAS(link), SUBCOMMAND(8) return change_request(out, block, engine().link);
     END_SUBCOMMAND},
    // 9 DBQ_SKIP
    {HAS(skip), SUBCOMMAND(9) return position_area(out, block, engine().skip);
     END_SUBCOMMAND},
    // 10 DBQ_RRUN
    {HAS(rrun), SUBCOMMAND(10) ERR* err = nullptr;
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
     END_SUBCOMMAND},
    // 11 DBQ_FTR
    {HAS(ftr), SUBCOMMAND(11) const uint16_t limit = in.slot16();
     ERR* err = nullptr;
     const int16_t rc = call_entry([&] { return engine().ftr(session_handle(), block, &err, limit); });
     write_head(out, rc, err);
     return 0;
     END_SUBCOMMAND},
    // 12 DBQ_DFTR
    {HAS(dftr), SUBCOMMAND(12) return block_only(out, block, engine().dftr);
     END_SUBCOMMAND},
    // 13 DBQ_DTR
    {HAS(dtr), SUBCOMMAND(13) const uint16_t format = in.slot16();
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
       return engine().dtr(session_handle(), block, &err, format, &id, &thread, &program, &generation, &dnm, &onm,
                           &dat, &data, &state, &dts);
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
     END_SUBCOMMAND},
    // 14 DBQ_DDTR
    {HAS(ddtr), SUBCOMMAND(14) return block_only(out, block, engine().ddtr);
     END_SUBCOMMAND},
    // 15 DBQ_BKTR
    {HAS(bktr), SUBCOMMAND(15) const uint16_t unit = in.slot16();
     const uint16_t count = in.slot16();
     ERR* err = nullptr;
     FTR* ftr = nullptr;
     const int16_t rc = call_entry([&] { return engine().bktr(session_handle(), block, &err, unit, count, &ftr); });
     write_head(out, rc, err);
     if (rc == 0) pack_optional(out, ftr_layout(), ftr);
     return 0;
     END_SUBCOMMAND},
    // 16 DBQ_LIST
    {HAS(list), SUBCOMMAND(16) const uint16_t format = in.slot16();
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
     END_SUBCOMMAND},
    // 17 DBQ_SET
    {HAS(set), SUBCOMMAND(17) return change_request(out, block, engine().set);
     END_SUBCOMMAND},
    // 18 DBQ_IF
    {HAS(if_), SUBCOMMAND(18) ERR* err = nullptr;
     uint16_t result = 0;
     const int16_t rc = call_entry([&] { return engine().if_(session_handle(), block, &err, &result); });
     write_head(out, rc, err);
     if (rc == 0) out.slot16(result);
     return 0;
     END_SUBCOMMAND},
    // 19 DBQ_SCOP
    {HAS(scop), SUBCOMMAND(19) return block_only(out, block, engine().scop);
     END_SUBCOMMAND},
    // 20 DBQ_WHER
    {HAS(wher), SUBCOMMAND(20) return position_area(out, block, engine().wher);
     END_SUBCOMMAND},
    // 21 DBQ_STAT
    {HAS(stat), SUBCOMMAND(21) ERR* err = nullptr;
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
     END_SUBCOMMAND},
    // 22 DBQ_QUIT: no mode list; without a session 0 and nothing called
    {HAS(quit), SUBCOMMAND(22) const uint16_t forced = in.slot16();
     ERR* err = nullptr;
     int16_t rc = 0;
     if (session_handle() != nullptr)
       rc = call_entry([&] { return engine().quit(session_handle(), block, &err, forced); });
     write_head(out, rc, err);
     if (rc == 0) end_session_state();
     return 0;
     END_SUBCOMMAND},
    // 23: empty
    NONE,
    // 24 DBQ_DCHK
    {HAS(dchk), SUBCOMMAND(24) ERR* err = nullptr;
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
     END_SUBCOMMAND},
    // 25 DBQ_DDCK
    {HAS(ddck), SUBCOMMAND(25) return block_only(out, block, engine().ddck);
     END_SUBCOMMAND},
    // 26 DBQ_CALS
    {HAS(cals), SUBCOMMAND(26) ERR* err = nullptr;
     CLS* cls = nullptr;
     const int16_t rc = call_entry([&] { return engine().cals(session_handle(), block, &err, nullptr, &cls); });
     write_head(out, rc, err);
     if (rc == 0) pack_optional(out, cls_layout(), cls);
     return 0;
     END_SUBCOMMAND},
    // 27 DBQ_THL
    {HAS(thl), SUBCOMMAND(27) return one_structure(out, block, engine().thl, thread_list_layout());
     END_SUBCOMMAND},
    // 28 DBQ_CTH
    {HAS(cth), SUBCOMMAND(28) ERR* err = nullptr;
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
     END_SUBCOMMAND},
    // 29 DBQ_ALTT
    {HAS(altt), SUBCOMMAND(29) ERR* err = nullptr;
     thread_info_list* changes = nullptr;
     void* dte = nullptr;
     DCS* dce = nullptr;
     const int16_t rc =
         call_entry([&] { return engine().altt(session_handle(), block, &err, &changes, &dte, &dce); });
     write_head(out, rc, err);
     if (rc == 0) {
       pack_optional(out, thread_list_layout(), changes);
       write_change_reports(out, dte, dce);
     }
     return 0;
     END_SUBCOMMAND},
};
static_assert(sizeof(kSubcommands) / sizeof(kSubcommands[0]) == 28);

}  // namespace

request_handler subcommand_handler(uint32_t code) {
  if (code < kRequestBreakpoint || code >= kRequestFirstQuery) return nullptr;
  return slot_handler(kSubcommands[code - kRequestBreakpoint]);
}

}  // namespace dbgrelay
