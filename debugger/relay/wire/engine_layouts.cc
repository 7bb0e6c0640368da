#include "debugger/relay/wire/engine_layouts.h"

#include "debugger/engine/points/breakpoints/point_records.h"
#include "debugger/engine/checks/data_checks/data_checks.h"
#include "debugger/engine/checks/data_traces/data_traces.h"
#include "debugger/engine/debugengine.h"
#include "debugger/engine/operands/syntax/subcommand_block.h"
#include "debugger/engine/program_model/programs/module_life_cycle.h"
#include "debugger/engine/points/run_control/back_trace.h"
#include "debugger/engine/points/run_control/call_path.h"
#include "debugger/engine/program_model/runtime_notices/notice_records.h"
#include "debugger/engine/entries/session_status/session_status.h"
#include "debugger/relay/wire/layout_fields.h"
#include "debugger/relay/wire/trace_layouts.h"

namespace dbgrelay {

using namespace debugengine;

const record_layout& name_record_layout() {
  static const record_layout layout{{TEXT(program_name_record, first), TEXT(program_name_record, second),
                                     WIRE(program_name_record, kind, 4)},
                                    count_form::none, -1, {}, 0, 0, sizeof(program_name_record)};
  return layout;
}

const record_layout& spo_layout() {
  static const record_layout layout{
      {SAME(SPO, file), SAME(SPO, column_distance), SAME(SPO, file_line), SAME(SPO, number), SAME(SPO, line),
       SAME(SPO, ordinal), SAME(SPO, column), SAME(SPO, attribute), SAME(SPO, kind), EMBED(SPO, program, name_record_layout),
       SAME(SPO, flag), SAME(SPO, last_field)},
      count_form::none, -1, {}, 0, 0, sizeof(SPO)};
  return layout;
}

const record_layout& err_layout() {
  static const record_layout layout{
      {SAME(ERR, count), SAME(ERR, zero)},
      count_form::slot16,
      0,
      {SAME(ERR_ENTRY, number), SAME(ERR_ENTRY, insert_count),
       pointer_at(field_kind::text, offsetof(ERR_ENTRY, inserts) + 0 * sizeof(char*)),
       pointer_at(field_kind::text, offsetof(ERR_ENTRY, inserts) + 1 * sizeof(char*)),
       pointer_at(field_kind::text, offsetof(ERR_ENTRY, inserts) + 2 * sizeof(char*)),
       pointer_at(field_kind::text, offsetof(ERR_ENTRY, inserts) + 3 * sizeof(char*))},
      ENTRIES(ERR, entries)};
  return layout;
}

const record_layout& list16_layout() {
  static const record_layout layout{{SAME(LID, count)}, count_form::slot16, 0, {value_at(0, 2, 2)}, ENTRIES(LID, ids)};
  return layout;
}

const record_layout& tlt_layout() {
  static const record_layout layout{{SAME(TLT, count)}, count_form::slot32, 0, {value_at(0, 4, 4)},
                                    ENTRIES(TLT, threads)};
  return layout;
}

const record_layout& dcs_layout() {
  static const record_layout layout{{SAME(DCS, count)}, count_form::slot32, 0,
                                    {SAME(dcs_entry, id), SAME(dcs_entry, state), SAME(dcs_entry, thread)},
                                    ENTRIES(DCS, entries)};
  return layout;
}

const record_layout& dts_layout() {
  static const record_layout layout{{SAME(DTS, count)}, count_form::slot32, 0,
                                    {SAME(dts_entry, id), SAME(dts_entry, state), SAME(dts_entry, flags),
                                     SAME(dts_entry, reserved), SAME(dts_entry, thread)},
                                    ENTRIES(DTS, entries)};
  return layout;
}

const record_layout& dsc_positions_layout() {
  static const record_layout layout{
      {SAME(dsc_position_list, count), SAME(dsc_position_list, zero)},
      count_form::slot16,
      0,
      {SAME(dsc_position, flag), SAME(dsc_position, zero), SAME(dsc_position, number), SAME(dsc_position, verb),
       SAME(dsc_position, first), TEXT(dsc_position, name)},
      ENTRIES(dsc_position_list, positions)};
  return layout;
}

const record_layout& dsc_layout() {
  static const record_layout layout{
      {NEXT(DSC, next), SAME(DSC, code), SAME(DSC, zero), EMBED(DSC, program, name_record_layout),
       SAME(DSC, numbering), SAME(DSC, location_kind), SAME(DSC, value), SAME(DSC, deletion),
       SAME(DSC, pair_count)},
      count_form::slot16,
      8,
      {RECORD(dsc_pair, start, dsc_positions_layout), RECORD(dsc_pair, end, dsc_positions_layout)},
      ENTRIES(DSC, pairs)};
  return layout;
}

const record_layout& fts_layout() {
  static const record_layout layout{{SAME(FTS, keep)}, count_form::none, -1, {}, 0, 0, sizeof(FTS)};
  return layout;
}

const record_layout& tha_layout() {
  static const record_layout layout{
      {SAME(THA, sys_thread_id), SAME(THA, hold), SAME(THA, state), gap(2, 1), SAME(THA, suspend_count),
       value_at(offsetof(THA, thread_words), 4, 4), value_at(offsetof(THA, thread_words) + 4, 4, 4),
       SAME(THA, priority)},
      count_form::none, -1, {}, 0, 0, sizeof(THA)};
  return layout;
}

const record_layout& lap_layout() {
  static const record_layout layout{{TEXT(LAP, first), TEXT(LAP, second), EMBED(LAP, program, name_record_layout)},
                                    count_form::none, -1, {}, 0, 0, sizeof(LAP)};
  return layout;
}

const record_layout& rpo_layout() {
  static const record_layout layout{
      {WIRE(RPO, address, 4), TEXT(RPO, module_name), TEXT(RPO, program_name), SAME(RPO, offset), SAME(RPO, zero_1),
       SAME(RPO, thread), SAME(RPO, module_id), SAME(RPO, unit_id), SAME(RPO, language), SAME(RPO, zero_2),
       EMBED(RPO, statement, spo_layout), SAME(RPO, statement_start), SAME(RPO, range_level), SAME(RPO, generation),
       TEXT(RPO, section_name), TEXT(RPO, paragraph_name)},
      count_form::none, -1, {}, 0, 0, sizeof(RPO)};
  return layout;
}

const record_layout& thread_list_layout() {
  static const record_layout layout{
      {SAME(thread_info_list, count)},
      count_form::slot32,
      0,
      {EMBED(thread_info, rpo, rpo_layout), SAME(thread_info, sys_thread_id), SAME(thread_info, effect),
       SAME(thread_info, state), SAME(thread_info, current), SAME(thread_info, zero), SAME(thread_info, suspend_count),
       value_at(offsetof(thread_info, thread_words), 4, 4), value_at(offsetof(thread_info, thread_words) + 4, 4, 4),
       SAME(thread_info, priority)},
      ENTRIES(thread_info_list, threads)};
  return layout;
}

const record_layout& btu_layout() {
  static const record_layout layout{
      {NEXT(BTU, next), SAME(BTU, module_id), SAME(BTU, unit), SAME(BTU, thread), SAME(BTU, language),
       SAME(BTU, count)},
      count_form::slot16,
      5,
      {SAME(BTU_ENTRY, location_kind), SAME(BTU_ENTRY, flags), SAME(BTU_ENTRY, zero), TEXT(BTU_ENTRY, name),
       EMBED(BTU_ENTRY, position, spo_layout), SAME(BTU_ENTRY, value)},
      ENTRIES(BTU, entries)};
  return layout;
}

const record_layout& ftr_layout() {
  static const record_layout layout{
      {NEXT(FTR, next), SAME(FTR, count), SAME(FTR, zero)},
      count_form::slot16,
      1,
      {SAME(FTR_ENTRY, module_id), SAME(FTR_ENTRY, unit_id), SAME(FTR_ENTRY, language), SAME(FTR_ENTRY, zero_1),
       EMBED(FTR_ENTRY, statement, spo_layout), SAME(FTR_ENTRY, range_level), SAME(FTR_ENTRY, zero_2),
       SAME(FTR_ENTRY, generation), TEXT(FTR_ENTRY, section_name), TEXT(FTR_ENTRY, paragraph_name),
       SAME(FTR_ENTRY, sys_thread_id), SAME(FTR_ENTRY, thread)},
      ENTRIES(FTR, entries)};
  return layout;
}

const record_layout& ler_layout() {
  static const record_layout layout{{SAME(LER, count), SAME(LER, zero)},
                                    count_form::slot16,
                                    0,
                                    {SAME(LER_ENTRY, id), SAME(LER_ENTRY, zero), RECORD(LER_ENTRY, err, err_layout)},
                                    ENTRIES(LER, entries)};
  return layout;
}

const record_layout& umt_layout() {
  static const record_layout layout{
      {NEXT(dropped_units, previous), SAME(dropped_units, module_id), SAME(dropped_units, count)},
      count_form::slot16,
      2,
      {value_at(0, 2, 2)},
      ENTRIES(dropped_units, ordinals)};
  return layout;
}

const record_layout& cls_layout() {
  static const record_layout layout{
      {SAME(CLS, count)},
      count_form::slot16,
      0,
      {SAME(CLS_ENTRY, kind), gap(18, 1), SAME(CLS_ENTRY, module_id), SAME(CLS_ENTRY, unit_id),
       SAME(CLS_ENTRY, language), SAME(CLS_ENTRY, zero_2), EMBED(CLS_ENTRY, statement, spo_layout),
       SAME(CLS_ENTRY, generation), SAME(CLS_ENTRY, zero_3)},
      ENTRIES(CLS, entries)};
  return layout;
}

const record_layout& cds_layout() {
  // The entry's last word is a text pointer of the 32-bit record, always null.
  static const record_layout layout{
      {SAME(CDS, count)},
      count_form::slot16,
      0,
      {SAME(cds_entry, holding_file), SAME(cds_entry, line), SAME(cds_entry, column), SAME(cds_entry, included_file),
       SAME(cds_entry, entry_value), gap(4, 4)},
      ENTRIES(CDS, entries)};
  return layout;
}

#define POSITION(part)                                                                                       \
  value_at(offsetof(pst_entry, part.file), 2, 2), value_at(offsetof(pst_entry, part.line), 4, 4),             \
      value_at(offsetof(pst_entry, part.number), 4, 4), value_at(offsetof(pst_entry, part.unit_line), 4, 4), \
      value_at(offsetof(pst_entry, part.ordinal), 2, 2), value_at(offsetof(pst_entry, part.column), 2, 2),   \
      value_at(offsetof(pst_entry, part.file_field), 2, 2)

const record_layout& pst_layout() {
  static const record_layout layout{{SAME(PST, count)},
                                    count_form::slot16,
                                    0,
                                    {SAME(pst_entry, kind), SAME(pst_entry, variant), TEXT(pst_entry, name),
                                     SAME(pst_entry, level), POSITION(begin), POSITION(end)},
                                    ENTRIES(PST, entries)};
  return layout;
}

const record_layout& irt_layout() {
  static const record_layout layout{{SAME(IRT, count)}, count_form::slot16, 0, {embedded_at(0, spo_layout())},
                                    ENTRIES(IRT, entries)};
  return layout;
}

const record_layout& mlt_layout() {
  static const record_layout layout{
      {SAME(MLT, count)},
      count_form::slot16,
      0,
      {SAME(mlt_entry, level), TEXT(mlt_entry, name), SAME(mlt_entry, repetition)},
      ENTRIES(MLT, entries)};
  return layout;
}

const record_layout& fci_layout() {
  static const record_layout layout{{SAME(FCI, count)},
                                    count_form::slot16,
                                    0,
                                    {WIRE(fci_entry, code, 4), TEXT(fci_entry, text)},
                                    ENTRIES(FCI, entries)};
  return layout;
}

const record_layout& name_list_layout() {
  static const record_layout layout{{SAME(RCN, count)}, count_form::slot16, 0,
                                    {pointer_at(field_kind::text, 0)}, ENTRIES(RCN, entries)};
  return layout;
}

const record_layout& stu_layout() {
  static const record_layout layout{
      {NEXT(STU, next), SAME(STU, module_id), SAME(STU, unit_id), SAME(STU, language), SAME(STU, count)},
      count_form::slot16,
      4,
      {embedded_at(0, spo_layout())},
      ENTRIES(STU, positions)};
  return layout;
}

const record_layout& rep_layout() {
  static const record_layout layout{
      {SAME(REP, count)},
      count_form::slot16,
      0,
      {SAME(rep_entry, defined), SAME(rep_entry, kind_bits), TEXT(rep_entry, second_text), TEXT(rep_entry, third_text),
       TEXT(rep_entry, first_text), EMBED(rep_entry, position, spo_layout)},
      ENTRIES(REP, entries)};
  return layout;
}

const record_layout& text_pair_list_layout() {
  static const record_layout layout{
      {SAME(evt_messages, count), SAME(evt_messages, reserved)},
      count_form::slot16,
      0,
      {SAME(evt_message, number), SAME(evt_message, severity), TEXT(evt_message, text)},
      ENTRIES(evt_messages, messages)};
  return layout;
}

const record_layout& notice_exception_layout() {
  static const record_layout layout{
      {SAME(rtq_exception, kind), SAME(rtq_exception, code), TEXT(rtq_exception, text)},
      count_form::none, -1, {}, 0, 0, sizeof(rtq_exception)};
  return layout;
}

const record_layout& evt_layout() {
  static const record_layout layout{
      {SAME(EVT, type), SAME(EVT, flags), SAME(EVT, detail), RECORD(EVT, invalid_ids, list16_layout),
       RECORD(EVT, breakpoints, ler_layout), RECORD(EVT, count_points, ler_layout), RECORD(EVT, run_target, ler_layout),
       RECORD(EVT, dtrace_entries, ler_layout), RECORD(EVT, datachk_entries, ler_layout),
       RECORD(EVT, dropped_units, umt_layout), RECORD(EVT, module_ids, list16_layout), SAME(EVT, hit_count),
       RECORD(EVT, dtrace_fired, dte_layout), RECORD(EVT, datachk_fired, dcs_layout), SAME(EVT, exit_code),
       SAME(EVT, exception_code),
       RECORD(EVT, notice_data, text_pair_list_layout), TEXT(EVT, notice_text),
       pointer_at(field_kind::fixed_block, offsetof(EVT, notice_block), nullptr, kReportBlockSize),
       RECORD(EVT, notice_exception, notice_exception_layout)},
      count_form::none, -1, {}, 0, 0, sizeof(EVT)};
  return layout;
}

const record_layout& pro_layout() {
  static const record_layout layout{
      {pointer_at(field_kind::sized_block, offsetof(PRO, data), nullptr, offsetof(PRO, length)), SAME(PRO, length),
       SAME(PRO, return_value)},
      count_form::none, -1, {}, 0, 0, sizeof(PRO)};
  return layout;
}

const record_layout& subcommand_layout() {
  static const record_layout layout{
      {TEXT(subcmd_block, text), SAME(subcmd_block, form), SAME(subcmd_block, count)},
      count_form::slot16,
      2,
      {SAME(subcmd_token, offset), SAME(subcmd_token, length)},
      ENTRIES(subcmd_block, tokens),
      0,
      true};
  return layout;
}

}  // namespace dbgrelay
