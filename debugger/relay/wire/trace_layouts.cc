#include "debugger/relay/wire/trace_layouts.h"

#include "debugger/engine/checks/data_traces/data_traces.h"
#include "debugger/relay/wire/attribute_layouts.h"
#include "debugger/relay/wire/engine_layouts.h"
#include "debugger/relay/wire/layout_fields.h"

namespace dbgrelay {

using debugengine::DTE;
using debugengine::dte_entry;

const record_layout& dte_layout() {
  static const record_layout layout{
      {SAME(DTE, count)},
      count_form::slot32,
      0,
      {SAME(dte_entry, id), SAME(dte_entry, state), SAME(dte_entry, thread),
       EMBED(dte_entry, program, name_record_layout), SAME(dte_entry, generation), RECORD(dte_entry, dnm, dnm_layout),
       RECORD(dte_entry, onm, onm_layout), RECORD(dte_entry, dat, dat_layout),
       item_data_at(offsetof(dte_entry, data), offsetof(dte_entry, dat))},
      ENTRIES(DTE, entries)};
  return layout;
}

}  // namespace dbgrelay
