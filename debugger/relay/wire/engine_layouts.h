// The wire layouts of the engine's records: one per structure, named by
// it. `list16_layout` serves CCD, CID, LID, TID and STC; `name_list_layout`
// RCN and NME.
#pragma once

#include "debugger/relay/wire/record_layouts.h"

namespace dbgrelay {

const record_layout& name_record_layout();  // program name record, 12 bytes
const record_layout& spo_layout();          // 40 bytes
const record_layout& err_layout();
const record_layout& list16_layout();
const record_layout& tlt_layout();
const record_layout& dcs_layout();          // DCS and DCE, entries of 8 bytes
const record_layout& dts_layout();          // entries of 12 bytes
const record_layout& dsc_layout();          // chained, 28 + 8 per position pair
const record_layout& dsc_positions_layout();  // a DSC text list, entries of 16 bytes
const record_layout& fts_layout();          // 2 bytes
const record_layout& tha_layout();
const record_layout& lap_layout();
const record_layout& rpo_layout();          // 88 bytes
const record_layout& thread_list_layout();  // entries of 112 bytes
const record_layout& btu_layout();
const record_layout& ftr_layout();
const record_layout& ler_layout();
const record_layout& umt_layout();
const record_layout& cls_layout();
const record_layout& cds_layout();
const record_layout& pst_layout();
const record_layout& irt_layout();
const record_layout& mlt_layout();
const record_layout& fci_layout();
const record_layout& name_list_layout();
const record_layout& stu_layout();
const record_layout& rep_layout();
const record_layout& text_pair_list_layout();
const record_layout& notice_exception_layout();
const record_layout& evt_layout();          // 72 bytes
const record_layout& pro_layout();          // 12 bytes, its data as a block
const record_layout& subcommand_layout();   // the subcommand block

}  // namespace dbgrelay
