#include "debugger/relay/requests/utility_requests.h"

#include <cstddef>

#include "debugger/engine/operands/syntax/subcommand_block.h"
#include "debugger/relay/dbgrelay.h"
#include "debugger/relay/requests/request_frame.h"
#include "debugger/relay/requests/request_items.h"
#include "outside/dbgutility/dbgutility.h"

namespace dbgrelay {
namespace {

constexpr uint32_t kEntry1Unmapped = 42116;
constexpr uint32_t kEntry3Unmapped = 42118;

// The utility list in the FCI form: {32-bit value, text} entries.
const record_layout& utility_list_layout() {
  static const record_layout layout{
      {value_at(offsetof(dbgutility_list, count), 2, 2)},
      count_form::slot16,
      0,
      {value_at(offsetof(dbgutility_entry, value), 4, 4),
       pointer_at(field_kind::text, offsetof(dbgutility_entry, text))},
      offsetof(dbgutility_list, entries),
      sizeof(dbgutility_entry)};
  return layout;
}

}  // namespace

uint16_t serve_utility_entry1(uint32_t request, uint32_t reply, bool release) {
  return serve_request(request, reply, release, kEntry1Unmapped, [](wire_reader& in, wire_writer& out) {
    const char* text = read_text(in);
    const uint16_t value = in.slot16();
    const auto* list = static_cast<const dbgutility_list*>(unpack_optional(in, utility_list_layout()));
    auto* block = static_cast<debugengine::subcmd_block*>(unpack_optional(in, subcommand_layout()));
    uint16_t output = 0;
    const uint16_t result = UtilityEntry1(text, value, list, &output, block);
    out.slot16(kRelayCalled);
    out.slot16(result);
    if (result == 0) {
      out.slot16(output);
      // The block goes back as the library left it, without its text.
      if (block != nullptr) {
        block->text = nullptr;
        pack_record(out, subcommand_layout(), block);
      }
    }
    return uint16_t{0};
  });
}

uint16_t serve_utility_entry3(uint32_t request, uint32_t reply, bool release) {
  return serve_request(request, reply, release, kEntry3Unmapped, [](wire_reader& in, wire_writer& out) {
    const uint32_t result = UtilityEntry3(in.slot32());
    out.slot16(kRelayCalled);
    out.slot32(result);
    return uint16_t{0};
  });
}

}  // namespace dbgrelay
