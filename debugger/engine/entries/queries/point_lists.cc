// DBQ_GPNT: the breakpoints and count points of a unit, or of every unit
// of a load module, as the front end lists them.
#include "debugger/engine/points/breakpoints/point_setting.h"
#include "debugger/engine/entries/queries/program_names.h"
#include "debugger/engine/entries/queries/unit_query.h"

namespace debugengine {
namespace {

constexpr uint16_t kAskBreakpoints = 0x8000;
constexpr uint16_t kAskCountPoints = 0x4000;
constexpr uint16_t kTraceBtu = 0x0016;

// The unit's block of the family at the head of the chain: the last unit
// comes first.
void put_first(const point_family& family, const load_module* module, prg_node* root, uint32_t thread, BTU** chain) {
  BTU* block = pnt_unit_btu(family, module, root, thread, false);
  if (block == nullptr) return;
  block->next = *chain;
  *chain = block;
}

}  // namespace

DEBUGENGINE_EXPORT int16_t DBQ_GPNT(dbq_session* handle, ERR** err, uint32_t module_id, uint32_t unit_id,
                                    uint32_t thread, uint32_t kind_slot, BTU** breakpoints, BTU** count_points) {
  const auto kind = static_cast<uint16_t>(kind_slot);
  return run_unit_query(
      kQueryPoints, handle, err, breakpoints != nullptr && count_points != nullptr, module_id, unit_id,
      [&](load_module* module, prg_node* root) -> int16_t {
        *breakpoints = *count_points = nullptr;
        const uint32_t asked = qry_thread(thread);
        const auto list = [&](prg_node* unit) {
          if ((kind & kAskBreakpoints) != 0) put_first(kBreakpoints, module, unit, asked, breakpoints);
          if ((kind & kAskCountPoints) != 0) put_first(kCountPoints, module, unit, asked, count_points);
        };
        if (root != nullptr) {
          list(root);
        } else {
          for (auto* unit = static_cast<prg_node*>(module->first_unit); unit != nullptr; unit = unit->next) list(unit);
        }
        return 0;
      },
      [&](entry_trace& trace) {
        trace.value(kTraceBtu, *breakpoints, "BTU");
        trace.value(kTraceBtu, *count_points, "BTU");
      },
      [&](entry_trace& trace) {
        trace.value(kTraceNumber, &thread, "ThreadID");
        trace.value(kTraceWord, &kind, "InformationKind");
      },
      true);
}

}  // namespace debugengine
