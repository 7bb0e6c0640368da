// The call entry: the position block names the open file (a mark, the
// file's slot and the slot's generation, so that a stale or foreign block
// answers "file not open"); each operation goes to the file's BtrieveFile.
// All calls are serialized by one mutex.
#include "outside/wbtrv32/wbtrv32.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "outside/isamcore/database_file.h"
#include "outside/wbtrv32/btrieve_file.h"

namespace {

using wbtrv32::BtrieveFile;

// Turns one flat call into work on an open file. Open stores a new BtrieveFile in a slot through
// attach, later calls find it again through file_of, and Close empties the slot through detach.
// The helpers and call() use the slots without locking, so they may run only while an exported
// entry holds the mutex.
constexpr char kMark[4] = {'C', 'B', 'T', 'R'};

// A slot without a file is free. The generation rises at each opening and closing: the first open
// gives 1, its close 2, the next open 3, so a kept copy of the first block no longer matches.
struct Slot {
  std::unique_ptr<BtrieveFile> file;
  uint32_t generation = 0;
};

std::mutex library_mutex;
// Callers' blocks hold indexes into this vector, so entries are emptied and reused but not erased
// or moved.
std::vector<Slot> slots;

// Takes the first 12 bytes of the caller's block and is copied in and out with memcpy, as that
// buffer need not be aligned.
struct PositionBlock {
  char mark[4];
  int32_t slot;
  uint32_t generation;
};

BtrieveFile* file_of(const void* position_block) {
  PositionBlock block;
  std::memcpy(&block, position_block, sizeof block);
  // Both bounds are tested before the slot is indexed, since the block's bytes may be anything.
  if (std::memcmp(block.mark, kMark, sizeof kMark) != 0 || block.slot < 0 ||
      static_cast<size_t>(block.slot) >= slots.size() || slots[block.slot].generation != block.generation) {
    return nullptr;
  }
  return slots[block.slot].file.get();
}

void attach(void* position_block, std::unique_ptr<BtrieveFile> file) {
  size_t slot = 0;
  while (slot < slots.size() && slots[slot].file) ++slot;
  if (slot == slots.size()) slots.emplace_back();
  slots[slot].file = std::move(file);
  PositionBlock block{{}, static_cast<int32_t>(slot), ++slots[slot].generation};
  std::memcpy(block.mark, kMark, sizeof kMark);
  std::memset(position_block, 0, kBtrPositionBlockSize);
  std::memcpy(position_block, &block, sizeof block);
}

// Uses the slot number unchecked, so file_of must have accepted the block first. Clearing the mark
// makes a second Close answer status 3.
void detach(void* position_block) {
  PositionBlock block;
  std::memcpy(&block, position_block, sizeof block);
  slots[block.slot].file.reset();
  ++slots[block.slot].generation;
  std::memset(position_block, 0, sizeof block);
}

// The file name in a key buffer: NUL-terminated within the longest name.
bool file_name(const void* key_buffer, const char** name) {
  if (key_buffer == nullptr) return false;
  *name = static_cast<const char*>(key_buffer);
  // Looks at one byte more than the longest name: a name of exactly that length passes, and an
  // unterminated buffer is not read further.
  return strnlen(*name, isamcore::kLongestFileName + 1) <= isamcore::kLongestFileName;
}

int32_t call(int32_t operation, void* position_block, void* data_buffer, uint32_t* data_length, void* key_buffer,
             int8_t key_number) {
  if (position_block == nullptr) return kBtrFileNotOpen;
  // 212 splits into bias 200 and operation 12, Get First. Outside 100 to 499 nothing is split off,
  // so 512 stays whole and ends as an invalid operation.
  int32_t bias = operation >= 100 && operation < 500 ? operation / 100 * 100 : 0;
  int32_t code = operation - bias;
  uint32_t no_length = 0;
  uint32_t* length = data_length != nullptr ? data_length : &no_length;
  auto* data = static_cast<char*>(data_buffer);
  auto* key = static_cast<char*>(key_buffer);
  const char* name;
  switch (code) {
    case kBtrOpen: {
      if (!file_name(key_buffer, &name)) return kBtrInvalidFileName;
      std::unique_ptr<BtrieveFile> file;
      int32_t status = BtrieveFile::open(name, key_number, &file);
      // A failed open leaves the caller's block as it was.
      if (status == kBtrOk) attach(position_block, std::move(file));
      return status;
    }
    case kBtrCreate:
      if (!file_name(key_buffer, &name)) return kBtrInvalidFileName;
      return BtrieveFile::create(name, static_cast<const uint8_t*>(data_buffer), *length);
    default: break;
  }
  BtrieveFile* file = file_of(position_block);
  if (file == nullptr) return kBtrFileNotOpen;
  if (code != kBtrClose) file->begin_call();
  switch (code) {
    case kBtrClose: detach(position_block); return kBtrOk;
    case kBtrInsert: return file->insert(data, *length, key, key_number);
    case kBtrUpdate: return file->update(data, *length, key, key_number);
    case kBtrDelete: return file->remove();
    case kBtrGetEqual:
    case kBtrGetNext:
    case kBtrGetPrevious:
    case kBtrGetGreater:
    case kBtrGetGreaterOrEqual:
    case kBtrGetLess:
    case kBtrGetLessOrEqual:
    case kBtrGetFirst:
    case kBtrGetLast: return file->get(code, bias, data, length, key, key_number);
    case kBtrStepNext: return file->step_next(bias, data, length);
    case kBtrStat: return file->stat(data, length, key);
    case kBtrUnlock: return file->unlock(key_number);
    default: return kBtrInvalidOperation;
  }
}

}  // namespace

WBTRV32_API int32_t btrieve_call(int32_t operation, void* position_block, void* data_buffer, uint32_t* data_length,
                                 void* key_buffer, uint8_t, int8_t key_number) {
  std::lock_guard guard(library_mutex);
  return call(operation, position_block, data_buffer, data_length, key_buffer, key_number);
}

WBTRV32_API int32_t btrieve_call_with_client(int32_t operation, void* position_block, void* data_buffer,
                                             uint32_t* data_length, void* key_buffer, uint8_t key_length,
                                             int8_t key_number, void*) {
  // The lock is left to btrieve_call, because taking this non-recursive mutex twice in one thread
  // would deadlock.
  return btrieve_call(operation, position_block, data_buffer, data_length, key_buffer, key_length, key_number);
}

WBTRV32_API int32_t btrieve_stop() {
  std::lock_guard guard(library_mutex);
  // The slots stay, with their generations raised. Were the vector emptied, counting would restart
  // and an old block with generation 1 could match the next file opened.
  for (Slot& slot : slots) {
    slot.file.reset();
    ++slot.generation;
  }
  return kBtrOk;
}
