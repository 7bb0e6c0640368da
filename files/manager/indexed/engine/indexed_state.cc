// The indexed state of a file and of an OPEN, and the header blocks.
#include <new>

#include "files/manager/pool/buffer_pool.h"
#include "files/manager/library/cells.h"
#include "files/manager/requests/dispatch.h"
#include "files/manager/indexed/engine/indexed_engine.h"
#include "files/manager/requests/shared_files.h"

namespace filekeeper::indexed {
namespace {

// Write policy bits: 0 data blocks, 1 index blocks written at once.
constexpr uint32_t kPolicyDataAtOnce = 0x1;
constexpr uint32_t kPolicyIndexAtOnce = 0x2;
constexpr uint32_t kGiveBackKeep = 0;   // left in the pool marked changed
constexpr uint32_t kGiveBackWrite = 2;  // written now and kept

}  // namespace

FmResultCode attach_indexed_state() {
  CurrentFile& current = current_file();
  // Read before make_cell_object fills the pointer; afterwards a first attach would look like a
  // later one, and compressions already set would be cleared.
  bool fresh = current.file->indexed_header == nullptr;
  if (make_cell_object<IndexedFileState>(current.file->indexed_header, kOwnerSharedFile) != kFmOk) {
    return kFmNoMemoryForOpen;
  }
  if (fresh) {
    // An in-memory header not filled yet: creation takes the process
    // defaults for the compressions it finds 0.
    file_state().header.record_compression = 0;
    file_state().header.key_compression = 0;
  }
  if (current.open == nullptr) return kFmOk;
  return make_cell_object<IndexedOpenState>(current.open->organization_data, kOwnerOpen);
}

// Follows the current file and dereferences unchecked, so attach_indexed_state must have succeeded
// for that file first.
IndexedFileState& file_state() { return *static_cast<IndexedFileState*>(current_file().file->indexed_header); }
IndexedOpenState& open_state() { return *static_cast<IndexedOpenState*>(current_file().open->organization_data); }

// Ends the object's life only; its storage is not released here.
void destroy_indexed_file_state(void* state) { static_cast<IndexedFileState*>(state)->~IndexedFileState(); }
void destroy_indexed_open_state(void* state) { static_cast<IndexedOpenState*>(state)->~IndexedOpenState(); }

// Groups consecutive descriptors into keys: an entry with kSegmentMoreFollow leaves the key open,
// the next one without it closes it. With three entries and only entry 0 flagged, key 0 gets
// segments 0 and 1, key 1 gets segment 2. Rebuilding the vector invalidates the key pointer that
// select_key stored, so a key must be selected again.
void prepare_keys() {
  IndexedFileState& state = file_state();
  state.keys.clear();
  state.duplicate_keys = 0;
  KeyDefinition key;
  for (uint32_t i = 0; i < state.descriptors.size(); ++i) {
    const vxkf::KeyDescriptorEntry& entry = state.descriptors[i];
    key.segments.push_back({entry.offset, entry.length, (entry.flags & vxkf::kSegmentSwapPairs) != 0});
    key.length += entry.length;
    if (entry.flags & vxkf::kSegmentMoreFollow) continue;
    // The closing segment's entry stands for the whole key, and its duplicates flag alone counts.
    key.descriptor = i;
    key.duplicates = (entry.flags & vxkf::kSegmentDuplicates) != 0;
    if (key.duplicates) key.duplicate_ordinal = state.duplicate_keys++;
    state.keys.push_back(std::move(key));
    key = KeyDefinition{};
  }
  uint64_t block = state.header.block_length;
  // Whole blocks only, as the division rounds down: a block of 4096 gives 493446 blocks,
  // 2021154816 bytes.
  state.largest_size = block == 0 ? 0 : block * (2147478525ull / (block + 256));
}

// The shift brings flag bits 3 and 4 down to policy bits 0 and 1.
uint32_t write_policy() { return (file_state().header.flags & vxkf::kFlagWritePolicyMask) >> 3; }
uint32_t data_write_mode() { return (write_policy() & kPolicyDataAtOnce) ? kGiveBackWrite : kGiveBackKeep; }
uint32_t index_write_mode() { return (write_policy() & kPolicyIndexAtOnce) ? kGiveBackWrite : kGiveBackKeep; }

FmResultCode write_header() {
  IndexedFileState& state = file_state();
  std::vector<Block> blocks = vxkf::encode_header(state.header, state.descriptors);
  for (uint32_t i = 0; i < blocks.size(); ++i) {
    uint8_t* data = nullptr;
    if (FmResultCode code = new_block(i, data); code != kFmOk) return code;
    std::copy(blocks[i].begin(), blocks[i].end(), data);
    if (FmResultCode code = give_back_modified(data, index_write_mode()); code != kFmOk) return code;
  }
  // Reached only once all blocks were given back; an early return leaves the flag as it was.
  state.header_changed = false;
  return kFmOk;
}

}  // namespace filekeeper::indexed
