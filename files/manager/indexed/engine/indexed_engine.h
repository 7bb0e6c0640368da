// The indexed engine: what every indexed operation builds on. The file's
// code set and collating sequence, keys and their comparison, the walk down
// a key's B-tree, records in data-block slots, the free-block chain, and the
// insertion and removal of index entries with splits, merges and moves
// between neighbours.
//
// Everything works on the current FmFile and FmOpen (current_file()) and on
// the indexed state they carry: IndexedFileState (one per FmFile, shared by
// every OPEN of the file in the process) and IndexedOpenState (one per OPEN).
// Blocks come from the buffer pool, or are read in place in the file's
// view (records_in_view.cc), and are decoded, searched and encoded only
// through the block codec (indexed_format.h); the one exception is a record
// removed in a data block's bytes (data_records.cc), which walks the
// block's entries itself. A block read from the pool is given back before
// the call that read it returns.
#pragma once

#include <emmintrin.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <memory>
#include <string>
#include <vector>

#include "files/manager/filekeeper.h"
#include "files/manager/indexed/sharing/change_journal.h"
#include "files/manager/indexed/format/indexed_format.h"
#include "files/manager/indexed/records/leaf_anchors.h"
#include "files/manager/indexed/records/remembered_slots.h"
#include "files/manager/requests/request_parameters.h"

namespace filekeeper {
struct BlockAttachment;  // pool/buffer_pool.h
}  // namespace filekeeper

namespace filekeeper::indexed {

using vxkf::Block;
using vxkf::IndexBlock;
using vxkf::IndexEntry;

// Results of code sets and collating sequences.
inline constexpr FmResultCode kBadCodeSetParameter = 0x2794;
inline constexpr FmResultCode kBadCollatingParameter = 0x2894;
inline constexpr FmResultCode kCollatingDiffers = 0x0839;
inline constexpr FmResultCode kCodeSetAlreadyInHeader = 0x1D98;
inline constexpr FmResultCode kCollatingAlreadyInHeader = 0x1E98;
inline constexpr FmResultCode kBadCodeSetKind = 0x1F98;
inline constexpr FmResultCode kBadCollatingKind = 0x2198;
inline constexpr FmResultCode kByteOutsideCodeSet = 0x0297;
// Results of records and space.
inline constexpr FmResultCode kRecordTooShort = 0x0397;
inline constexpr FmResultCode kRecordTooLong = 0x0497;
inline constexpr FmResultCode kRecordBiggerThanBlock = 0x0097;
inline constexpr FmResultCode kSlotsOutOfOrder = 0x2798;
inline constexpr FmResultCode kChainBlockNotData = 0x2998;
inline constexpr FmResultCode kRecordNotInBlock = 0x2698;
inline constexpr FmResultCode kRecordMoved = 0x3998;
inline constexpr FmResultCode kNoGrowth = 0x0024;
inline constexpr FmResultCode kFileAtLargestSize = 0x0224;
inline constexpr FmResultCode kNoRoomClass = 0x24;
// Results of the index search.
inline constexpr FmResultCode kEndOfFile = 0x0010;
inline constexpr FmResultCode kBadNextLeaf = 0x0898;
inline constexpr FmResultCode kBadPathBlock = 0x0998;
inline constexpr FmResultCode kPathTooDeep = 0x0A98;
inline constexpr FmResultCode kBadRightmostPath = 0x3698;
// Results of index insertion and deletion.
inline constexpr FmResultCode kDuplicateKey = 0x0022;
inline constexpr FmResultCode kDuplicateSerial = 0x0698;
inline constexpr FmResultCode kSplitDoesNotFit = 0x0D98;
inline constexpr FmResultCode kParentSplitDoesNotFit = 0x0F98;
inline constexpr FmResultCode kBadParent = 0x1398;
inline constexpr FmResultCode kBadNeighbour = 0x1498;
inline constexpr FmResultCode kEntryToRemoveMissing = 0x1598;
inline constexpr FmResultCode kMoveOverflows = 0x1698;
inline constexpr FmResultCode kParentEntryMissing = 0x1A98;
inline constexpr FmResultCode kRootTooShort = 0x1298;

inline constexpr uint32_t kMaxLevels = 32;
inline constexpr uint32_t kLockAreaStart = 2147478526;  // record and header locks live from here down and up
inline constexpr uint32_t kSerialHigh = 0xFFFFFFFF;

// Comparison results, from the search value's side.
inline constexpr uint8_t kValueBelow = 1;
inline constexpr uint8_t kValueEqual = 2;
inline constexpr uint8_t kValueAbove = 4;

struct KeySegment {
  uint16_t offset = 0;
  uint16_t length = 0;
  bool swap = false;
};

// One key, gathered from its descriptor entries; the tree's height, root,
// update counter and next serial stay in the key's last descriptor entry.
struct KeyDefinition {
  std::vector<KeySegment> segments;
  uint32_t descriptor = 0;        // index of the last segment's descriptor entry
  uint32_t length = 0;            // L
  bool duplicates = false;
  uint32_t duplicate_ordinal = 0; // place in a record's serial list
};

// Leaves where a key's runs of duplicates last took a new entry in place,
// by a hash of the entry's key (index_search.cc): where the run's next
// entry is looked for first. Only guesses, each checked against the
// leaf's keys before it is used.
struct RunEndLeaves {
  static constexpr uint32_t kSlotBits = 13;
  // A run's slot, a cache line: its leaf (0: none), and where in the leaf
  // the run's next entry would go as the leaf was when noted (its view, the
  // view's arrays and the block's bytes at that place). The places are
  // only for read-ahead hints, which never fault: they are never read
  // through, and any of them may no longer be the leaf's.
  struct alignas(64) Run {
    uint32_t leaf = 0;
    const void* lines[7] = {};
  };
  std::vector<Run> runs;  // 2^kSlotBits once one is noted
};

struct IndexedFileState {
  vxkf::IndexedFileHeader header;
  std::vector<vxkf::KeyDescriptorEntry> descriptors;
  std::vector<KeyDefinition> keys;
  uint32_t duplicate_keys = 0;
  bool header_changed = false;
  uint64_t largest_size = 0;       // bytes; the file never grows into the lock area
  bool lock_free_read = false;     // reading without the header lock: records may move
  uint32_t pool_buffers = 0;       // buffers of the file in the pool
  std::vector<uint8_t> code_set_copy;   // the file's own code-set table, when it has one
  std::vector<uint8_t> collating_copy;  // the file's own collating table, when it has one
  const uint8_t* weights = nullptr;     // 256 key weights, or none
  std::optional<uint32_t> held_chain_block;  // a free-space chain block the operation writes at its end
  bool header_lock_held = false;
  bool read_lock_held = false;
  bool header_current = false;     // refreshed (or made) while a lock is held
  int16_t key_order = 1;           // 1: keys from 0 up, -1: from the last down; flips every change
  ChangeJournal journal;           // old bytes of blocks written since the file was last whole
  std::chrono::steady_clock::time_point last_whole{};  // files held by one process: the last checkpoint
  RememberedSlots remembered_slots;  // slot maps of data blocks read in place from the view
  // Files held by one process: one bit per block number, set while the
  // block's bytes are an index block in the encoder's form because this
  // process wrote them so or found them so (index_search.cc). Nobody else
  // writes such a file, and every change of an index block here keeps that
  // form, so a leaf read back after its eviction need not be checked again.
  // Forgotten by forget_block_knowledge.
  std::vector<uint64_t> encoder_form;
  // Files held by one process: one bit per block number, set once a search
  // of the block in place in the file's view (records_in_view.cc) found a
  // leaf whose entries all lie within its used length and key, as the
  // decoder takes them. Every index block this process writes is so, so
  // the later searches of the leaf do not walk its entries behind the one
  // they find. Forgotten by forget_block_knowledge.
  std::vector<uint64_t> whole_leaves;
  // Files held by one process: the anchors of leaves searched in place, by
  // key number (leaf_anchors.h). Forgotten by forget_block_knowledge.
  std::vector<LeafAnchorStore> leaf_anchors;
  // Files held by one process: the data block at the head of the free-space
  // chain as this process's last store left it (data_records.cc), valid
  // while the modification counter shows no other change of a data block
  // since (`modification` is the count the next store makes). The next
  // record then goes in behind the last without a walk of the entries.
  // Forgotten by forget_block_knowledge.
  struct ChainHeadEnd {
    uint32_t block = 0;  // 0: none
    vxkf::DataBlockEnd end;
    vxkf::Counter modification = {};
  } chain_head_end;
  bool view_made = false;          // READ made the file's view (once; reads of the pool's misses make it too)
  // Files held by one process: where the runs of each key with duplicates
  // last took an entry in place, by key number (index_search.cc).
  // Forgotten by forget_block_knowledge.
  std::vector<RunEndLeaves> run_end_leaves;

  // Forgets all it knows of the blocks' bytes (the slot maps, the encoder
  // form and whole leaves, the leaf anchors, the chain head's end, the
  // runs' last leaves): at an OPEN, when the file is made anew and when a
  // journal is put back.
  void forget_block_knowledge() {
    remembered_slots.forget();
    encoder_form.clear();
    whole_leaves.clear();
    leaf_anchors.clear();
    chain_head_end = {};
    run_end_leaves.clear();
  }
};

// The reading position and record locks of an OPEN (indexed_operations.h).
struct OpenOperations;
struct OpenOperationsDeleter {
  void operator()(OpenOperations* operations) const;
};

struct IndexedOpenState {
  std::vector<uint8_t> own_code_set;    // a code-set table given at this OPEN
  const uint8_t* forward = nullptr;     // native to file bytes; the reverse table lies 256 bytes behind
  uint32_t highest_code = 255;
  // The prime key's highest key, kept for WRITE next and OPEN EXTEND.
  uint32_t last_leaf = 0;
  std::vector<uint8_t> last_key;
  bool last_key_valid = false;
  vxkf::Counter last_key_update = {};
  std::unique_ptr<OpenOperations, OpenOperationsDeleter> operations;
};

// --- indexed_state.cc: the state records and the header ---
// Makes the indexed state of the current FmFile (when it has none) and of
// the current FmOpen. 0x6094 without memory.
FmResultCode attach_indexed_state();
IndexedFileState& file_state();
IndexedOpenState& open_state();
void destroy_indexed_file_state(void* state);
void destroy_indexed_open_state(void* state);
// Gathers the keys from the descriptor entries and sets the largest size.
void prepare_keys();
// Encodes and writes the header blocks with the index write policy.
FmResultCode write_header();
uint32_t write_policy();
// Give-back modes for data and index blocks under the write policy.
uint32_t data_write_mode();
uint32_t index_write_mode();

// --- code_sets.cc ---
// A parameter that is absent is an empty optional.
using filekeeper::Parameter;
FmResultCode setup_code_set_for_create(Parameter code_set);
FmResultCode setup_collating_for_create(Parameter collating);
FmResultCode write_code_set_blocks();
FmResultCode write_collating_block();
FmResultCode load_code_set();
FmResultCode load_collating();
FmResultCode apply_code_set_at_open(Parameter code_set);
FmResultCode check_collating_at_open(Parameter collating);

// --- key_values.cc and index_search.cc ---
struct SearchPath {
  uint32_t blocks[kMaxLevels] = {};
  uint32_t depth = 0;  // levels recorded
  // The entry of blocks[d] the walk followed to blocks[d + 1], for the
  // levels above the leaf: a change finds its block's entry in the parent
  // there instead of searching the parent's pointers. Only a hint, true
  // while the parent is as the walk met it: every use checks that the entry
  // still points to the child and searches otherwise (a split or merge may
  // have moved it, and paths recorded without positions leave them 0).
  // Left as they are by clear() for the same reason.
  uint16_t positions[kMaxLevels] = {};
  // As `*this = SearchPath{}` for the blocks and depth, in eight 16-byte
  // stores written out: the optimized build makes the assignment, and a
  // loop of the same stores, a string store, whose start-up cost was paid
  // at every key chosen.
  void clear() {
    static_assert(kMaxLevels == 32);
    __m128i zero = _mm_setzero_si128();
    auto* four = reinterpret_cast<__m128i*>(blocks);
    _mm_storeu_si128(four, zero);
    _mm_storeu_si128(four + 1, zero);
    _mm_storeu_si128(four + 2, zero);
    _mm_storeu_si128(four + 3, zero);
    _mm_storeu_si128(four + 4, zero);
    _mm_storeu_si128(four + 5, zero);
    _mm_storeu_si128(four + 6, zero);
    _mm_storeu_si128(four + 7, zero);
    depth = 0;
  }
};

struct CurrentKey {
  uint32_t number = 0;
  const KeyDefinition* key = nullptr;
  vxkf::IndexLayout layout;
  SearchPath path;
};
CurrentKey& current_key();
vxkf::KeyDescriptorEntry& key_descriptor();  // of the current key

// memcmp's sign for two byte strings, eight bytes at a time without a call:
// the searches compare short keys millions of times.
inline int compare_bytes(const uint8_t* a, const uint8_t* b, uint32_t n) {
  uint32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) return __builtin_bswap64(x) < __builtin_bswap64(y) ? -1 : 1;
  }
  for (; i < n; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

bool select_key(uint32_t k);
// The search value of the current key at `out` (room for the key and four
// bytes): the key, with the serial behind it (high byte first) when the key
// allows duplicates and `with_serial`; its length answered.
size_t put_search_value(std::span<const uint8_t> key, uint32_t serial, bool with_serial, uint8_t* out);
void extract_key(std::span<const uint8_t> record, std::vector<uint8_t>& key);
// Whether two records (in the file's code set) hold the same value of the
// current key, as extract_key builds it from each.
bool same_key_value(std::span<const uint8_t> a, std::span<const uint8_t> b);
FmResultCode extract_key_native(std::span<const uint8_t> record, std::vector<uint8_t>& key);
uint8_t compare_record_key(std::span<const uint8_t> record, std::span<const uint8_t> value, bool translate);
// Parameter 32: key number and the compare length, or nothing on a breach.
struct KeyDescription {
  uint32_t key_number = 0;
  uint32_t length = 0;
};
std::optional<KeyDescription> parse_key_description(std::span<const uint8_t> parameter, uint32_t limit);

// Compares a search value (key, and its serial when the value is L + 4
// bytes) with an entry; padded comparison when the value is longer than
// the key bytes compared.
uint8_t compare_entry(const IndexEntry& entry, std::span<const uint8_t> value);
// The same for a key and serial held elsewhere (a decoded view).
uint8_t compare_key(std::span<const uint8_t> key, uint32_t serial, std::span<const uint8_t> value);
// compare_key in two steps, for a serial that is costly to fetch: the key
// bytes first (`serial_decides` when they are equal and the serial is
// compared too), then the serial.
uint8_t compare_key_bytes(std::span<const uint8_t> key, std::span<const uint8_t> value, bool& serial_decides);
uint8_t compare_serial(uint32_t serial, std::span<const uint8_t> value);

struct Found {
  uint32_t leaf = 0;
  IndexBlock block;
  uint32_t position = 0;  // entry index; block.entries.size() past the end
  uint8_t result = kValueAbove;
};
// Position in one block (mode 1: first entry above the value, 2 and 3:
// first at or above) and the comparison there.
uint32_t search_block(const IndexBlock& block, uint8_t mode, std::span<const uint8_t> value, uint8_t& result);
// Walks from the current key's root to a leaf (relation mask 1, 2, 3, 4 or 6).
FmResultCode descend(uint8_t mode, std::span<const uint8_t> value, Found& found);
// descend without copying the leaf: `found.block` is left as it was
// (relations 1, 2 and 3).
FmResultCode descend_to_position(uint8_t mode, std::span<const uint8_t> value, Found& found);
// descend_to_position in relation 3 for the place of a new entry of a key
// with duplicates (`value` its key and serial), which the leaf finds by the
// keys alone where the serials do not decide (search_new_entry_place).
FmResultCode descend_to_new_entry(std::span<const uint8_t> value, Found& found);
// The same without a descent, in a file held by one process, where the
// leaf in which the run of `key` (the value's key) last took an entry in
// place still holds the place between two of its entries and takes the
// entry in place: then `found` holds the leaf and the place, the path only
// the leaf at its depth, and `view` the leaf's view. False otherwise.
bool new_entry_in_run_end_leaf(std::span<const uint8_t> key, std::span<const uint8_t> value, Found& found,
                               const vxkf::IndexView*& view);
// Notes `leaf` as where the run of `key` took an entry in place at
// `position` (in a file held by one process, the only kind that looks
// there).
void note_run_end_leaf(std::span<const uint8_t> key, uint32_t leaf, uint32_t position);
// Starts fetching into the cache what a new entry of `key` meets first in
// the leaf where its run last took one, while other work goes on: hints
// only, from where the run's last entry went, without a read of the leaf.
void prefetch_new_entry_in_run_end_leaf(std::span<const uint8_t> key);
// descend_to_position's last step (relations 1, 2 and 3) from the leaf a
// walk of the levels above has reached, with the current key's path to it
// recorded as the descent records it.
FmResultCode descend_into_leaf(uint32_t leaf, uint8_t mode, std::span<const uint8_t> value, Found& found);
// The view of the leaf where the last descent by relation 1, 2 or 3 ended
// (none after other relations or a failure); valid only until the pool is
// used again, like load_index_view's.
const vxkf::IndexView* descended_leaf_view();
// Starts fetching into the cache what a change of the entry at `position`
// of the view just read will move, while other work goes on; nothing when
// the view is not the last one read.
void prefetch_change(const vxkf::IndexView& view, uint32_t position);
// The comparison descend(mode) finds at the leaf, without copying the leaf.
FmResultCode descend_result(uint8_t mode, std::span<const uint8_t> value, uint8_t& result);
// The leaf entry after `found`'s, across right links; 0x0010 at the end.
FmResultCode next_leaf_entry(Found& found);
FmResultCode read_highest_key();

// Whether the current file is held by this process alone (exclusive OPEN
// or lock): nobody else writes it.
bool held_by_one_process();
// Whether leaf `number` of a file held by one process is known to decode
// (IndexedFileState::whole_leaves, or in the encoder's form), and noting
// that a search in place found it so.
bool known_whole_leaf(uint32_t number);
void note_whole_leaf(uint32_t number);

// Reads an index block of the current key at `level`; 0x0998 when it is not one.
FmResultCode load_index(uint32_t number, uint8_t level, IndexBlock& block);
FmResultCode store_index(uint32_t number, const IndexBlock& block);
// A block encoded aside with its view (both as store_index would make
// them from the same entries): stored as store_index stores; the pool takes
// over the view's contents and leaves `view` storage to reuse.
FmResultCode store_index_encoded(uint32_t number, const Block& bytes, vxkf::IndexView& view);
// The view and bytes of an index block of the current key at `level`, the
// block kept in use (so that reading others cannot take it away) until
// release_index_block(data).
FmResultCode hold_index_view(uint32_t number, uint8_t level, const uint8_t*& data, const vxkf::IndexView*& view);
void release_index_block(const uint8_t* data);
// A block held so whose view is canonical changed in place, its bytes and
// view together, and given back under the index write policy (which also
// ends the hold).
FmResultCode change_held_index(const uint8_t* data, const std::function<void(std::span<uint8_t>, vxkf::IndexView&)>& change);
// The same block as a decoded view kept with it in the pool (decoded once,
// dropped when its bytes change or leave the pool); valid only until the
// pool is used again.
FmResultCode load_index_view(uint32_t number, uint8_t level, const vxkf::IndexView*& view);
// The view of an index block cached and not in use, without using the block,
// for read-ahead hints only; null when it has none. `bytes`, when given,
// gets the block's bytes.
const vxkf::IndexView* peek_index_view(uint32_t number, const uint8_t** bytes = nullptr);
// The same for a block of the current key at `level` (as load_index_view
// checks it) whose view a search just read: null when the pool no longer
// holds the block with a view of this key. Nothing moves in the pool, so
// only for a look at a block the caller then takes in use to change it (or
// reads again): the view stays valid until the pool is used again.
const vxkf::IndexView* held_index_view(uint32_t number, uint8_t level);
// A view's entries into a decoded block, reusing the block's storage.
void fill_index_block(const vxkf::IndexView& view, IndexBlock& block);
// Changes an index block still in the pool directly in its bytes and its
// view (whose bytes are the encoder's own form), then gives it back written
// under the index write policy. `done` stays false, and nothing changes,
// when the block left the pool or is not in that form.
FmResultCode change_index_in_place(uint32_t number,
                                   const std::function<void(std::span<uint8_t>, vxkf::IndexView&)>& change,
                                   bool& done);
std::vector<uint8_t> high_key(const IndexBlock& block, uint32_t& serial);

// --- data_records.cc ---
struct RecordAddress {
  uint32_t block = 0;
  uint8_t slot = 0;
};
// Checks a record's length and maps it into the file's code set.
FmResultCode accept_record(std::span<const uint8_t> record, std::vector<uint8_t>& stored_form);
// Maps stored bytes back to native code in place.
FmResultCode deliver_record(std::span<uint8_t> record);
FmResultCode store_record(std::span<const uint8_t> record, std::span<const uint32_t> serials,
                          std::optional<RecordAddress> preferred, RecordAddress& address);
// The record at an address: its stored entry.
FmResultCode locate_record(RecordAddress address, vxkf::DataEntry& entry);
// `keep_slot_map` false: the block changes again right after (a REWRITE's
// store into the same place), so its slot map is not carried through.
FmResultCode remove_record(RecordAddress address, bool keep_slot_map = true);
// A REWRITE's store in the record's place: when its block is in the
// encoder's form with its slots ascending and the new entry takes the old
// one's bytes exactly, the entry's serials and stored bytes are replaced in
// the block's bytes, which come out as remove_record and store_record into
// the same place make them (the block on the free-space chain, held as
// that store holds it). `done` false: nothing changed, the caller goes
// that general way.
FmResultCode replace_record(RecordAddress address, std::span<const uint8_t> record, std::span<const uint32_t> serials,
                            bool& done);
FmResultCode read_record_bytes(const vxkf::DataEntry& entry, std::span<uint8_t> area, uint32_t& length);
// locate_record and read_record_bytes in one, the record going straight from
// the pool's block into `area`; `serials` receives the entry's serials.
FmResultCode read_record_at(RecordAddress address, std::span<uint8_t> area, uint32_t& length,
                            std::vector<uint32_t>& serials);
// The same from `data`, the address's block in use (given back here).
FmResultCode read_stored_entry(uint8_t* data, RecordAddress address, std::span<uint8_t> area, uint32_t& length,
                               std::vector<uint32_t>& serials);
// The same for the record a REWRITE or DELETE changes: a block it maps also
// learns whether its bytes are in the encoder's form with ascending slots,
// so that the change's edit in place (remove_record, replace_record) goes
// straight to the entry instead of walking the block again.
FmResultCode read_entry_to_change(uint8_t* data, RecordAddress address, std::span<uint8_t> area, uint32_t& length,
                                  std::vector<uint32_t>& serials);
// A record's stored bytes delivered into `area`, expanded when the file
// compresses records.
FmResultCode deliver_stored(std::span<const uint8_t> stored, std::span<uint8_t> area, uint32_t& length);
// The answer for a slot its block does not hold.
FmResultCode record_not_in_block();
// The slot map of a data block in use, taken from the block (null when it
// has none) and made to answer for its bytes after the entry of `slot`,
// which started at `start` and was `size` bytes long, left them, the
// entries behind it moving up: for a block in the encoder's form whose
// entries' slots ascend, as the map made from the new bytes answers. For
// give_back_changed; the map then knows the bytes in that form.
BlockAttachment* slots_after_removal(const uint8_t* data, uint8_t slot, uint32_t start, uint32_t size);
// The same after an entry's bytes were replaced by as many (its offsets
// unchanged) in a block found in the encoder's form with ascending slots:
// the map, when the block has one, taken and knowing that form.
BlockAttachment* slots_after_replacement(const uint8_t* data);
// The offset of `slot`'s entry in a data block in use whose slot map knows
// its bytes in the encoder's form with ascending slots (kept by
// slots_after_removal or slots_after_replacement); kSlotAbsent when the map does not know, or there
// is no map or no such slot.
uint16_t entry_in_known_form(const uint8_t* data, uint8_t slot);

// --- records_in_view.cc ---
// read_record_at for a block the file's view covers: from the pool when it
// holds the block, else in place in the view. False when the view cannot
// answer (none, or the file was shortened under it): nothing is delivered
// and the record is to be read through the pool.
bool read_record_in_view(RecordAddress address, std::span<uint8_t> area, uint32_t& length,
                         std::vector<uint32_t>& serials, FmResultCode& code);
// Read-ahead hints for records to be read in place (stage 0 and 1 find the
// block's remembered slot map, stage 3 fetches the record's bytes). What
// every hint needs of the file is looked up once, for a batch of hints
// given while nothing changes.
class ViewRecordHints {
 public:
  ViewRecordHints();
  // True when the record will be read in place by its remembered map, so
  // that the pool's hints for the block are not needed.
  bool give(uint32_t block, uint8_t slot, int stage) const;

 private:
  const FmFile* file_ = nullptr;  // null: the file has no view
  RememberedSlots* slots_ = nullptr;
  bool maps_current_ = false;      // the remembered maps belong to the file's counter
  uint64_t placements_ = 0;
  uint32_t largest_entry_ = 0;
};
// Stage 0 alone, for a record found by a search: the place of its block's
// remembered slot map.
void prefetch_slot_map(uint32_t block);
// The leaf entry of a key without duplicates whose key is `value`, searched
// in place in the file's view when the pool does not hold the leaf: the
// levels above it through their views, the leaf's bytes walked without
// decoding it or bringing it into the pool. `place` gets the leaf and the
// position (the first entry at or above the value) and `hit` the entry;
// `code` is kFmOk or kRecordNotFound. False (nothing answered) when the
// general search is to decide: the pool holds the leaf, the search met the
// same leaf just before (so that reads in key order bring it into the pool
// once), no view covers it, or its bytes are not as the encoder writes them.
// When it is false for the first two reasons, `reached` is the leaf, with
// the current key's path to it recorded (for descend_into_leaf); else 0.
bool find_equal_in_leaf_view(std::span<const uint8_t> value, Found& place, IndexEntry& hit, FmResultCode& code,
                             uint32_t& reached);
// Read-ahead hints for a scan reading the entries of `leaf` one after the
// other from `position` on (or back from it): the blocks and records of the
// entries some places ahead are fetched into the processor's cache. Nothing
// changes.
void prefetch_records(const IndexBlock& leaf, uint32_t position, bool backwards);
// Writes the free-space chain block kept held by the last store, if any.
FmResultCode write_held_block();
// Lets go of the hold on block `number` when the file's policy keeps
// changed data blocks in the pool: write_held_block would give the block
// back as it was last given back. Only for a change that touches no other
// block after the hold was taken, so that the pool's order of use stays.
void release_kept_block(uint32_t number);
FmResultCode take_free_block(uint32_t& number);
FmResultCode reserve_free_blocks(uint32_t n);
FmResultCode extend_file(uint32_t n);
// `was_index`: the block's former kind chooses the write policy.
FmResultCode give_back_block(uint32_t number, bool was_index);
enum class Change { kWrite, kRewrite, kDelete };
// Blocks to reserve before a change; `changed_keys` flags the alternate
// keys whose value a REWRITE changes.
uint32_t blocks_to_reserve(Change change, std::span<const uint8_t> changed_keys = {});

// --- index_insert.cc and index_delete.cc ---
// Adds the current key's value `key` for a record. `duplicate_met` tells
// whether an entry of the same key with another serial exists.
FmResultCode insert_key_entry(std::span<const uint8_t> key, RecordAddress address, uint32_t serial,
                              bool& duplicate_met);
// Where a new entry of the current key goes, found by one descent. A change
// checks a key's value with it and hands it to the insertion, which uses it
// while the key's tree is as it was (same update counter) and descends
// again otherwise.
struct EntryPlace {
  uint32_t key_number = 0;
  vxkf::Counter update = {};
  uint32_t leaf = 0;
  uint32_t position = 0;
  uint8_t result = kValueAbove;  // the comparison at the place
  SearchPath path;
  bool valid = false;
};
FmResultCode find_entry_place(std::span<const uint8_t> key, uint32_t serial, EntryPlace& place);
FmResultCode insert_key_entry(std::span<const uint8_t> key, RecordAddress address, uint32_t serial,
                              bool& duplicate_met, const EntryPlace* place);
FmResultCode delete_key_entry(std::span<const uint8_t> key, RecordAddress address, uint32_t serial);
// What settle_block does for a leaf whose canonical bytes fall underfull by
// the removal of entry `position` (`size` the used length it would have):
// merged with its neighbour or refilled from it, done straight in the two
// blocks' bytes with the same result. `done` false, with nothing changed,
// leaves every other case (and any fault) to the general way.
FmResultCode remove_by_moving(uint32_t depth, uint32_t number, uint32_t position, uint32_t size, bool& done);
// The prime key's entry a REWRITE or DELETE found its record by, as the
// search left it (leaf, position, the current key's path): the removal or
// re-addressing of that entry of that file's record starts there, while the
// key's update counter shows the tree unchanged, instead of descending
// again. Used once; the change's end forgets it.
struct LocatedEntry {
  EntryPlace place;
  const FmFile* file = nullptr;
  RecordAddress address;
};
LocatedEntry& located_entry();
FmResultCode readdress_key_entry(std::span<const uint8_t> key, RecordAddress old_address, uint32_t serial,
                                 RecordAddress new_address);

// Shared by insertion and deletion (index_tree.cc): writes a block at path
// level `depth` after its entries changed, splitting, moving, merging and
// fixing the parents as needed.
FmResultCode settle_block(uint32_t depth, uint32_t number, IndexBlock& block);
// The same for a block whose encoded size is known.
FmResultCode settle_block(uint32_t depth, uint32_t number, IndexBlock& block, uint32_t size);
uint32_t encoded_size(const IndexBlock& block);
// What settle_block does for a leaf whose canonical bytes overflow by the
// insertion of one entry (`size` the used length it would have) when the
// leaf gives entries to its neighbour, done straight in the two blocks'
// bytes with the same result. `done` false, with nothing changed, leaves
// every other case (and any fault) to the general way.
FmResultCode insert_by_moving(uint32_t depth, uint32_t number, uint32_t position, RecordAddress address,
                              uint32_t serial, std::span<const uint8_t> key, uint32_t size, bool& done);

// Whether settle_block, for a leaf at path level `depth` that would have
// `size` encoded bytes, right link `next` and last entry (`last`, `serial`;
// an empty `last` for a leaf left empty), would do nothing but write it:
// it fits, is not underfull below the root, and its parent's separator
// stays. A fault settle_block would answer is answered the same.
FmResultCode settles_quietly(uint32_t depth, uint32_t number, uint32_t size, uint32_t next,
                             std::span<const uint8_t> last, uint32_t serial, bool& quiet);
// The same for a block at any `level` with `count` entries.
FmResultCode settles_quietly(uint32_t depth, uint32_t number, uint8_t level, uint32_t size, uint32_t count,
                             uint32_t next, std::span<const uint8_t> last, uint32_t serial, bool& quiet);
// The same for a leaf whose last entry and right link stay as they are:
// its parent's separator stays with them, so only its size decides.
bool settles_with_same_end(uint32_t depth, uint32_t size);
// Whether a leaf below the root takes any one more entry in place and
// settles with the same end: with its neighbours encoded again it grows by
// at most three entries of the largest kind, and it is not underfull.
bool takes_entry_in_place(const vxkf::IndexView& leaf);

// --- indexed_locks.cc: sharing an indexed file between processes ---
inline constexpr FmResultCode kHeaderWentBack = 0x1B98;
inline constexpr FmResultCode kFileChanged = 0x3998;
// Nothing is locked for files held exclusively or used by one process only.
FmResultCode take_header_lock();
FmResultCode release_header_lock();
FmResultCode take_read_lock();
FmResultCode release_read_lock();
// Brings the in-memory header and descriptors up to date with the disk,
// dropping the cached blocks another process may have changed.
FmResultCode refresh_header();
// 0x3998 when the modification counter on disk differs from the one in memory.
FmResultCode counter_unchanged();

// --- record_changes.cc: one record written, rewritten or deleted with all
// its keys. A key value that a key without duplicates already holds is
// refused with 0x0022 before anything changes; a failure after the file
// changed marks the header inconsistent.
FmResultCode write_record(std::span<const uint8_t> native, RecordAddress& address, bool& duplicate_information);
FmResultCode rewrite_record(RecordAddress address, std::span<const uint8_t> native, RecordAddress& new_address,
                            bool& duplicate_information);
FmResultCode delete_record(RecordAddress address);

// --- indexed_open.cc: the OPEN and CLOSE slots ---
void install_indexed_organization(bool on);

// --- tree_verifier.cc ---
struct VerifyReport {
  FmResultCode result = kFmOk;
  std::string problem;           // empty when the file is sound
  uint32_t records = 0;          // records counted in the data blocks
  std::vector<uint32_t> leaf_entries;  // per key
};
// Checks every key's tree (key order, high keys, levels, links, entry
// counts against the records), the data blocks, the free-space chain and
// the free-block chain against the header.
VerifyReport verify_file();

}  // namespace filekeeper::indexed
