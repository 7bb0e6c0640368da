// The engine's request routine: opening (the checks of the four blocks, the
// key descriptors, the memory), the dispatch of the other requests, and the
// close that follows the end of the output, a failure or a close request.
#include <new>

#include "sort/collator/engine_messages.h"
#include "sort/collator/key_kinds.h"
#include "sort/collator/sort_engine.h"

namespace recordcollator {
namespace {

int failed(SortIoBlock* io, uint16_t status, uint32_t detail = 0) {
  io->status = status;
  io->detail = detail;
  return -1;
}

// The first block that the engine refuses, or 0.
uint32_t refused_block(const SortIoBlock& io, const SortMasterBlock& master, const SortFileBlock& file,
                       const SortKeyBlock& keys) {
  bool merge = io.kind == kKindMerge;
  if (io.third >= 2 || (io.kind != kKindSort && !merge) ||
      (merge && (io.merge_inputs < 1 || io.merge_inputs > 16))) {
    return kIoBlock;
  }
  if (master.keep_order > 1 || master.messages >= 2 ||
      (!merge && (master.memory_given >= 2 || master.work_file_mode > 2))) {
    return kMasterBlock;
  }
  if (file.variable >= 2 || !character_mode(file.code_kind) || file.record_length < 1 ||
      file.record_length > kMaxEngineRecord) {
    return kFileBlock;
  }
  if (keys.count < 1 || keys.count > 64 || (keys.check_mode != 0 && keys.check_mode != 1 && keys.check_mode != 3)) {
    return kKeyBlock;
  }
  for (uint32_t i = 0; i < keys.count; ++i) {
    const SortKeyBlockEntry& key = keys.keys[i];
    const KeyKindInfo* info = info_of_kind(key.kind);
    if (info == nullptr || key.descending > 1 || !key_length_allowed(*info, key.length) ||
        uint32_t{key.offset} + key.length > file.record_length ||
        (key.kind == kKindCollated && key.collating_table == nullptr)) {
      return kKeyBlock;
    }
  }
  return 0;
}

std::vector<KeyDescriptor> key_descriptors(const SortKeyBlock& keys, uint8_t mode) {
  std::vector<KeyDescriptor> descriptors;
  for (uint32_t i = 0; i < keys.count; ++i) {
    const SortKeyBlockEntry& key = keys.keys[i];
    descriptors.push_back({key.kind, key.descending != 0, mode, key.offset, key.length, key.collating_table, key.mask});
  }
  return descriptors;
}

int open_engine(SortIoBlock* io, SortMasterBlock* master, SortFileBlock* file, SortKeyBlock* keys) {
  if (uint32_t block = refused_block(*io, *master, *file, *keys)) return failed(io, kStatusBadBlock, block);
  bool keep_order = master->keep_order == 0;
  uint32_t slot = slot_size(file->record_length, keep_order);
  if (slot > kMaxSlot) return failed(io, kStatusSlotTooLarge);
  bool merge = io->kind == kKindMerge;
  if (!merge && master->memory_given == 1) {
    for (uint32_t size : master->memory_sizes) {
      if (size < minimum_memory(slot)) return failed(io, kStatusBadBlock, kMasterBlock);
    }
  }
  std::vector<KeyDescriptor> descriptors = key_descriptors(*keys, *character_mode(file->code_kind));
  for (uint32_t i = 0; i < keys->count; ++i) keys->keys[i].mode = descriptors[i].mode;
  if (keep_order) {
    descriptors.push_back({kKindUnsignedLittleEndian, false, 0, slot - 4, 4, nullptr, 0});
  }
  size_t floor = !merge && master->memory_given == 1 ? master->memory_sizes[0] : 0;
  auto* engine = new (std::nothrow) SortEngine(io, file->record_length, keep_order,
                                               RecordComparer(std::move(descriptors), keep_order), slot,
                                               memory_budget(floor));
  if (engine == nullptr) return failed(io, kStatusNoMemory);
  if (merge && !engine->prepare_merge()) {
    delete engine;
    return failed(io, kStatusNoMemory);
  }
  io->open = 1;
  io->input_count = io->output_count = 0;
  master->context = engine;
  return 0;
}

// Closes the engine. After the output ended or a failure the counts are
// checked; a failure already reported is not followed by a second one.
int close_engine(SortIoBlock* io, SortMasterBlock* master, bool requested) {
  auto* engine = static_cast<SortEngine*>(master->context);
  bool healthy = io->status == kStatusOk || io->status == kStatusEnd;
  bool closed = engine->release();
  delete engine;
  io->open = 0;
  master->context = nullptr;
  if (!closed && healthy) {
    io->status = kStatusIoError;
    io->detail = 5;
    io->detail2 = kOpClose;
    return -1;
  }
  if (!requested && healthy && io->input_count != io->output_count) return failed(io, kStatusCountMismatch);
  return healthy ? 0 : -1;
}

int step_result(SortIoBlock* io, SortMasterBlock* master, SortEngine::Step step) {
  switch (step) {
    case SortEngine::Step::kOk: return 0;
    case SortEngine::Step::kEnd:
      io->status = kStatusEnd;
      return close_engine(io, master, false);
    case SortEngine::Step::kFailed: break;
  }
  close_engine(io, master, false);
  return -1;
}

int dispatch(SortIoBlock* io, SortMasterBlock* master, SortFileBlock* file, SortKeyBlock* keys) {
  auto* engine = static_cast<SortEngine*>(master->context);
  if (engine == nullptr || io->open == 0) {
    return io->request == kRequestOpen ? open_engine(io, master, file, keys) : failed(io, kStatusWrongState);
  }
  switch (io->request) {
    case kRequestNext: return step_result(io, master, engine->next());
    case kRequestEndOfInput:
      if (engine->is_merge()) return failed(io, kStatusBadBlock, kIoBlock);
      return step_result(io, master, engine->end_of_input());
    case kRequestClose: return close_engine(io, master, true);
    case kRequestOpen: return failed(io, kStatusWrongState);
    default: return failed(io, kStatusBadBlock, kIoBlock);
  }
}

}  // namespace

int engine_request(SortIoBlock* io, SortMasterBlock* master, SortFileBlock* file, SortKeyBlock* keys) {
  io->status = kStatusOk;
  io->detail = io->detail2 = io->detail3 = 0;
  int result;
  try {
    result = dispatch(io, master, file, keys);
  } catch (const std::bad_alloc&) {
    // Memory the engine's own containers could not get: the engine ends.
    io->status = kStatusNoMemory;
    if (master->context != nullptr) close_engine(io, master, false);
    result = -1;
  }
  if (result != 0 && master->messages == 1) show_failure(io->status, io->detail, io->detail2);
  return result;
}

}  // namespace recordcollator
