#include "sort/collator/memory_plan.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "platform/os/settings/settings.h"
#include "sort/collator/engine_blocks.h"
#include "sort/collator/run_block.h"

namespace recordcollator {
namespace {

struct MinimumRow {
  uint32_t largest_slot;
  uint32_t memory;
};

constexpr MinimumRow kMinimumMemory[] = {
    {9204, 36864},   {10228, 40960}, {11252, 45056}, {13300, 49152},
    {14324, 53248},  {15348, 57344}, {17396, 61440}, {21492, 73728},
};

// Memory each held record costs beside its slot: its place in the sort
// index (16 bytes), and as much again for the index while it grows (the old
// array until the new one has it) or for the sort's merge buffer.
constexpr size_t kIndexBytes = 32;

std::optional<size_t> parse_size(const std::string& text) {
  size_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) return std::nullopt;
  std::string_view rest(end, text.data() + text.size() - end);
  int shift = rest.empty() ? 0 : rest == "K" || rest == "k" ? 10 : rest == "M" || rest == "m" ? 20
              : rest == "G" || rest == "g" ? 30 : -1;
  if (shift < 0 || value > (SIZE_MAX >> shift)) return std::nullopt;
  return value << shift;
}

}  // namespace

uint32_t minimum_memory(uint32_t slot) {
  for (const auto& row : kMinimumMemory) {
    if (slot <= row.largest_slot) return row.memory;
  }
  return kMinimumMemory[std::size(kMinimumMemory) - 1].memory;
}

size_t memory_budget(size_t floor) {
  size_t budget = kDefaultBudget;
  if (auto text = platform::os::environment_value("RANOX_MEMORY")) {
    if (auto value = parse_size(*text)) budget = *value;
  }
  return std::max(budget, floor);
}

SortPlan plan_sort(size_t budget, uint32_t slot) {
  budget = std::max<size_t>(budget, minimum_memory(slot));
  SortPlan plan{};
  plan.budget = budget;
  // Blocks of 1 KiB to 64 KiB: the least that holds one record, and about a
  // sixteenth of the budget, so that a merge reads from many runs at once.
  uint32_t least = (slot + kRunBlockHeaderBytes + 1023) / 1024 * 1024;
  uint32_t wanted = static_cast<uint32_t>(std::min<size_t>(budget / 16, 65536)) / 1024 * 1024;
  plan.block_size = std::max(least, std::max<uint32_t>(wanted, 1024));
  plan.records_per_block = records_per_block(plan.block_size, slot);
  // Transfers of up to 1 MiB while the budget allows 64 of them.
  plan.transfer_blocks =
      static_cast<uint32_t>(std::clamp<size_t>(budget / 64 / plan.block_size, 1, (size_t{1} << 20) / plan.block_size));
  size_t transfer_bytes = size_t{plan.transfer_blocks} * plan.block_size;
  // Beside the records: the engine itself and two record copies (the record
  // handed out, the caller's variable record), and the writer's buffer.
  plan.fixed_bytes = kContextBytes + size_t{2} * slot;
  size_t spent = plan.fixed_bytes + transfer_bytes;
  size_t for_records = budget > spent ? budget - spent : 0;
  plan.run_records = std::max<size_t>(2, for_records / (slot + kIndexBytes));
  // Merges read with the budget free of records: the final one with every
  // stream, a pass beside its writer.
  size_t for_streams = budget > plan.fixed_bytes ? budget - plan.fixed_bytes : 0;
  size_t stream = transfer_bytes + kStreamBytes;
  plan.final_order = static_cast<uint32_t>(std::clamp<size_t>(for_streams / stream, 2, 4096));
  plan.pass_order = static_cast<uint32_t>(
      std::clamp<size_t>(for_streams > transfer_bytes ? (for_streams - transfer_bytes) / stream : 0, 2, 4096));
  return plan;
}

}  // namespace recordcollator
