// The record code set and the key collating sequence of an indexed file:
// set up when the file is created, loaded by the first OPEN in the process,
// and checked against the parameters of every later OPEN.
#include <algorithm>
#include <new>

#include "files/manager/pool/buffer_pool.h"
#include "files/manager/indexed/engine/indexed_engine.h"

namespace filekeeper::indexed {
namespace {

constexpr uint32_t kHeaderBuilt = 0x1000;  // header flags bit 12: header filled before
constexpr uint32_t kTablePrefix = vxkf::kCodeSetPrefix;
// A code-set table is 287 + n bytes long, n being the highest code of its set, so 287 means n = 0
// and 542 means n = 255.
constexpr uint32_t kCodeSetMin = 287;
constexpr uint32_t kCodeSetMax = 542;
constexpr uint8_t kNative = 2;
constexpr uint8_t kEbcdic = 4;
constexpr uint8_t kOwnTable = 6;
// Shares the value 2 with kNative, so header.code_set alone can't tell a user's table from the
// native set; a nonzero code_set_block does.
constexpr uint8_t kTableGiven = 2;

const uint8_t* built_in_forward() { return vxkf::ascii_to_ebcdic().data(); }
const uint8_t* ebcdic_to_ascii() { return vxkf::ebcdic_to_ascii().data(); }
const uint8_t* ascii_to_ebcdic() { return vxkf::ascii_to_ebcdic().data(); }

// One byte where 3 counts as 2.
uint8_t one_byte(std::span<const uint8_t> parameter) { return parameter[0] == 3 ? 2 : parameter[0]; }

// An allocation failure becomes a result code and leaves the target empty, which the write
// functions below read as "no table of its own".
template <typename Fill>
FmResultCode copy_into(std::vector<uint8_t>& target, Fill&& fill) {
  try {
    fill(target);
  } catch (const std::bad_alloc&) {
    target.clear();
    return kFmNoMemoryForOpen;
  }
  return kFmOk;
}

FmResultCode write_fresh_block(uint32_t number, const Block& bytes) {
  uint8_t* data = nullptr;
  if (FmResultCode code = new_block(number, data); code != kFmOk) return code;
  std::copy(bytes.begin(), bytes.end(), data);
  return give_back_modified(data, index_write_mode());
}

// The bytes are copied out and the buffer given back before returning, so a decoder can read a
// second block without holding the first.
bool read_whole_block(uint32_t number, Block& block) {
  uint8_t* data = nullptr;
  if (read_block(number, data) != kFmOk) return false;
  block.assign(data, data + file_state().header.block_length);
  give_back(data);
  return true;
}

// The weights a collating parameter names, or the result that refuses it.
FmResultCode weights_named(std::span<const uint8_t> parameter, bool ebcdic_file, bool own_forward,
                           const uint8_t*& weights) {
  // Null weights returned with kFmOk mean that the file's stored bytes already sort in the wanted
  // order.
  weights = nullptr;
  if (parameter.size() != 1) return kBadCollatingParameter;
  switch (one_byte(parameter)) {
    case 0:
      return kFmOk;
    case kNative:
      // Weights apply to stored bytes: in an EBCDIC file 'A' is 0xC1 and weighs 0x41, '1' is 0xF1
      // and weighs 0x31, so digits sort before letters.
      if (ebcdic_file) weights = ebcdic_to_ascii();
      else if (own_forward) return kBadCollatingParameter;
      return kFmOk;
    case kEbcdic:
      if (ebcdic_file) return kFmOk;
      // Built-in weights assume a built-in code set, so a user's table rules out both named
      // orders; only code 0 is accepted with one.
      if (own_forward) return kBadCollatingParameter;
      weights = ascii_to_ebcdic();
      return kFmOk;
    default:
      return kBadCollatingParameter;
  }
}

// Whether the OPEN translates through a table of the user's.
bool own_forward_table() {
  // The test is by address: a user's copy counts as the user's own even if its bytes equal the
  // built-in table.
  const uint8_t* forward = open_state().forward;
  return forward != nullptr && forward != built_in_forward();
}

}  // namespace

FmResultCode setup_code_set_for_create(Parameter code_set) {
  IndexedFileState& file = file_state();
  IndexedOpenState& open = open_state();
  vxkf::IndexedFileHeader& header = file.header;
  open.own_code_set.clear();
  open.forward = nullptr;
  open.highest_code = 255;
  file.code_set_copy.clear();
  // A header filled before must not already name a code set; any other header has these fields
  // reset here.
  if (header.flags & kHeaderBuilt) {
    if (header.code_set != 0 || header.code_set_block != 0) return kCodeSetAlreadyInHeader;
  } else {
    header.code_set = 0;
    header.code_set_block = 0;
  }
  header.code_set_size = 255;
  if (!code_set) return kFmOk;
  std::span<const uint8_t> table = *code_set;
  if (table.size() == 1) {
    switch (one_byte(table)) {
      case 0:
      case kNative:
        header.code_set = kNative;
        return kFmOk;
      case kEbcdic:
        header.code_set = kEbcdic;
        open.forward = built_in_forward();
        return kFmOk;
      default:
        return kBadCodeSetParameter;
    }
  }
  if (table.size() < kCodeSetMin || table.size() > kCodeSetMax) return kBadCodeSetParameter;
  // The size check above keeps n within 0 to 255, so the narrowing to uint8_t below loses nothing.
  uint32_t n = static_cast<uint32_t>(table.size()) - kCodeSetMin;
  // Copied before the header names the table, so running out of memory leaves code_set and
  // table_given as they were.
  if (FmResultCode code = copy_into(file.code_set_copy, [&](auto& t) { t.assign(table.begin(), table.end()); });
      code != kFmOk) {
    return code;
  }
  header.code_set_size = static_cast<uint8_t>(n);
  header.table_given = kTableGiven;
  header.code_set = kTableGiven;
  open.highest_code = n;
  // Points into the vector's storage, so it holds only until code_set_copy is cleared or assigned
  // again.
  open.forward = file.code_set_copy.data() + kTablePrefix;
  return kFmOk;
}

FmResultCode setup_collating_for_create(Parameter collating) {
  IndexedFileState& file = file_state();
  vxkf::IndexedFileHeader& header = file.header;
  file.collating_copy.clear();
  file.weights = nullptr;
  if (header.flags & kHeaderBuilt) {
    if (header.collating != 0 || header.collating_block != 0) return kCollatingAlreadyInHeader;
  } else {
    header.collating = 0;
    header.collating_block = 0;
  }
  if (!collating) return kFmOk;
  std::span<const uint8_t> table = *collating;
  if (table.size() == vxkf::kCollatingTableSize) {
    if (FmResultCode code = copy_into(file.collating_copy, [&](auto& t) { t.assign(table.begin(), table.end()); });
        code != kFmOk) {
      return code;
    }
    header.collating = kOwnTable;
    header.table_given = kTableGiven;
    file.weights = file.collating_copy.data() + kTablePrefix;
    return kFmOk;
  }
  bool ebcdic_file = header.code_set == kEbcdic;
  if (FmResultCode code = weights_named(table, ebcdic_file, own_forward_table(), file.weights); code != kFmOk) {
    return code;
  }
  // An EBCDIC file ordered natively, or a native file ordered as EBCDIC.
  if (file.weights != nullptr) header.collating = ebcdic_file ? kNative : kEbcdic;
  return kFmOk;
}

// Only a user's table takes blocks; the built-in sets are fully described by header.code_set.
FmResultCode write_code_set_blocks() {
  IndexedFileState& file = file_state();
  if (file.code_set_copy.empty()) return kFmOk;
  uint32_t length = file.header.block_length;
  uint32_t first = 0;
  if (FmResultCode code = take_free_block(first); code != kFmOk) return code;
  file.header.code_set_block = first;
  file.header_changed = true;
  // With 512-byte blocks a table of 476 bytes still fits in one block (476 + 36 = 512), and one of
  // 477 needs two.
  bool one_block = file.code_set_copy.size() + 36 <= length;
  uint32_t second = 0;
  if (!one_block) {
    // Taken before encoding because the encoder is handed the second block's number; it stays 0
    // when one block is enough.
    if (FmResultCode code = take_free_block(second); code != kFmOk) return code;
  }
  std::vector<Block> blocks = vxkf::encode_code_set(file.code_set_copy, length, second);
  if (FmResultCode code = write_fresh_block(first, blocks[0]); code != kFmOk) return code;
  return one_block ? kFmOk : write_fresh_block(second, blocks[1]);
}

FmResultCode write_collating_block() {
  IndexedFileState& file = file_state();
  if (file.collating_copy.empty()) return kFmOk;
  uint32_t number = 0;
  if (FmResultCode code = take_free_block(number); code != kFmOk) return code;
  file.header.collating_block = number;
  file.header_changed = true;
  return write_fresh_block(number, vxkf::encode_collating(file.collating_copy, file.header.block_length));
}

FmResultCode load_code_set() {
  IndexedFileState& file = file_state();
  IndexedOpenState& open = open_state();
  const vxkf::IndexedFileHeader& header = file.header;
  file.code_set_copy.clear();
  open.forward = nullptr;
  open.highest_code = 255;
  // The block number is tested first, since a user's table and the native set both leave 2 in
  // code_set.
  if (header.code_set_block == 0) {
    switch (header.code_set) {
      case 0:
      case kNative:
        return kFmOk;
      case kEbcdic:
        open.forward = built_in_forward();
        return kFmOk;
      default:
        return kBadCodeSetKind;
    }
  }
  std::vector<uint8_t> table;
  // Decoded into a local vector, so a damaged block leaves code_set_copy empty and forward null.
  FmResultCode code = vxkf::decode_code_set(header.code_set_block, header.code_set_size, header.block_length,
                                            read_whole_block, table);
  if (code != kFmOk) return code;
  if (copy_into(file.code_set_copy, [&](auto& t) { t = std::move(table); }) != kFmOk) return kFmNoMemoryForOpen;
  open.highest_code = header.code_set_size;
  open.forward = file.code_set_copy.data() + kTablePrefix;
  return kFmOk;
}

FmResultCode load_collating() {
  IndexedFileState& file = file_state();
  file.collating_copy.clear();
  file.weights = nullptr;
  // Mirrors setup_collating_for_create: kNative is found on EBCDIC files and kEbcdic on native
  // ones, hence the crossed tables.
  switch (file.header.collating) {
    case 0:
      return kFmOk;
    case kNative:
      file.weights = ebcdic_to_ascii();
      return kFmOk;
    case kEbcdic:
      file.weights = ascii_to_ebcdic();
      return kFmOk;
    case kOwnTable: {
      Block block;
      if (!read_whole_block(file.header.collating_block, block)) return vxkf::kBadCollatingBlock;
      std::vector<uint8_t> table;
      if (FmResultCode code = vxkf::decode_collating(block, table); code != kFmOk) return code;
      if (copy_into(file.collating_copy, [&](auto& t) { t = std::move(table); }) != kFmOk) return kFmNoMemoryForOpen;
      file.weights = file.collating_copy.data() + kTablePrefix;
      return kFmOk;
    }
    default:
      return kBadCollatingKind;
  }
}

FmResultCode apply_code_set_at_open(Parameter code_set) {
  IndexedFileState& file = file_state();
  IndexedOpenState& open = open_state();
  if (!code_set) {
    // A later OPEN of a file already open in the process still translates
    // through the file's own table, so that no untranslated byte enters it.
    if (open.forward == nullptr) {
      // A file with neither its own table nor the EBCDIC set keeps forward null, which means no
      // translation.
      if (!file.code_set_copy.empty()) {
        open.forward = file.code_set_copy.data() + kTablePrefix;
        open.highest_code = file.header.code_set_size;
      } else if (file.header.code_set == kEbcdic) {
        open.forward = built_in_forward();
        open.highest_code = 255;
      }
    }
    return kFmOk;
  }
  std::span<const uint8_t> table = *code_set;
  if (table.size() == 1) {
    open.highest_code = file.header.code_set_size;
    switch (one_byte(table)) {
      case 0:
      case kNative:
        // An explicit native code drops, for this OPEN alone, the table that load_code_set had
        // chosen.
        open.forward = nullptr;
        return kFmOk;
      case kEbcdic:
        open.forward = built_in_forward();
        return kFmOk;
      default:
        return kBadCodeSetParameter;
    }
  }
  if (table.size() < kCodeSetMin || table.size() > kCodeSetMax) return kBadCodeSetParameter;
  // The smaller set wins: a file with highest code 127 given a 542-byte table gets d = 127, so 384
  // bytes are compared and 414 copied. As d never exceeds the file's own n, the comparison stays
  // inside the file's table.
  uint32_t d = std::min<uint32_t>(file.header.code_set_size, static_cast<uint32_t>(table.size()) - kCodeSetMin);
  open.highest_code = d;
  std::span<const uint8_t> given = table.subspan(kTablePrefix, d + 257);
  // On a match forward keeps its address, so a full table equal to the built-in one isn't taken
  // for a user's table by own_forward_table.
  if (open.forward != nullptr && std::equal(given.begin(), given.end(), open.forward)) return kFmOk;
  // Kept in the OPEN's state rather than the file's, so other OPENs of the file go on translating
  // through their own tables.
  if (copy_into(open.own_code_set, [&](auto& t) { t.assign(table.begin(), table.begin() + d + kCodeSetMin); }) !=
      kFmOk) {
    return kFmNoMemoryForOpen;
  }
  open.forward = open.own_code_set.data() + kTablePrefix;
  return kFmOk;
}

// Run after apply_code_set_at_open, because own_forward_table judges the forward table that call
// leaves.
FmResultCode check_collating_at_open(Parameter collating) {
  IndexedFileState& file = file_state();
  if (!collating) return kFmOk;
  std::span<const uint8_t> table = *collating;
  if (table.size() == vxkf::kCollatingTableSize) {
    // A full table is compared by content, without its prefix; a file without weights refuses
    // every full table.
    bool same = file.weights != nullptr && std::equal(table.begin() + kTablePrefix, table.end(), file.weights);
    return same ? kFmOk : kCollatingDiffers;
  }
  const uint8_t* named = nullptr;
  FmResultCode code = weights_named(table, file.header.code_set == kEbcdic, own_forward_table(), named);
  if (code != kFmOk) return code;
  // Comparing addresses is enough, as named weights point to the shared built-in tables. Code 0
  // names null, so it still fails on a file that has weights; only an absent parameter skips the
  // check.
  return named == file.weights ? kFmOk : kCollatingDiffers;
}

}  // namespace filekeeper::indexed
