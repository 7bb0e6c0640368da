// The tree verifier: checks that an indexed file is sound, block by block
// and key by key. Used by tests and by recovery to tell a healthy file from
// a damaged one.
#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>

#include "files/manager/pool/buffer_pool.h"
#include "files/manager/indexed/engine/indexed_engine.h"

namespace filekeeper::indexed {
namespace {

struct StoredRecord {
  std::vector<uint8_t> bytes;  // expanded, in the file's code set
  std::vector<uint32_t> serials;
};

class Verifier {
 public:
  VerifyReport run() {
    IndexedFileState& state = file_state();
    const vxkf::IndexedFileHeader& header = state.header;
    uint32_t count = header.block_count;
    owner_.assign(count, 0);
    uint32_t header_blocks =
        vxkf::header_block_count(static_cast<uint32_t>(state.descriptors.size()), header.block_length);
    for (uint32_t i = 0; i < header_blocks && i < count; ++i) owner_[i] = 'h';
    if (!scan_blocks(header_blocks)) return report_;
    check_free_blocks();
    check_free_space_chain();
    if (report_.records != header.record_count) fail("records in data blocks", report_.records, header.record_count);
    for (uint32_t k = 0; select_key(k) && report_.problem.empty(); ++k) check_key();
    for (uint32_t i = 0; i < count && report_.problem.empty(); ++i) {
      if (owner_[i] == 0) fail("block belongs to nothing", i, 0);
    }
    return report_;
  }

 private:
  void fail(const std::string& what, uint64_t found, uint64_t expected) {
    if (!report_.problem.empty()) return;
    std::ostringstream text;
    text << what << ": " << found << " (expected " << expected << ")";
    report_.problem = text.str();
    if (report_.result == kFmOk) report_.result = kBadPathBlock;
  }
  void fail_code(const std::string& what, FmResultCode code, uint64_t where) {
    if (!report_.problem.empty()) return;
    fail(what, where, where);
    report_.result = code;
  }

  bool read(uint32_t number, Block& block) {
    uint8_t* data = nullptr;
    if (FmResultCode code = read_block(number, data); code != kFmOk) {
      fail_code("block cannot be read", code, number);
      return false;
    }
    block.assign(data, data + file_state().header.block_length);
    give_back(data);
    return true;
  }

  bool scan_blocks(uint32_t first) {
    const vxkf::IndexedFileHeader& header = file_state().header;
    Block block;
    for (uint32_t i = first; i < header.block_count; ++i) {
      if (!read(i, block)) return false;
      switch (vxkf::block_type(block)) {
        case vxkf::kCodeSetBlock:
        case vxkf::kCollatingBlock:
          owner_[i] = 't';
          break;
        case vxkf::kIndexBlockType:
          break;
        case vxkf::kFreeBlockType:
          ++free_blocks_;
          break;
        case vxkf::kDataBlockType:
        case vxkf::kDataBlockOnChain:
          if (!scan_data(i, block)) return false;
          break;
        default:
          fail("block of unknown type", i, 0);
          return false;
      }
    }
    return true;
  }

  bool scan_data(uint32_t number, const Block& block) {
    IndexedFileState& state = file_state();
    vxkf::DataBlock data;
    if (FmResultCode code = vxkf::decode_data_block(block, state.duplicate_keys, data); code != kFmOk) {
      fail_code("data block", code, number);
      return false;
    }
    owner_[number] = 'd';
    if (data.on_free_chain) ++chain_blocks_;
    uint32_t previous = 0;
    for (const vxkf::DataEntry& entry : data.entries) {
      if (entry.slot <= previous) {
        fail_code("slots out of order in block", kSlotsOutOfOrder, number);
        return false;
      }
      previous = entry.slot;
      StoredRecord record;
      record.serials = entry.serials;
      record.bytes.resize(state.header.max_record);
      uint32_t length = 0;
      if (FmResultCode code = read_record_bytes(entry, record.bytes, length); code != kFmOk) {
        fail_code("record cannot be read in block", code, number);
        return false;
      }
      record.bytes.resize(length);
      records_[vxkf::record_lock_number(number, entry.slot)] = std::move(record);
      ++report_.records;
    }
    return true;
  }

  void check_free_blocks() {
    const vxkf::IndexedFileHeader& header = file_state().header;
    uint32_t walked = 0;
    Block block;
    for (uint32_t number = header.free_block_head; number != 0 && report_.problem.empty(); ++walked) {
      if (number >= owner_.size() || owner_[number] != 0 || walked > header.block_count) {
        fail("free-block chain leaves the file or loops at", number, 0);
        return;
      }
      owner_[number] = 'f';
      uint32_t next = 0;
      if (!read(number, block)) return;
      if (vxkf::decode_free_block(block, next) != kFmOk) fail_code("free-block chain meets a used block", vxkf::kBadFreeBlock, number);
      number = next;
    }
    if (walked != header.free_block_count) fail("blocks on the free-block chain", walked, header.free_block_count);
    if (walked != free_blocks_) fail("free blocks off the chain", free_blocks_, walked);
  }

  void check_free_space_chain() {
    const vxkf::IndexedFileHeader& header = file_state().header;
    uint32_t walked = 0;
    Block block;
    for (uint32_t number = header.data_free_head; number != 0 && report_.problem.empty(); ++walked) {
      if (number >= owner_.size() || owner_[number] != 'd' || walked > header.block_count) {
        fail("free-space chain meets a block that is not data at", number, 0);
        return;
      }
      owner_[number] = 'D';
      if (!read(number, block)) return;
      vxkf::DataBlock data;
      if (vxkf::decode_data_block(block, file_state().duplicate_keys, data) != kFmOk || !data.on_free_chain) {
        fail_code("free-space chain meets a block not marked for it", kChainBlockNotData, number);
        return;
      }
      number = data.next;
    }
    if (walked != chain_blocks_) fail("data blocks marked for the free-space chain", chain_blocks_, walked);
  }

  // Order of two entries of the current key: key bytes, then the serial.
  static int order(const IndexEntry& a, const IndexEntry& b) {
    if (int c = std::memcmp(a.key.data(), b.key.data(), a.key.size()); c != 0) return c;
    if (!current_key().layout.duplicates || a.serial == b.serial) return 0;
    return a.serial < b.serial ? -1 : 1;
  }

  void check_key() {
    const vxkf::KeyDescriptorEntry& descriptor = key_descriptor();
    uint32_t key = current_key().number;
    std::vector<uint32_t> level_blocks{descriptor.root};
    uint32_t leaf_entries = 0;
    if (descriptor.height == 0 || descriptor.height > kMaxLevels) {
      fail("height of key", descriptor.height, 1);
      return;
    }
    for (int level = descriptor.height - 1; level >= 0 && report_.problem.empty(); --level) {
      std::vector<uint32_t> below;
      const IndexEntry* previous = nullptr;
      IndexBlock previous_block;
      for (size_t i = 0; i < level_blocks.size() && report_.problem.empty(); ++i) {
        uint32_t number = level_blocks[i];
        if (number >= owner_.size() || owner_[number] != 0) {
          fail("index block used twice or outside the file", number, key);
          return;
        }
        owner_[number] = 'i';
        IndexBlock block;
        if (FmResultCode code = load_index(number, static_cast<uint8_t>(level), block); code != kFmOk) {
          fail_code("index block of the wrong key, level or form", code, number);
          return;
        }
        uint32_t expected_next = i + 1 < level_blocks.size() ? level_blocks[i + 1] : 0;
        if (block.next != expected_next) fail("right link of block " + std::to_string(number), block.next, expected_next);
        if (block.entries.empty() && (level > 0 || level_blocks.size() > 1)) fail("empty index block", number, 0);
        for (const IndexEntry& entry : block.entries) {
          if (previous != nullptr && order(*previous, entry) >= 0) fail("keys out of order in block", number, key);
          previous = &entry;
          if (level == 0) check_leaf_entry(entry);
          else below.push_back(entry.block);
        }
        if (level > 0) check_separators(block);
        if (level == 0) leaf_entries += static_cast<uint32_t>(block.entries.size());
        previous_block = std::move(block);
        previous = previous_block.entries.empty() ? nullptr : &previous_block.entries.back();
      }
      level_blocks = std::move(below);
    }
    report_.leaf_entries.push_back(leaf_entries);
    if (leaf_entries != report_.records) fail("leaf entries of key " + std::to_string(key), leaf_entries, report_.records);
  }

  // Every entry above the leaves carries its child's high key; a rightmost
  // child is entered with all 0xFF bytes.
  void check_separators(const IndexBlock& block) {
    for (const IndexEntry& entry : block.entries) {
      IndexBlock child;
      if (load_index(entry.block, static_cast<uint8_t>(block.level - 1), child) != kFmOk) return;  // reported below
      IndexEntry expected = entry;
      if (child.next == 0) {
        expected.key.assign(current_key().layout.key_length, 0xFF);
        expected.serial = kSerialHigh;
      } else if (!child.entries.empty()) {
        expected.key = child.entries.back().key;
        expected.serial = child.entries.back().serial;
      }
      if (order(expected, entry) != 0) fail("separator differs from the high key of block", entry.block, 0);
    }
  }

  void check_leaf_entry(const IndexEntry& entry) {
    auto found = records_.find(vxkf::record_lock_number(entry.block, entry.slot));
    if (found == records_.end()) {
      fail("leaf entry names no record: block", entry.block, entry.slot);
      return;
    }
    std::vector<uint8_t> key;
    extract_key(found->second.bytes, key);
    if (key != entry.key) fail("leaf key differs from its record's key: block", entry.block, entry.slot);
    const KeyDefinition& definition = *current_key().key;
    if (definition.duplicates && found->second.serials[definition.duplicate_ordinal] != entry.serial) {
      fail("leaf serial differs from its record's serial", entry.serial,
           found->second.serials[definition.duplicate_ordinal]);
    }
  }

  VerifyReport report_;
  std::vector<char> owner_;
  std::map<uint32_t, StoredRecord> records_;
  uint32_t free_blocks_ = 0, chain_blocks_ = 0;
};

}  // namespace

VerifyReport verify_file() { return Verifier().run(); }

}  // namespace filekeeper::indexed
