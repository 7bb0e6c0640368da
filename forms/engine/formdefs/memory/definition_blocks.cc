// The memory blocks of a definition context. Input blocks stand at indexes
// 1 to 9 of the caller's block array, output block n at 9 + n; a block's
// free bytes are always at its end, so placing a section takes them from
// the front of the free room. Blocks that a failure leaves allocated stay
// counted, and the next fcmfree of their side gives them back. No block is
// ever taken beyond the input range or the caller's array.
#include <atomic>
#include <cstring>

#include "forms/engine/formdefs/format/form_format.h"

namespace formdefs {

namespace {

constexpr int32_t kInputSide = 0;
constexpr uint32_t kInputBlockLimit = 0x1FFFF;  // input blocks hold at most this
constexpr uint32_t kHeaderBlockSize = 1024;

}  // namespace

namespace {
std::atomic<MessageHook> message_hook{nullptr};
}  // namespace

MessageHook set_message_hook(MessageHook hook) { return message_hook.exchange(hook); }

void record_error(FormDefError* error, int32_t code) {
  if (error == nullptr) return;
  error->last_result = code;
  // The message hook of this system shows nothing and answers 0.
  if (error->quiet != 0) return;
  const MessageHook hook = message_hook.load();
  error->reply = hook == nullptr ? 0 : hook(code, error->owner);
}

uint16_t block_capacity(const FormDefContext* context) {
  return context->block_capacity == 0 ? kDefaultBlockCapacity : context->block_capacity;
}

int32_t fcallocblock(MemBlock* block) {
  void* handle = nullptr;
  void* memory = fralloc(block->size, &handle);
  if (memory == nullptr) return kNoMemory;
  block->pointer = static_cast<uint8_t*>(memory);
  block->handle = handle;
  block->free_bytes = block->size;
  return 0;
}

// A block carved from the output reservation has no handle of its own and
// goes back with the reservation.
void fcfreeblock(MemBlock* block) {
  if (block->handle != nullptr) frfree(block->pointer, block->handle);
  *block = MemBlock{};
}

int32_t fcplacesection(FormDefContext* context, int32_t side, int32_t section) {
  if (section < 0 || section >= kSectionCount) return kInvalidRequest;
  bool input = side == kInputSide;
  SectionEntry& entry = context->entries[(input ? 0 : kOutputEntryBase) + section];
  int first = input ? kFirstInputBlock : kOutputBlockBase + 1;
  int last = input ? context->input_blocks : kOutputBlockBase + context->output_blocks;
  for (int n = first; n <= last && n < block_capacity(context); ++n) {
    MemBlock& block = context->blocks[n];
    if (block.pointer == nullptr || block.free_bytes < entry.length) continue;
    entry.data = block.pointer + (block.size - block.free_bytes);
    entry.block = static_cast<uint16_t>(n);
    block.free_bytes -= entry.length;
    return 0;
  }
  return kNoMemory;
}

namespace {

// One slice of the output reservation more than the array has output
// blocks: the header block of a read is held apart while the sections'
// blocks are carved after it.
uint32_t reservation_size(const FormDefContext* context) {
  return (block_capacity(context) - kOutputBlockBase) * kOutputBlockSize;
}

bool carve_output_block(FormDefContext* context, MemBlock* block) {
  MemBlock& reservation = context->output_reservation;
  if (reservation.pointer == nullptr) {
    reservation.size = reservation_size(context);
    if (fcallocblock(&reservation) != 0) {
      reservation = MemBlock{};
      return false;
    }
  }
  if (reservation.free_bytes < kOutputBlockSize) return false;
  block->pointer = reservation.pointer + (reservation.size - reservation.free_bytes);
  block->handle = nullptr;  // carved: freed with the reservation
  block->size = kOutputBlockSize;
  block->free_bytes = kOutputBlockSize;
  reservation.free_bytes -= kOutputBlockSize;
  return true;
}

}  // namespace

int32_t fcnewoutblock(FormDefContext* context, FormDefError* error) {
  int index = kOutputBlockBase + context->output_blocks + 1;
  if (index >= block_capacity(context)) {
    record_error(error, kNoMemory);
    return kNoMemory;
  }
  context->output_blocks++;
  MemBlock& block = context->blocks[index];
  block = MemBlock{};
  if (!carve_output_block(context, &block)) {
    record_error(error, kNoMemory);
    return kNoMemory;
  }
  return 0;
}

namespace {

// Input block `count` of `size` bytes, within the nine input blocks.
int32_t add_input_block(FormDefContext* context, FormDefError* error, uint32_t size) {
  int index = context->input_blocks;
  if (index > kLastInputBlock || index >= block_capacity(context)) {
    context->input_blocks--;
    record_error(error, kNoMemory);
    return kNoMemory;
  }
  MemBlock& block = context->blocks[index];
  block = MemBlock{};
  block.size = size;
  if (fcallocblock(&block) != 0) {
    record_error(error, kNoMemory);
    return kNoMemory;
  }
  return 0;
}

}  // namespace

// Header phase: one block of 1024 bytes for input entry 0. Section phase:
// the lengths come from the converted header; consecutive sections share a
// block as long as their sum stays within 131071 bytes.
// The overflow entry continues the section before it in the file: the
// section of 65534 bytes it follows, or the header when none is that long.
int overflow_owner(const FormDefContext* context, int overflow) {
  if (context->entries[overflow].length == 0) return -1;
  for (int j = 1; j < kSectionCount; ++j) {
    if (j != overflow && context->entries[j].length == kLongestSectionEntry) return j;
  }
  return 0;
}

int fcreadorder(const FormDefContext* context, int* order) {
  const SectionEntry& header = context->entries[kOutputEntryBase];
  const int variant = header.data != nullptr && header.length > kHeaderDirectoryFlags
                          ? (header.data[kHeaderDirectoryFlags] >> 6) & 1 : 0;
  const int overflow = kFillerSection + variant;
  const int owner = overflow_owner(context, overflow);
  int count = 0;
  if (owner == 0) order[count++] = overflow;
  for (int j = 1; j < kSectionCount; ++j) {
    if (j == overflow && owner >= 0) continue;
    order[count++] = j;
    if (j == owner) order[count++] = overflow;
  }
  return count;
}

int32_t fcallocinput(FormDefContext* context, FormDefError* error, int32_t phase, uint8_t keep_big_endian) {
  if (phase == kHeaderPhase) {
    context->input_blocks = 1;
    context->entries[0].length = kHeaderBlockSize;
    return add_input_block(context, error, kHeaderBlockSize);
  }
  if (int32_t code = fcseclengths(context, keep_big_endian); code != 0) {
    record_error(error, code);
    return code;
  }
  context->input_blocks = 1;
  uint32_t sum = 0;
  int order[kSectionCount] = {};
  const int count = fcreadorder(context, order);
  for (int n = 0; n < count; ++n) {
    uint32_t length = context->entries[order[n]].length;
    if (sum + length > kInputBlockLimit) {
      if (int32_t code = add_input_block(context, error, sum); code != 0) return code;
      context->input_blocks++;
      sum = length;
    } else {
      sum += length;
    }
  }
  if (sum == 0) {
    context->input_blocks--;
    return 0;
  }
  return add_input_block(context, error, sum);
}

}  // namespace formdefs

namespace {

void clear_entries(SectionEntry* first) {
  std::memset(static_cast<void*>(first), 0, sizeof(SectionEntry) * kSectionCount);
}

}  // namespace

FORMDEFS_API int32_t fcmfree(FormDefContext* context, FormDefError*, int32_t side) {
  using namespace formdefs;
  if (context == nullptr || side < 0 || side > 2) return 0;
  if (context->mode == 2) context->mode = 1;
  bool clear = context->mode == 0 || (context->mode == 1 && context->free_kind == 1);
  uint16_t capacity = block_capacity(context);
  if (side == 1 || side == 2) {
    for (int n = kOutputBlockBase + 1; n <= kOutputBlockBase + context->output_blocks && n < capacity; ++n)
      fcfreeblock(&context->blocks[n]);
    fcfreeblock(&context->output_reservation);
    if (clear) clear_entries(context->entries + kOutputEntryBase);
    context->output_blocks = 0;
    if (side == 1) return 0;
  }
  for (int n = kFirstInputBlock; n <= context->input_blocks && n <= kLastInputBlock && n < capacity; ++n)
    fcfreeblock(&context->blocks[n]);
  if (clear) clear_entries(context->entries);
  context->input_blocks = 0;
  return 0;
}
