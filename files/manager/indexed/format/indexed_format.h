// The on-disk format of indexed ("VXKF") files.
//
// A file is a sequence of equal blocks: the header block 0 (with continuation
// blocks 1, 2, ... when the key descriptors do not fit), optional code-set and
// collating blocks, one B-tree of index blocks per key, data blocks and free
// blocks. Numbers are unsigned big-endian, except the header's flags word,
// which is little-endian. Byte 1 of every block is its type. Every block kind
// is written and read only by the matching pair of functions below; no other
// code reads a block's bytes by offset.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <vector>

#include "files/manager/byte_order.h"
#include "files/manager/filekeeper.h"
#include "files/manager/pool/large_pages.h"
#include "files/manager/indexed/format/view_array.h"

namespace filekeeper::vxkf {

enum IndexedBlockType : uint8_t {
  kHeaderBlock = 1,      // block 0 and header continuation blocks
  kCodeSetBlock = 2,
  kCollatingBlock = 3,
  kIndexBlockType = 5,
  kDataBlockType = 6,    // data block not on the free-space chain
  kDataBlockOnChain = 7, // data block on the free-space chain
  kFreeBlockType = 8,
};

inline constexpr char kMagic[4] = {'V', 'X', 'K', 'F'};
inline constexpr uint32_t kHeaderFixedSize = 256;
inline constexpr uint32_t kDescriptorSize = 36;
inline constexpr uint32_t kContinuationStart = 6;
inline constexpr uint32_t kCodeSetPrefix = 30;
inline constexpr uint32_t kCollatingTableSize = 286;  // 30-byte prefix + 256 weights
inline constexpr uint32_t kIndexBlockHeader = 10;
inline constexpr uint32_t kDataBlockHeader = 8;

// Result codes of damaged or foreign structures.
inline constexpr FmResultCode kNotIndexedFile = 0x0139;
inline constexpr FmResultCode kBadStoredRecord = 0x0398;
inline constexpr FmResultCode kRecordCut = 0x0697;        // warning: the area filled up
inline constexpr FmResultCode kBadDescriptorChain = 0x1C98;
inline constexpr FmResultCode kBadCodeSetBlock = 0x2098;
inline constexpr FmResultCode kBadCollatingBlock = 0x2298;
inline constexpr FmResultCode kIndexEntryPastEnd = 0x0C98;
inline constexpr FmResultCode kIndexKeyTooLong = 0x3598;
inline constexpr FmResultCode kIndexEntryDoesNotFit = 0x0E98;
inline constexpr FmResultCode kDataEntryPastEnd = 0x3798;
inline constexpr FmResultCode kBadFreeBlock = 0x0598;

// Flags word (header bytes 32-35).
inline constexpr uint32_t kFlagBlockSizeRequested = 0x1;
inline constexpr uint32_t kFlagRecordsPerBlock = 0x2;
inline constexpr uint32_t kFlagWritePolicyMask = 0x78;   // bits 3-6
inline constexpr uint32_t kFlagInitialised = 0x80;
inline constexpr uint32_t kFlagInconsistent = 0x800;
inline constexpr uint32_t kCreationFlagsMask = 0x30FF;

// Segment flags of a key descriptor entry.
inline constexpr uint8_t kSegmentDuplicates = 0x01;   // last segment: key allows duplicates
inline constexpr uint8_t kSegmentMoreFollow = 0x02;
inline constexpr uint8_t kSegmentSwapPairs = 0x04;

// A 4-byte big-endian counter, incremented byte-wise from its last byte and
// compared byte by byte from its first.
using Counter = std::array<uint8_t, 4>;
void increment(Counter& counter);
// Whether two counters are equal, as one word: the array's own comparison is
// a call to memcmp, and a READ next compares counters several times.
inline bool same_count(const Counter& a, const Counter& b) {
  uint32_t x, y;
  std::memcpy(&x, a.data(), sizeof x);
  std::memcpy(&y, b.data(), sizeof y);
  return x == y;
}

// IndexedFileHeader: the fixed 256 bytes of block 0, as values.
struct IndexedFileHeader {
  uint32_t first_continuation = 0;  // 2-5
  uint16_t format_level = 0;        // 10-11: 1 with multi-segment or duplicate prime keys
  uint16_t open_level = 0;          // 12-13
  uint16_t update_level = 0;        // 14-15
  uint16_t min_record = 0;          // 16-17
  uint16_t max_record = 0;          // 18-19
  uint8_t record_compression = 1;   // 20: 1 none, 2 compressed
  uint8_t space_char = 0x20;        // 21
  uint8_t zero_digit = 0x30;        // 22
  uint8_t key_compression = 1;      // 23: 1 full keys, 2 front-compressed
  uint8_t pad_char = 0x20;          // 24
  uint8_t descriptor_count = 0;     // 25: segments of all keys
  uint16_t block_length = 0;        // 26-27
  uint16_t block_spacing = 0;       // 28-29
  uint16_t block_request = 0;       // 30-31
  uint32_t flags = 0;               // 32-35, little-endian
  uint16_t growth = 0;              // 40-41
  uint32_t block_count = 0;         // 42-45
  uint32_t record_count = 0;        // 50-53
  uint16_t update_opens = 0;        // 54-55: crash marker
  Counter modification = {};        // 56-59
  uint32_t data_free_head = 0;      // 64-67
  uint32_t free_block_count = 0;    // 68-71
  uint32_t free_block_head = 0;     // 72-75
  std::array<uint32_t, 2> reserved_a = {};  // 80-87, kept as read
  std::array<uint32_t, 2> reserved_b = {};  // 92-99, kept as read
  uint8_t table_given = 0;          // 104: 2 when a code-set or collating table was given
  uint8_t code_set = 0;             // 105
  uint8_t code_set_size = 255;      // 106: highest code of the reverse table
  uint8_t collating = 0;            // 107
  uint32_t code_set_block = 0;      // 108-111
  uint32_t collating_block = 0;     // 112-115
};

// KeyDescriptorEntry: 36 bytes per key segment; bytes 5-25 only on the last
// segment of a key.
struct KeyDescriptorEntry {
  uint16_t offset = 0;        // 0-1
  uint16_t length = 0;        // 2-3
  uint8_t flags = 0;          // 4
  uint8_t height = 0;         // 5
  uint32_t root = 0;          // 6-9
  Counter update = {};        // 10-13
  Counter next_serial = {};   // 14-17
  std::array<uint32_t, 2> reserved = {};  // 18-25, kept as read
};

using Block = std::vector<uint8_t>;
// Reads block `number` into `block` (sized to the block length); false when
// the read fails.
using BlockReader = std::function<bool(uint32_t number, Block& block)>;

// Header blocks for `descriptors` (the count and the continuation link are
// taken from them, not from `header`): block 0 and its continuations.
std::vector<Block> encode_header(const IndexedFileHeader& header,
                                 std::span<const KeyDescriptorEntry> descriptors);
// The fixed fields of block 0; 0x0139 when it is not a header of this format.
FmResultCode decode_header(std::span<const uint8_t> block0, IndexedFileHeader& header);
// The descriptors of `header.descriptor_count` entries, from block 0 and the
// continuation blocks it links; 0x1C98 for a broken chain.
FmResultCode decode_descriptors(std::span<const uint8_t> block0, const IndexedFileHeader& header,
                                const BlockReader& read, std::vector<KeyDescriptorEntry>& out);
// Header blocks needed for `entries` descriptors in blocks of `block_length`.
uint32_t header_block_count(uint32_t entries, uint32_t block_length);

// Code-set table (287 + n bytes, n = header byte 106) in one block, or in
// two linked blocks when it does not fit; `second_block` is the number the
// first block links to.
std::vector<Block> encode_code_set(std::span<const uint8_t> table, uint32_t block_length,
                                   uint32_t second_block);
FmResultCode decode_code_set(uint32_t first_block, uint8_t size, uint32_t block_length,
                             const BlockReader& read, std::vector<uint8_t>& table);
Block encode_collating(std::span<const uint8_t> table, uint32_t block_length);
FmResultCode decode_collating(std::span<const uint8_t> block, std::vector<uint8_t>& table);

// How the entries of one key's index blocks are laid out.
struct IndexLayout {
  uint8_t key_length = 0;        // 1 to 254
  bool duplicates = false;       // entries carry a 4-byte serial
  bool front_compressed = false; // key compression 2
  uint8_t pad_char = 0x20;       // header byte 24
};

// One entry: for a leaf the record address (block, slot), above the leaves
// the child block; the serial only when the key allows duplicates; the key
// always expanded to its full length.
struct IndexEntry {
  uint32_t block = 0;
  uint8_t slot = 0;
  uint32_t serial = 0;
  std::vector<uint8_t> key;
};

struct IndexBlock {
  uint8_t key_number = 0;
  uint32_t next = 0;   // right neighbour on the same level, 0 for the rightmost
  uint8_t level = 0;   // 0 for leaves
  std::vector<IndexEntry> entries;
};

// The used length a block of these entries at `level` takes when encoded.
uint32_t index_range_size(std::span<const IndexEntry> entries, const IndexLayout& layout, uint8_t level);
// The encoded sizes of runs of one entry list, each the same as
// index_range_size of the run, each in constant time after one pass.
class IndexRangeSizes {
 public:
  IndexRangeSizes(std::span<const IndexEntry> entries, const IndexLayout& layout, uint8_t level);
  uint32_t size(size_t first, size_t last) const;  // entries [first, last)

 private:
  std::span<const IndexEntry> entries_;
  IndexLayout layout_;
  uint8_t level_;
  bool direct_ = false;              // front-compressed full-length keys: the tables below
  std::vector<uint32_t> prefix_;     // bytes entry i shares with entry i - 1
  std::vector<uint32_t> inner_;      // running sizes as inner entries
};

// The type of any block (its byte 1).
inline uint8_t block_type(std::span<const uint8_t> block) { return block.size() > 1 ? block[1] : 0; }

// 0x0E98 when the entries do not fit the block.
FmResultCode encode_index_block(const IndexBlock& index, const IndexLayout& layout,
                                uint32_t block_length, Block& out);
struct IndexView;
// The same, filling `view` (when given) as decode_index_view would from the
// bytes written.
FmResultCode encode_index_block(const IndexBlock& index, const IndexLayout& layout, uint32_t block_length, Block& out,
                                IndexView* view);
// 0x0C98 when an entry runs past the used length, 0x3598 when a compressed
// key claims more bytes than the key has.
FmResultCode decode_index_block(std::span<const uint8_t> block, const IndexLayout& layout,
                                IndexBlock& index);

// An index block decoded for searching: the keys expanded to full length and
// laid side by side, the pointers and serials in arrays of their own. Read
// with the checks and codes of decode_index_block (the same entries);
// nothing is encoded from it.
struct IndexView {
  uint8_t key_number = 0;
  uint32_t next = 0;
  uint8_t level = 0;
  uint32_t count = 0;
  IndexLayout layout;            // the layout it was decoded with
  // The arrays lie in the views' large pages (large_pages.h): a search meets
  // the views of cold leaves at random. Each keeps room at both ends, so
  // that a change in place moves the shorter side (view_array.h).
  template <typename T>
  using Array = ViewArray<T>;
  Array<uint8_t> keys;     // count * layout.key_length bytes
  Array<uint32_t> blocks;  // record blocks of a leaf, child blocks above
  Array<uint8_t> slots;
  Array<uint32_t> serials;
  Array<uint16_t> offsets;  // where each entry starts in the block
  uint32_t used = 0;              // the block's used length
  bool canonical = false;         // the bytes are the encoder's own form
  // The place just behind the entry last inserted in place (0: none), where
  // the next entry of the same key's run mostly goes. Only a guess: a search
  // checks it against the keys beside it.
  uint32_t insertion_hint = 0;
  std::span<const uint8_t> key(uint32_t i) const {
    return std::span<const uint8_t>(keys).subspan(size_t{i} * layout.key_length, layout.key_length);
  }
};

// The same checks and codes as decode_index_block.
FmResultCode decode_index_view(std::span<const uint8_t> block, const IndexLayout& layout, IndexView& view);
// The same for bytes known to be in the encoder's form (this process wrote
// them so, or found them so, and nobody else writes the file): the form is
// not checked again and the view is canonical; the other checks and codes
// are the same.
FmResultCode decode_index_view(std::span<const uint8_t> block, const IndexLayout& layout, IndexView& view,
                               bool in_encoder_form);

// A leaf of a key without duplicates searched where its bytes lie (a block
// of the file's view, read without copying or decoding it) for the first
// entry whose key is at or above `value` (layout.key_length bytes): the
// entry the general search finds in the leaf's view. False, and `place`
// untouched, when no entry lies at or above the value, or the bytes are not
// a leaf of `key_number`, or the decoder would refuse them (an entry past
// the used length, a key longer than the key), or its first entry claims
// bytes shared with an entry before it: the general search then reads the
// leaf. With `known_whole` (the caller knows these bytes decode: it found
// them so before and nobody has written them since, or it checks them
// itself with leaf_whole_behind) the entries behind the one found are not
// walked.
struct LeafPlace {
  uint32_t position = 0;  // the entry's index in the leaf
  bool equal = false;     // its key is the value
  uint32_t block = 0;     // the record's address
  uint8_t slot = 0;
  uint32_t behind = 0;    // where the entries behind it start (front compression)
  uint32_t used = 0;      // the leaf's used length
};
bool search_leaf_in_place(std::span<const uint8_t> block, uint8_t key_number, const IndexLayout& layout,
                          const uint8_t* value, LeafPlace& place, bool known_whole = false);
// Whether the entries behind a place search_leaf_in_place found with
// `known_whole` lie within the leaf's used length and key, as it checks
// them without it: the caller may first start fetching the record.
bool leaf_whole_behind(std::span<const uint8_t> block, const IndexLayout& layout, const LeafPlace& place);
// Anchors of a front-compressed leaf, kept beside the file by a reader
// that searches the leaf in place again and again, so that a search walks
// from the last anchor below the value instead of from the first entry:
// every kLeafAnchorStride-th entry from the first, its index, where the
// entries behind it start, and its key in full (`keys`, key_length bytes
// each). anchor_leaf makes them from a leaf of the key (`used` its used
// length) whose entries all lie within its used length and key and ascend,
// and answers how many (`room` at most; 0 for any other block, or when
// they do not fit); search_leaf_from_anchors answers for the same bytes as
// search_leaf_in_place with `known_whole` does, and false for a block of
// another used length than the anchors'.
inline constexpr uint32_t kLeafAnchorStride = 8;
struct LeafAnchor {
  uint16_t index;
  uint16_t behind;
};
struct LeafAnchors {
  const LeafAnchor* anchors = nullptr;
  const uint8_t* keys = nullptr;
  uint32_t count = 0;
  uint32_t used = 0;
};
uint32_t anchor_leaf(std::span<const uint8_t> block, uint8_t key_number, const IndexLayout& layout,
                     LeafAnchor* anchors, uint8_t* keys, uint32_t room, uint32_t& used);
bool search_leaf_from_anchors(std::span<const uint8_t> block, uint8_t key_number, const IndexLayout& layout,
                              const LeafAnchors& anchors, const uint8_t* value, LeafPlace& place);

// One entry added, removed or re-pointed directly in the bytes of a block
// whose view is canonical, the view changed with them. The bytes come out
// as encode_index_block would write the changed entry list: only the
// entries beside the change are encoded again, the rest move as they are.
// The caller checks first (used_after_*) that the result fits the block.
uint32_t used_after_insert(const IndexView& view, uint32_t position, std::span<const uint8_t> key);
uint32_t used_after_remove(const IndexView& view, uint32_t position);
// An entry's key and serial replaced, its pointer kept.
uint32_t used_after_replace(const IndexView& view, uint32_t position, uint32_t serial, std::span<const uint8_t> key);
void replace_in_place(std::span<uint8_t> block, IndexView& view, uint32_t position, uint32_t serial,
                      std::span<const uint8_t> key);
void insert_in_place(std::span<uint8_t> block, IndexView& view, uint32_t position, uint32_t child, uint8_t slot,
                     uint32_t serial, std::span<const uint8_t> key);
// The window [first, first + old_count) of a view's entries replaced by new
// entries: their encoding (between the view's entries around the window),
// their sizes, and the used length that results.
struct IndexWindow {
  uint32_t first = 0;
  uint32_t old_count = 0;
  uint32_t old_begin = 0;  // byte range of the replaced entries
  uint32_t old_end = 0;
  uint8_t out[3 * (13 + 256)];
  uint32_t sizes[3] = {};
  uint32_t length = 0;
  uint32_t new_used = 0;
  uint32_t view_used = 0;  // the view it was planned on
  uint32_t view_count = 0;
};
// insert_in_place in two steps, the window encoded once: plan_insert
// answers the used length after the insertion (used_after_insert's), and
// insert_planned makes it with the plan, which holds while the view is as
// it was planned on (a view whose count or used length moved since gets a
// window encoded afresh).
uint32_t plan_insert(const IndexView& view, uint32_t position, uint32_t child, uint8_t slot, uint32_t serial,
                     std::span<const uint8_t> key, IndexWindow& window);
void insert_planned(std::span<uint8_t> block, IndexView& view, uint32_t position, uint32_t child, uint8_t slot,
                    uint32_t serial, std::span<const uint8_t> key, const IndexWindow& window);
void remove_in_place(std::span<uint8_t> block, IndexView& view, uint32_t position);
// `count` entries from `first` on removed at once (the run a block gives a
// neighbour), only the entries beside the run encoded again.
void remove_run_in_place(std::span<uint8_t> block, IndexView& view, uint32_t first, uint32_t count);
// remove_in_place in two steps, as the insertion's: plan_remove answers the
// used length after the removal (used_after_remove's), remove_planned makes
// it with the plan while the view is as it was planned on.
uint32_t plan_remove(const IndexView& view, uint32_t position, IndexWindow& window);
void remove_planned(std::span<uint8_t> block, IndexView& view, uint32_t position, const IndexWindow& window);
void repoint_in_place(std::span<uint8_t> block, IndexView& view, uint32_t position, uint32_t child, uint8_t slot);
// The block's right link, in its bytes and its view.
void set_index_next(std::span<uint8_t> block, IndexView& view, uint32_t next);

// An entry list put together from runs of canonical views' entries (each
// run with the bytes of its block) and single new entries, for moving
// entries between neighbouring blocks without decoding them: a block of any
// stretch of the list is encoded as encode_index_block encodes the same
// entries, but only the entries at the ends of each run are encoded again;
// those inside a run keep their neighbours and so their bytes, which are
// copied. The views, bytes and keys must stay in place while it is used.
class IndexSplice {
 public:
  IndexSplice(const IndexLayout& layout, uint8_t level) : layout_(layout), level_(level) {}
  // Entries [first, last) of `view`, a canonical view of `bytes`.
  void add_run(const IndexView& view, std::span<const uint8_t> bytes, uint32_t first, uint32_t last);
  void add_entry(uint32_t child, uint8_t slot, uint32_t serial, std::span<const uint8_t> key);
  uint32_t count() const { return count_; }
  std::span<const uint8_t> key(uint32_t i) const;
  uint32_t serial(uint32_t i) const;
  // The used length of a block of entries [first, last).
  uint32_t size(uint32_t first, uint32_t last) const;
  // The first entry from 1 on (at most count() - 1) before which the list
  // holds at least half its bytes: about where two blocks of it weigh the
  // same, for a cut's search to start from.
  uint32_t half_point() const;
  // A block of entries [first, last) and its view; 0x0E98 when they do not
  // fit the block, leaving both unfilled.
  FmResultCode encode(uint32_t first, uint32_t last, uint8_t key_number, uint32_t next, uint32_t block_length,
                      Block& out, IndexView& view) const;
  // Entries [first, last) put behind the entries of `view`, a canonical view
  // of `block` whose keys all come before them, in place: the bytes and view
  // are those the encoder makes of the block's entries and these. False,
  // with nothing changed, when they do not fit the block.
  bool append_in_place(std::span<uint8_t> block, IndexView& view, uint32_t first, uint32_t last) const;

 private:
  struct Piece {
    const IndexView* view = nullptr;  // null for a single entry
    const uint8_t* bytes = nullptr;
    uint32_t first = 0;  // the run in the view
    uint32_t last = 0;
    uint32_t start = 0;  // the index of its first entry in the list
    uint32_t child = 0;  // a single entry's fields
    uint8_t slot = 0;
    uint32_t serial = 0;
    std::span<const uint8_t> key;
  };
  // A piece's encoded bytes in the whole list (each entry between its
  // neighbours there): of the entries before it, and of its first and last
  // entries (those inside a run keep their bytes in the view).
  struct PieceBytes {
    uint32_t before = 0;
    uint32_t first = 0;
    uint32_t last = 0;
  };
  const Piece& piece_of(uint32_t i, uint32_t& at) const;
  // The pieces' bytes in the whole list, taken when a piece was added since.
  void measure() const;
  // Entry i's bytes in the whole list, and those of the entries before it.
  uint32_t bytes_in_list(uint32_t i) const;
  uint32_t bytes_before(uint32_t i) const;
  // The piece's entries [from, to) of the list that lie in [first, last).
  static bool overlap(const Piece& piece, uint32_t first, uint32_t last, uint32_t& from, uint32_t& to);
  uint32_t entry_bytes(uint32_t i, uint32_t first, uint32_t last) const;
  // Entry i as one of a block's entries [first, last), behind an entry of
  // key `before` when it is not empty.
  uint32_t put(uint8_t* p, uint32_t i, uint32_t first, uint32_t last, std::span<const uint8_t> before) const;
  // Entries [first, last) written at `data + position`, each as put writes
  // it, and into `view` from its entry `base` on; answers where they end.
  uint32_t put_range(uint8_t* data, uint32_t position, IndexView& view, uint32_t base, uint32_t first, uint32_t last,
                     std::span<const uint8_t> before) const;

  IndexLayout layout_;
  uint8_t level_ = 0;
  std::array<Piece, 6> pieces_;  // enough for a block, an insertion and a neighbour
  uint32_t piece_count_ = 0;
  uint32_t count_ = 0;
  // Taken by the first size() after a piece was added.
  mutable std::array<PieceBytes, 6> piece_bytes_;
  mutable uint32_t measured_pieces_ = 0;
  mutable uint32_t list_bytes_ = 0;  // all entries' bytes in the list
};

// One stored record: its slot, one serial per key that allows duplicates (in
// key order) and the stored (possibly compressed) bytes.
struct DataEntry {
  uint8_t slot = 0;
  std::vector<uint32_t> serials;
  std::vector<uint8_t> stored;
};

struct DataBlock {
  bool on_free_chain = false;  // type 7 instead of 6
  uint32_t next = 0;           // free-space chain
  std::vector<DataEntry> entries;
};

// Lock number of a record: block * 256 + slot.
inline uint32_t record_lock_number(uint32_t block, uint8_t slot) { return block * 256 + slot; }

FmResultCode encode_data_block(const DataBlock& data, uint32_t block_length, Block& out);
FmResultCode decode_data_block(std::span<const uint8_t> block, uint32_t duplicate_keys,
                               DataBlock& data);

// Where each slot's entry starts in a data block, answering for every slot
// what a walk of the entries in order answers, which stops at the first
// entry whose slot is not below the one looked for: the entry's offset,
// kSlotAbsent (no such slot) or kSlotDamaged (the walk meets an entry that
// runs past the used length first). Slots from `count` on all answer `rest`. A block whose used
// length is bad answers 0x3798 and maps nothing.
inline constexpr uint16_t kSlotAbsent = 0;
inline constexpr uint16_t kSlotDamaged = 1;
struct DataSlotMap {
  uint32_t count = 0;
  uint16_t rest = kSlotAbsent;
  std::array<uint16_t, 256> at{};
};
FmResultCode map_data_slots(std::span<const uint8_t> block, uint32_t duplicate_keys, DataSlotMap& map);
// The same, and whether the block is in the encoder's form with ascending
// slots (byte 0, each entry's first byte and everything past the used
// length zero, every entry inside the used length, each slot above the one
// before): the form in which a change may edit the entries in place and
// get the bytes of decoding, changing and encoding the block.
FmResultCode map_data_slots_and_form(std::span<const uint8_t> block, uint32_t duplicate_keys, DataSlotMap& map,
                                     bool& in_form);
// The serials and stored bytes of the entry at an offset map_data_slots
// gave; `stored` points into `block`.
void data_entry_at(std::span<const uint8_t> block, uint32_t duplicate_keys, uint16_t offset,
                   std::vector<uint32_t>& serials, std::span<const uint8_t>& stored);

// The same for bytes that may have changed since their slots were mapped
// (a shared file read in place without locks): whether an entry of `slot`
// still starts at `offset`, and its serials (`duplicate_keys` of them, into
// `serials`) and stored bytes, 0x3798 when they do not lie inside the block.
// Inline: a READ of a record read in place runs them once each.
inline bool data_entry_starts_at(std::span<const uint8_t> block, uint16_t offset, uint8_t slot) {
  return offset + 2u <= block.size() && block[offset] == 0 && block[offset + 1] == slot;
}
inline FmResultCode bounded_data_entry_at(std::span<const uint8_t> block, uint32_t duplicate_keys, uint16_t offset,
                                          uint32_t* serials, std::span<const uint8_t>& stored) {
  uint32_t fixed = 4 + 4 * duplicate_keys;
  if (offset + fixed > block.size()) return kDataEntryPastEnd;
  const uint8_t* p = block.data() + offset + 2;
  for (uint32_t k = 0; k < duplicate_keys; ++k, p += 4) serials[k] = get_be32(p);
  uint32_t length = get_be16(p);
  if (offset + fixed + length > block.size()) return kDataEntryPastEnd;
  stored = std::span<const uint8_t>(p + 2, length);
  return kFmOk;
}

// What is known of a data block whose entries fill slots 1 to `next_slot - 1`
// without a gap, all in the encoder's own form, up to its used length `used`,
// and zero behind it. `used` 0: nothing is known.
struct DataBlockEnd {
  uint32_t used = 0;
  uint32_t next_slot = 0;
};

// A record entry added directly in a data block's bytes, in the first free
// slot from 1 on, giving the bytes encode_data_block gives for the block
// with the entry: false, changing nothing, when the block is not in the
// encoder's own form, has no free slot or no room. `used_before` is the
// used length it had. `known`, when its used length is the block's, spares
// the walk of the entries that finds the form and the free slot; `after`
// tells the same of the block with the entry when it went in at the end.
bool add_data_entry_in_place(std::span<uint8_t> block, uint32_t duplicate_keys, std::span<const uint32_t> serials,
                             std::span<const uint8_t> stored, uint8_t& slot, uint32_t& used_before,
                             const DataBlockEnd& known = {}, DataBlockEnd* after = nullptr);
// Sets a data block's type (on the free-space chain or not) and chain link;
// answers the link it had.
uint32_t set_data_block_chain(std::span<uint8_t> block, bool on_free_chain, uint32_t next);

Block encode_free_block(uint32_t next, uint32_t block_length);
// The free block's own bytes in `block`, whose bytes behind them are left:
// a free block is these six bytes and 0xFF to its end, so a run of free
// blocks filled once needs only its links set again.
void put_free_block_head(uint8_t* block, uint32_t next);
// 0x0598 when the block is not a free block.
FmResultCode decode_free_block(std::span<const uint8_t> block, uint32_t& next);

// Record compression (header byte 20 = 2). `space` and `zero` are header
// bytes 21 and 22.
std::vector<uint8_t> compress_record(std::span<const uint8_t> record, uint8_t space, uint8_t zero);
// The same bytes into `stored`, which keeps its capacity from one record to
// the next (no allocation once it has held the largest).
void compress_record(std::span<const uint8_t> record, uint8_t space, uint8_t zero, std::vector<uint8_t>& stored);
// Decodes into `area`; `length` receives the bytes delivered. 0x0398 for a
// damaged stream; 0x0697 (a warning) when the area filled up first.
FmResultCode expand_record(std::span<const uint8_t> stored, uint8_t space, uint8_t zero,
                           std::span<uint8_t> area, uint32_t& length);
// The largest stored size of a record of `length` bytes.
inline uint32_t compressed_bound(uint32_t length) {
  return length == 0 ? 0 : length + (length - 1) / 127 + 1;
}
// The most bytes a record's entry in a data block takes: slot, serials,
// stored length and the largest stored form of a record of `max_record`
// bytes.
inline uint32_t largest_data_entry(uint32_t duplicate_keys, uint32_t max_record) {
  return 4 + 4 * duplicate_keys + compressed_bound(max_record);
}

// The built-in EBCDIC tables: code set 4 stores records through
// ascii_to_ebcdic and reads them through ebcdic_to_ascii; collating sequence
// 2 weighs keys by ebcdic_to_ascii, collating sequence 4 by ascii_to_ebcdic.
// The two lie back to back, in the forward-and-reverse layout of a code-set
// table.
const std::array<uint8_t, 256>& ascii_to_ebcdic();
const std::array<uint8_t, 256>& ebcdic_to_ascii();

}  // namespace filekeeper::vxkf
