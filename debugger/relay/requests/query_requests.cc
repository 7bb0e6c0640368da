#include "debugger/relay/requests/query_requests.h"

#include <cstring>

#include "debugger/net/dbgnet.h"
#include "debugger/relay/dbgrelay.h"
#include "debugger/relay/requests/handler_slots.h"
#include "debugger/relay/requests/item_state_queries.h"
#include "debugger/relay/requests/nested_request.h"
#include "debugger/relay/requests/object_trace_queries.h"
#include "debugger/relay/requests/query_frame.h"
#include "debugger/relay/requests/request_items.h"
#include "debugger/relay/session/engine_entries.h"
#include "debugger/relay/wire/attribute_layouts.h"

namespace dbgrelay {
namespace {

using namespace debugengine;

void write_u16(wire_writer& out, uint16_t value) { out.slot16(value); }

// The queries of one unit answered by one structure.
template <typename Record>
void unit_structure(wire_reader& in, wire_writer& out,
                    int16_t (*entry)(dbq_session*, ERR**, uint32_t, uint32_t, Record**), const record_layout& layout) {
  const uint16_t module = in.slot16();
  const uint16_t unit = in.slot16();
  ERR* err = nullptr;
  Record* record = nullptr;
  const int16_t rc = call_entry([&] { return entry(session_handle(), &err, module, unit, &record); });
  write_head(out, rc, err);
  if (rc == 0) pack_optional(out, layout, record);
}

// PRI in place, in the DAT form: the size the engine reads is its first
// word.
const PRI* read_procedure_request(wire_reader& in) {
  return reinterpret_cast<const PRI*>(read_sized_image(in, sizeof(uint32_t)));
}

// 30 DBQ_GLMI
uint16_t serve_load_modules(uint32_t request, uint32_t reply, bool release) {
  return query(request, reply, release, 30, [](wire_reader&, wire_writer& out) {
    ERR* err = nullptr;
    LID* lid = nullptr;
    const int16_t rc = call_entry([&] { return engine().glmi(session_handle(), &err, &lid); });
    write_head(out, rc, err);
    if (rc == 0) pack_optional(out, list16_layout(), lid);
  });
}

// 31 DBQ_GTUI, with the program structure prefetch
uint16_t serve_translation_units(uint32_t request, uint32_t reply, bool release) {
  return query(request, reply, release, 31, [](wire_reader& in, wire_writer& out) {
    const uint16_t module = in.slot16();
    ERR* err = nullptr;
    TID* tid = nullptr;
    const int16_t rc = call_entry([&] { return engine().gtui(session_handle(), &err, module, &tid); });
    write_head(out, rc, err);
    if (rc == 0) {
      pack_optional(out, list16_layout(), tid);
      prefetch_program_structures(module, tid, out);
    }
  });
}

// 32 DBQ_GSST
uint16_t serve_copied_texts(uint32_t request, uint32_t reply, bool release) {
  return query(request, reply, release, 32,
               [](wire_reader& in, wire_writer& out) { unit_structure(in, out, engine().gsst, cds_layout()); });
}

// 33 DBQ_GPST
uint16_t serve_program_structure(uint32_t request, uint32_t reply, bool release) {
  return query(request, reply, release, 33,
               [](wire_reader& in, wire_writer& out) { unit_structure(in, out, engine().gpst, pst_layout()); });
}

// 34 DBQ_GRCL
uint16_t serve_reference_class(uint32_t request, uint32_t reply, bool release) {
  return query(request, reply, release, 34, [](wire_reader& in, wire_writer& out) {
    const char* data_name = read_text(in);
    const program_name_record* program = read_name_record(in);
    const uint32_t level = in.slot32();
    const uint32_t thread = in.slot32();
    ERR* err = nullptr;
    char* class_name = nullptr;
    uint16_t kind = 0;
    const int16_t rc = call_entry(
        [&] { return engine().grcl(session_handle(), &err, data_name, program, level, thread, &class_name, &kind); });
    write_head(out, rc, err);
    if (rc == 0) {
      write_text(out, class_name);
      write_u16(out, kind);
    }
  });
}

// 35 DBQ_GFNM
uint16_t serve_file_names(uint32_t request, uint32_t reply, bool release) {
  return query(request, reply, release, 35, [](wire_reader& in, wire_writer& out) {
    const uint16_t module = in.slot16();
    const uint16_t unit = in.slot16();
    const uint16_t file = in.slot16();
    ERR* err = nullptr;
    char* names[2] = {};
    uint16_t format = 0;
    const int16_t rc = call_entry(
        [&] { return engine().gfnm(session_handle(), &err, module, unit, file, &names[0], &names[1], &format); });
    write_head(out, rc, err);
    if (rc == 0) {
      write_text(out, names[0]);
      write_text(out, names[1]);
      write_u16(out, format);
    }
  });
}

// 36 DBQ_RTOL
uint16_t serve_line_to_statement(uint32_t request, uint32_t reply, bool release) {
  return query(request, reply, release, 36, [](wire_reader& in, wire_writer& out) {
    const uint16_t module = in.slot16();
    const uint16_t unit = in.slot16();
    const uint16_t file = in.slot16();
    const uint32_t line = in.slot32();
    const uint16_t column = in.slot16();
    ERR* err = nullptr;
    SPO* spo = nullptr;
    LAP* lap = nullptr;
    uint16_t attribute = 0;
    const int16_t rc = call_entry([&] {
      return engine().rtol(session_handle(), &err, module, unit, file, line, column, &spo, &lap, &attribute);
    });
    write_head(out, rc, err);
    if (rc == 0) {
      pack_optional(out, spo_layout(), spo);
      pack_optional(out, lap_layout(), lap);
      write_u16(out, attribute);
    }
  });
}

// 37 DBQ_LTOR
uint16_t serve_statement_by_id(uint32_t request, uint32_t reply, bool release) {
  return query(request, reply, release, 37, [](wire_reader& in, wire_writer& out) {
    const uint16_t module = in.slot16();
    const uint16_t unit = in.slot16();
    const uint16_t mode = in.slot16();
    const char* statement = read_text(in);
    ERR* err = nullptr;
    SPO* spo = nullptr;
    const int16_t rc =
        call_entry([&] { return engine().ltor(session_handle(), &err, module, unit, mode, statement, &spo); });
    write_head(out, rc, err);
    if (rc == 0) pack_optional(out, spo_layout(), spo);
  });
}

// 38 DBQ_GCOP: the compile time as 16 bytes, zeros after the text
uint16_t serve_compile_options(uint32_t request, uint32_t reply, bool release) {
  return query(request, reply, release, 38, [](wire_reader& in, wire_writer& out) {
    const uint16_t module = in.slot16();
    const uint16_t unit = in.slot16();
    ERR* err = nullptr;
    uint16_t language = 0, source_kind = 0;
    uint32_t options = 0;
    char compile_time[kCompileTimeLength] = {};
    const int16_t rc = call_entry([&] {
      return engine().gcop(session_handle(), &err, module, unit, &language, &options, compile_time, &source_kind);
    });
    write_head(out, rc, err);
    if (rc == 0) {
      write_u16(out, language);
      out.slot32(options);
      out.block(compile_time, sizeof compile_time);
      write_u16(out, source_kind);
    }
  });
}

// 40 DBQ_GIRT
uint16_t serve_include_route(uint32_t request, uint32_t reply, bool release) {
  return query(request, reply, release, 40, [](wire_reader& in, wire_writer& out) {
    const uint16_t module = in.slot16();
    const uint16_t unit = in.slot16();
    const auto* base = static_cast<const SPO*>(unpack_optional(in, spo_layout()));
    ERR* err = nullptr;
    IRT* irt = nullptr;
    const int16_t rc = call_entry([&] { return engine().girt(session_handle(), &err, module, unit, base, &irt); });
    write_head(out, rc, err);
    if (rc == 0) pack_optional(out, irt_layout(), irt);
  });
}

// 41 DBQ_STUI
uint16_t serve_entry_unit(uint32_t request, uint32_t reply, bool release) {
  return query(request, reply, release, 41, [](wire_reader& in, wire_writer& out) {
    const program_name_record* entry_name = read_name_record(in);
    const uint32_t thread = in.slot32();
    ERR* err = nullptr;
    uint16_t module = 0, unit = 0;
    const int16_t rc =
        call_entry([&] { return engine().stui(session_handle(), &err, entry_name, thread, &module, &unit); });
    write_head(out, rc, err);
    if (rc == 0) {
      write_u16(out, module);
      write_u16(out, unit);
    }
  });
}

// 42 DBQ_GOPI
uint16_t serve_operand_info(uint32_t request, uint32_t reply, bool release) {
  return query(request, reply, release, 42, [](wire_reader& in, wire_writer& out) {
    const uint16_t id = in.slot16();
    ERR* err = nullptr;
    uint16_t kind = 0;
    STC* stc = nullptr;
    char* condition = nullptr;
    uint32_t interval = 0;
    const int16_t rc =
        call_entry([&] { return engine().gopi(session_handle(), &err, id, &kind, &stc, &condition, &interval); });
    write_head(out, rc, err);
    if (rc == 0) {
      write_u16(out, kind);
      pack_optional(out, list16_layout(), stc);
      write_text(out, condition);
      out.slot32(interval);
    }
  });
}

// 43 DBQ_GPCL
uint16_t serve_parent_classes(uint32_t request, uint32_t reply, bool release) {
  return query(request, reply, release, 43, [](wire_reader& in, wire_writer& out) {
    const char* class_name = read_text(in);
    const program_name_record* program = read_name_record(in);
    const uint32_t thread = in.slot32();
    ERR* err = nullptr;
    NME* nme = nullptr;
    const int16_t rc =
        call_entry([&] { return engine().gpcl(session_handle(), &err, class_name, program, thread, &nme); });
    write_head(out, rc, err);
    if (rc == 0) pack_optional(out, name_list_layout(), nme);
  });
}

// 44 DBQ_GPNT
uint16_t serve_points(uint32_t request, uint32_t reply, bool release) {
  return query(request, reply, release, 44, [](wire_reader& in, wire_writer& out) {
    const uint16_t module = in.slot16();
    const uint16_t unit = in.slot16();
    const uint32_t thread = in.slot32();
    const uint16_t kind = in.slot16();
    ERR* err = nullptr;
    BTU* points[2] = {};
    const int16_t rc = call_entry(
        [&] { return engine().gpnt(session_handle(), &err, module, unit, thread, kind, &points[0], &points[1]); });
    write_head(out, rc, err);
    if (rc == 0) {
      pack_optional(out, btu_layout(), points[0]);
      pack_optional(out, btu_layout(), points[1]);
    }
  });
}

// 45 DBQ_GLMN: the load range fills the whole 8-byte slots
uint16_t serve_load_module_names(uint32_t request, uint32_t reply, bool release) {
  return query(request, reply, release, 45, [](wire_reader& in, wire_writer& out) {
    const uint16_t module = in.slot16();
    ERR* err = nullptr;
    char* names[2] = {};
    uint64_t range[2] = {};
    const int16_t rc = call_entry(
        [&] { return engine().glmn(session_handle(), &err, module, &names[0], &names[1], &range[0], &range[1]); });
    write_head(out, rc, err);
    if (rc == 0) {
      write_text(out, names[0]);
      write_text(out, names[1]);
      out.block(&range[0], 8);
      out.block(&range[1], 8);
    }
  });
}

// 46 DBQ_GOMN
uint16_t serve_object_module_name(uint32_t request, uint32_t reply, bool release) {
  return query(request, reply, release, 46, [](wire_reader& in, wire_writer& out) {
    const uint16_t module = in.slot16();
    const uint16_t unit = in.slot16();
    ERR* err = nullptr;
    char* name = nullptr;
    const int16_t rc = call_entry([&] { return engine().gomn(session_handle(), &err, module, unit, &name); });
    write_head(out, rc, err);
    if (rc == 0) write_text(out, name);
  });
}

// 47 DBQ_GRCN
uint16_t serve_record_names(uint32_t request, uint32_t reply, bool release) {
  return query(request, reply, release, 47, [](wire_reader& in, wire_writer& out) {
    const program_name_record* program = read_name_record(in);
    const uint32_t thread = in.slot32();
    const uint16_t kind = in.slot16();
    const char* file = read_text(in);
    ERR* err = nullptr;
    RCN* rcn = nullptr;
    const int16_t rc =
        call_entry([&] { return engine().grcn(session_handle(), &err, program, thread, kind, file, &rcn); });
    write_head(out, rc, err);
    if (rc == 0) pack_optional(out, name_list_layout(), rcn);
  });
}

// 48 DBQ_GREP
uint16_t serve_repository(uint32_t request, uint32_t reply, bool release) {
  return query(request, reply, release, 48,
               [](wire_reader& in, wire_writer& out) { unit_structure(in, out, engine().grep, rep_layout()); });
}

// 49 DBQ_GMLT
uint16_t serve_group_members(uint32_t request, uint32_t reply, bool release) {
  return query(request, reply, release, 49, [](wire_reader& in, wire_writer& out) {
    const program_name_record* program = read_name_record(in);
    const uint32_t thread = in.slot32();
    const char* data_name = read_text(in);
    ERR* err = nullptr;
    MLT* mlt = nullptr;
    const int16_t rc =
        call_entry([&] { return engine().gmlt(session_handle(), &err, program, thread, data_name, &mlt); });
    write_head(out, rc, err);
    if (rc == 0) pack_optional(out, mlt_layout(), mlt);
  });
}

// 50 DBQ_GFCI
uint16_t serve_file_control(uint32_t request, uint32_t reply, bool release) {
  return query(request, reply, release, 50, [](wire_reader& in, wire_writer& out) {
    const program_name_record* program = read_name_record(in);
    const uint32_t thread = in.slot32();
    const char* file = read_text(in);
    ERR* err = nullptr;
    FCI* fci = nullptr;
    const int16_t rc = call_entry([&] { return engine().gfci(session_handle(), &err, program, thread, file, &fci); });
    write_head(out, rc, err);
    if (rc == 0) pack_optional(out, fci_layout(), fci);
  });
}

// 51 DBQ_GDOP
uint16_t serve_watch_operand(uint32_t request, uint32_t reply, bool release) {
  return query(request, reply, release, 51, [](wire_reader& in, wire_writer& out) {
    const uint16_t kind = in.slot16();
    const uint16_t id = in.slot16();
    ERR* err = nullptr;
    char* operand = nullptr;
    program_name_record* program = nullptr;
    uint32_t level = 0, thread = 0;
    const int16_t rc = call_entry(
        [&] { return engine().gdop(session_handle(), &err, kind, id, &operand, &program, &level, &thread); });
    write_head(out, rc, err);
    if (rc == 0) {
      write_text(out, operand);
      pack_optional(out, name_record_layout(), program);
      out.slot32(level);
      out.slot32(thread);
    }
  });
}

// 52 DBQ_GBST
uint16_t serve_breakable_statements(uint32_t request, uint32_t reply, bool release) {
  return query(request, reply, release, 52,
               [](wire_reader& in, wire_writer& out) { unit_structure(in, out, engine().gbst, stu_layout()); });
}

// 56 DBQ_PCOB: PRI in place, PRO without presence word
uint16_t serve_procedure_run(uint32_t request, uint32_t reply, bool release) {
  return query(request, reply, release, 56, [](wire_reader& in, wire_writer& out) {
    const PRI* pri = nullptr;
    if (in.present()) pri = read_procedure_request(in);
    const uint32_t thread = in.slot32();
    ERR* err = nullptr;
    PRO pro{};
    const int16_t rc = call_entry([&] { return engine().pcob(session_handle(), &err, pri, thread, &pro); });
    write_head(out, rc, err);
    if (rc == 0) pack_record(out, pro_layout(), &pro);
  });
}

const handler_slot kQueries[] = {
    {has<&engine_entries::glmi>, serve_load_modules},          // 30 DBQ_GLMI
    {has<&engine_entries::gtui>, serve_translation_units},     // 31 DBQ_GTUI
    {has<&engine_entries::gsst>, serve_copied_texts},          // 32 DBQ_GSST
    {has<&engine_entries::gpst>, serve_program_structure},     // 33 DBQ_GPST
    {has<&engine_entries::grcl>, serve_reference_class},       // 34 DBQ_GRCL
    {has<&engine_entries::gfnm>, serve_file_names},            // 35 DBQ_GFNM
    {has<&engine_entries::rtol>, serve_line_to_statement},     // 36 DBQ_RTOL
    {has<&engine_entries::ltor>, serve_statement_by_id},       // 37 DBQ_LTOR
    {has<&engine_entries::gcop>, serve_compile_options},       // 38 DBQ_GCOP
    {has<&engine_entries::gdat>, serve_item_attributes},       // 39 DBQ_GDAT
    {has<&engine_entries::girt>, serve_include_route},         // 40 DBQ_GIRT
    {has<&engine_entries::stui>, serve_entry_unit},            // 41 DBQ_STUI
    {has<&engine_entries::gopi>, serve_operand_info},          // 42 DBQ_GOPI
    {has<&engine_entries::gpcl>, serve_parent_classes},        // 43 DBQ_GPCL
    {has<&engine_entries::gpnt>, serve_points},                // 44 DBQ_GPNT
    {has<&engine_entries::glmn>, serve_load_module_names},     // 45 DBQ_GLMN
    {has<&engine_entries::gomn>, serve_object_module_name},    // 46 DBQ_GOMN
    {has<&engine_entries::grcn>, serve_record_names},          // 47 DBQ_GRCN
    {has<&engine_entries::grep>, serve_repository},            // 48 DBQ_GREP
    {has<&engine_entries::gmlt>, serve_group_members},         // 49 DBQ_GMLT
    {has<&engine_entries::gfci>, serve_file_control},          // 50 DBQ_GFCI
    {has<&engine_entries::gdop>, serve_watch_operand},         // 51 DBQ_GDOP
    {has<&engine_entries::gbst>, serve_breakable_statements},  // 52 DBQ_GBST
    {has<&engine_entries::gcdl>, serve_class_data},            // 53 DBQ_GCDL
    {has<&engine_entries::gdte>, serve_trace_state},           // 54 DBQ_GDTE
    {has<&engine_entries::gdce>, serve_check_state},           // 55 DBQ_GDCE
    {has<&engine_entries::pcob>, serve_procedure_run},         // 56 DBQ_PCOB
};
static_assert(sizeof(kQueries) / sizeof(kQueries[0]) == kRequestLastQuery - kRequestFirstQuery + 1);

}  // namespace

request_handler query_handler(uint32_t code) {
  if (code < kRequestFirstQuery || code > kRequestLastQuery) return nullptr;
  return slot_handler(kQueries[code - kRequestFirstQuery]);
}

void prefetch_program_structures(uint16_t module_id, const TID* tid, wire_writer& out) {
  const request_handler program_structure = query_handler(kRequestProgramStructure);
  const uint32_t count = tid != nullptr ? tid->count : 0;
  nested_packet sub_request, sub_reply, collection;
  bool collected = count != 0 && program_structure != nullptr && sub_request.made() && sub_reply.made() &&
                   collection.made();
  try {
    for (uint32_t i = 0; collected && i < count; ++i) {
      if (!sub_request.recycle() || !sub_reply.recycle()) {
        collected = false;
        break;
      }
      wire_writer request(sub_request.number());
      request.slot32(0);
      request.slot16(module_id);
      request.slot16(tid->ids[i]);
      if (Packet_SetSeek(sub_request.number(), 0, 0) != 0 ||
          program_structure(sub_request.number(), sub_reply.number(), false) != 0) {
        collected = false;
        break;
      }
      const nested_body answer = sub_reply.body();
      if (!answer.ok) {
        collected = false;
        break;
      }
      wire_writer entry(collection.number());
      entry.slot16(tid->ids[i]);
      entry.slot32(answer.size);
      entry.block(answer.bytes, answer.size);
    }
  } catch (const relay_failure&) {
    collected = false;
  }
  const nested_body gathered = collected ? collection.body() : nested_body{};
  if (!gathered.ok) {
    out.slot32(0);
    return;
  }
  out.slot32(count);
  out.block(gathered.bytes, gathered.size);
}

}  // namespace dbgrelay
