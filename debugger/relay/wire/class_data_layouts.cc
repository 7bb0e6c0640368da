#include "debugger/relay/wire/class_data_layouts.h"

#include "debugger/engine/debugengine.h"
#include "debugger/relay/wire/attribute_layouts.h"
#include "debugger/relay/wire/layout_fields.h"

namespace dbgrelay {

using debugengine::CDL;
using debugengine::cdl_entry;

const record_layout& cdl_layout() {
  static const record_layout layout{
      {SAME(CDL, count)},
      count_form::slot16,
      0,
      {SAME(cdl_entry, section), SAME(cdl_entry, name_only), RECORD(cdl_entry, names, dnm_layout),
       RECORD(cdl_entry, classes, onm_layout), RECORD(cdl_entry, data, dat_layout), SAME(cdl_entry, status)},
      ENTRIES(CDL, entries)};
  return layout;
}

}  // namespace dbgrelay
