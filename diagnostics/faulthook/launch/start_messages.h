// Reports a failed tool start through the runtime's message callback
// (inserts in UTF-8): 771 for a refused setting, 772 for the service and
// system failures, 773 when the tool never signalled, 774-776 for the
// remote start. Results 0 and 6 issue nothing.
#pragma once

#include "diagnostics/faulthook/launch/start_result.h"
#include "diagnostics/faulthook/tools/tool_entry.h"

namespace faulthook {

using MessageCallback = int32_t (*)(uint32_t number, int32_t form, int32_t count, ...);

void report_start_result(MessageCallback callback, EntryUse use, StartResult result, const ToolEntry& entry,
                         const Detail& detail);

// Message 771 naming the option whose value could not be used.
void report_invalid_setting(MessageCallback callback, const char* option);

}  // namespace faulthook
