// A small indexed file for tests of the engine: created on disk through the
// engine's own pieces (header, code set and collating blocks, one empty leaf
// root per key), with helpers that play WRITE, DELETE and a READ NEXT scan
// the way the indexed organization will.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "files/manager/pool/buffer_pool.h"
#include "files/manager/library/cells.h"
#include "files/manager/indexed/operations/indexed_attributes.h"
#include "files/manager/requests/shared_files.h"
#include "files/manager/tests/os_test_support.h"

namespace filekeeper::indexed {

// Tests derive from one fixture whose helpers all work on the engine's shared current state: the
// file in current_file(), its file_state() and the key last chosen by select_key(). A test calls
// create() first, which goes through open_os() to make the file current; write(), find(), erase()
// and scan() then need no handle. reopen() closes that file and builds the state again from disk,
// so what a test reads afterwards comes from the stored bytes. SetUp() provides the buffer pool
// that all of this relies on.
inline const int kIndexedTestDispatcher = 0;

// Duplicates belong to the key as a whole, though create() records them on the descriptor of the
// last segment.
struct KeySpec {
  std::vector<KeySegment> segments;
  bool duplicates = false;
};

// The order of the keys matters: find() and erase() take the first one as the prime key.
struct FileSpec {
  std::vector<KeySpec> keys;
  uint16_t block_length = 512;
  uint16_t min_record = 1;
  uint16_t max_record = 64;
  bool compressed_keys = false;
  bool compressed_records = false;
  uint16_t growth = 4;
  Parameter code_set;
  Parameter collating;
};

inline std::vector<uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }
inline std::string text_of(std::span<const uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

class IndexedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    initialize_cells();
    os_initialize();
    // Clears whatever an earlier test left current, since close_file() decides by this state
    // whether there is anything to close.
    current_file() = CurrentFile{};
    // A failure here skips the test body, but TearDown() still runs, with no file open.
    ASSERT_EQ(build_pool(1 << 20), kFmOk);
  }
  // The file must close first, because dropping its blocks still needs the pool.
  void TearDown() override { close_file(); free_pool(); os_finish(); }

  void close_file() {
    // TearDown() also comes here when the test opened no file.
    if (current_file().file == nullptr) return;
    // These tests write blocks outside the update protocol, which ends the
    // change journal of every change: their close ends it.
    if (current_file().file->indexed_header != nullptr) journal_commit();
    drop_all_blocks();
    release_fm_open();
    OsFile os = current_file().file->os;
    os_close(current_file().file->os);
    (void)os;
    release_fm_file();
  }

  // Opens the scratch file `name` and makes the FmFile, FmOpen and indexed
  // state current; `create` makes a new file.
  FmResultCode open_os(const std::string& name, bool create, uint32_t block_length) {
    OsFile os = os_file_for(scratch_.path(name), kAccessInputOutput);
    FmResultCode code = create ? os_create(os) : os_open_existing(os);
    if (code != kFmOk) return code;
    if ((code = create_fm_file(os, 0, &kIndexedTestDispatcher, kOrgIndexed)) != kFmOk) return code;
    current_file().file->block_length = block_length;
    current_file().file->flags |= kFileRecordNumbered;
    if ((code = pool_geometry(4)) != kFmOk) return code;
    if ((code = create_fm_open(kOpenRead | kOpenWrite | kOpenRewrite | kOpenDelete)) != kFmOk) return code;
    if ((code = attach_indexed_state()) != kFmOk) return code;
    file_state().pool_buffers = 16;
    return kFmOk;
  }

  // Fills the header and descriptors in memory, and only the last call, create_indexed_file(), is
  // given the finished state. A failing step returns its code at once and leaves the file current
  // for TearDown() to close.
  FmResultCode create(const FileSpec& spec, const std::string& name = "file.vxk") {
    if (FmResultCode code = open_os(name, true, spec.block_length); code != kFmOk) return code;
    IndexedFileState& state = file_state();
    vxkf::IndexedFileHeader& header = state.header;
    header.block_length = spec.block_length;
    header.min_record = spec.min_record;
    header.max_record = spec.max_record;
    header.key_compression = spec.compressed_keys ? 2 : 1;
    header.record_compression = spec.compressed_records ? 2 : 1;
    header.growth = spec.growth;
    header.flags = vxkf::kFlagInitialised;
    for (const KeySpec& key : spec.keys) {
      for (size_t i = 0; i < key.segments.size(); ++i) {
        vxkf::KeyDescriptorEntry entry;
        entry.offset = key.segments[i].offset;
        entry.length = key.segments[i].length;
        if (key.segments[i].swap) entry.flags |= vxkf::kSegmentSwapPairs;
        // All keys share one flat list with an entry per segment, and the flags mark where a key
        // ends. A key of two segments with duplicates gives a first entry with kSegmentMoreFollow
        // and a second with kSegmentDuplicates.
        if (i + 1 < key.segments.size()) entry.flags |= vxkf::kSegmentMoreFollow;
        else if (key.duplicates) entry.flags |= vxkf::kSegmentDuplicates;
        state.descriptors.push_back(entry);
      }
    }
    // The count is cast to one byte, so the segments of all keys together must not exceed 255. The
    // block count below is worked out from it.
    header.descriptor_count = static_cast<uint8_t>(state.descriptors.size());
    prepare_keys();
    header.block_count = vxkf::header_block_count(header.descriptor_count, header.block_length);
    if (FmResultCode code = setup_code_set_for_create(spec.code_set); code != kFmOk) return code;
    if (FmResultCode code = setup_collating_for_create(spec.collating); code != kFmOk) return code;
    const uint8_t* forward = open_state().forward;
    // The header holds these characters in the file's own code, so the native 0x20 and 0x30 go
    // through the forward table when there is one. The pad character is a collating weight looked
    // up by the translated space: if forward[0x20] were 0x40, it would be weights[0x40].
    header.space_char = forward != nullptr ? forward[0x20] : 0x20;
    header.zero_digit = forward != nullptr ? forward[0x30] : 0x30;
    header.pad_char = state.weights != nullptr ? state.weights[header.space_char] : header.space_char;
    return create_indexed_file();
  }

  // Writes everything back, forgets every cached block and state, and opens
  // the file again as a first OPEN in the process would.
  FmResultCode reopen(Parameter code_set = std::nullopt, Parameter collating = std::nullopt,
                      const std::string& name = "file.vxk") {
    // Copied now because the state it comes from goes away with close_file(), and open_os() needs
    // it before the header can be read again.
    uint32_t block_length = file_state().header.block_length;
    // Header and blocks must be written before close_file(), which drops the cached blocks.
    if (FmResultCode code = write_header(); code != kFmOk) return code;
    if (FmResultCode code = flush_blocks(kFlushWrite); code != kFmOk) return code;
    close_file();
    if (FmResultCode code = open_os(name, false, block_length); code != kFmOk) return code;
    IndexedFileState& state = file_state();
    std::vector<uint8_t> block0;
    uint8_t* data = nullptr;
    if (FmResultCode code = read_block(0, data); code != kFmOk) return code;
    // The block is copied so that its buffer can be given back before the decoding, which may read
    // further blocks through `reader`.
    block0.assign(data, data + block_length);
    give_back(data);
    if (FmResultCode code = vxkf::decode_header(block0, state.header); code != kFmOk) return code;
    auto reader = [&](uint32_t number, Block& block) {
      uint8_t* bytes = nullptr;
      if (read_block(number, bytes) != kFmOk) return false;
      block.assign(bytes, bytes + block_length);
      give_back(bytes);
      return true;
    };
    if (FmResultCode code = vxkf::decode_descriptors(block0, state.header, reader, state.descriptors); code != kFmOk) {
      return code;
    }
    prepare_keys();
    if (FmResultCode code = load_code_set(); code != kFmOk) return code;
    if (FmResultCode code = load_collating(); code != kFmOk) return code;
    if (FmResultCode code = apply_code_set_at_open(code_set); code != kFmOk) return code;
    return check_collating_at_open(collating);
  }

  // WRITE of a record in native code.
  FmResultCode write(const std::string& native, bool* duplicate_met = nullptr) {
    RecordAddress address;
    bool met = false;
    FmResultCode code = write_record(bytes_of(native), address, met);
    // Set whatever the result, so a caller sees false or the engine's answer even when the write
    // fails.
    if (duplicate_met != nullptr) *duplicate_met = met;
    return code;
  }

  // Finds the record whose prime key is `prime` (native code).
  FmResultCode find(const std::string& prime, RecordAddress& address, vxkf::DataEntry& entry) {
    // This replaces the current key, so a caller working through another key must select it again.
    select_key(0);
    std::vector<uint8_t> key;
    // The key is extracted from a mock record: with the prime key at offset 8, "AB" becomes eight
    // spaces and then "AB". Only the first segment's offset is used, so for a key of several
    // segments `prime` must hold the record's bytes from there on.
    std::string record(file_state().keys[0].segments[0].offset, ' ');
    record += prime;
    if (FmResultCode code = extract_key_native(bytes_of(record), key); code != kFmOk) return code;
    Found found;
    if (FmResultCode code = descend(2, key, found); code != kFmOk) return code;
    // A successful descent only gives a position; the key is present only when the result is
    // kValueEqual. Otherwise `address` and `entry` stay as they were.
    if (found.result != kValueEqual) return 0x0023;
    const IndexEntry& leaf = found.block.entries[found.position];
    address = {leaf.block, leaf.slot};
    return locate_record(address, entry);
  }

  std::string record_of(const vxkf::DataEntry& entry) {
    std::vector<uint8_t> area(file_state().header.max_record);
    uint32_t length = 0;
    EXPECT_EQ(read_record_bytes(entry, area, length), kFmOk);
    // Cut to the length read before delivery, so that deliver_record() works on the record alone
    // and not on the rest of the area.
    area.resize(length);
    deliver_record(area);
    return text_of(area);
  }

  // DELETE by prime key.
  FmResultCode erase(const std::string& prime) {
    RecordAddress address;
    vxkf::DataEntry entry;
    if (FmResultCode code = find(prime, address, entry); code != kFmOk) return code;
    return delete_record(address);
  }

  // READ NEXT through key k from the start: the records in key order.
  std::vector<std::string> scan(uint32_t k) {
    std::vector<std::string> records;
    select_key(k);
    Found found;
    std::vector<uint8_t> lowest(current_key().key->length, 0);
    EXPECT_EQ(descend(2, lowest, found), kFmOk);
    // In an empty leaf the position equals the entry count (0 >= 0), and indexing the entries
    // would run past the end.
    if (found.position >= found.block.entries.size()) {
      if (next_leaf_entry(found) != kFmOk) return records;  // an empty file, or an empty first leaf
    }
    // `found` already rests on an unread entry here, so the record is taken before stepping on.
    do {
      const IndexEntry& leaf = found.block.entries[found.position];
      vxkf::DataEntry entry;
      EXPECT_EQ(locate_record({leaf.block, leaf.slot}, entry), kFmOk);
      records.push_back(record_of(entry));
    } while (next_leaf_entry(found) == kFmOk);
    return records;
  }

  void expect_sound() {
    VerifyReport report = verify_file();
    EXPECT_EQ(report.problem, "");
    EXPECT_EQ(report.result, kFmOk);
  }

  // `k` counts keys while the descriptors count segments, so the key's own descriptor index is
  // needed to reach its height.
  uint32_t height(uint32_t k) { return file_state().descriptors[file_state().keys[k].descriptor].height; }

  // One folder serves the whole test, which is how reopen() finds the file that create() made
  // under the same name.
  ScratchFolder scratch_;
};

}  // namespace filekeeper::indexed
