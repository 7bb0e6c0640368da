// The reading slots of the indexed organization: READ by key, next and
// previous, and START. A READ of a file shared between processes first runs
// without any lock and checks afterwards that the record it delivers still
// belongs to the position and that the file did not change; when that fails
// (another process changed the file meanwhile) it runs once more under the
// read lock, after the header was refreshed.
#include <algorithm>

#include "files/manager/byte_order.h"
#include "files/manager/requests/dispatch.h"
#include "files/manager/indexed/operations/indexed_operations.h"
#include "files/manager/requests/message_internal.h"

namespace filekeeper::indexed {
namespace {

constexpr uint32_t kReadWithoutLock = 0x80;
constexpr uint32_t kReadKeepLock = 0x08;
constexpr uint32_t kReadBackwards = 0x04;
constexpr uint32_t kReadNoWait = 0x02;
constexpr FmResultCode kDuplicateFollows = 0x02;

enum class Direction { kByKey, kNext, kPrevious };

uint8_t lock_kind(uint32_t options) {
  if (options & kReadWithoutLock) return 0;
  return (options & kReadKeepLock) ? 2 : 1;
}

void position_before_lowest() {
  OpenOperations& ops = operations();
  ops.key.assign(file_state().keys[ops.key_number].length, 0);
  ops.serial = 0;
  ops.state = kBeforeRecord;
  ops.leaf_held = false;
}

// The states from which READ next and previous go on; 0 when they may.
FmResultCode check_sequential_state(Direction direction) {
  OpenOperations& ops = operations();
  bool previous = direction == Direction::kPrevious;
  switch (ops.state) {
    case kNoPosition:
      return kNoValidPosition;
    case kJustOpened:
      if (previous) {
        ops.state = kNoPosition;
        return kEndOfFile;
      }
      position_before_lowest();
      return kFmOk;
    case kPastEnd:
    case kBeforeStart:
      if (previous != (ops.state == kPastEnd)) {
        ops.state = kNoPosition;
        return kNoValidPosition;
      }
      if (ops.state == kBeforeStart) position_before_lowest();
      return kFmOk;
    default:
      return kFmOk;
  }
}

// Read without locks: the record must still carry the entry's key (and
// serial) of the key of reference.
bool record_matches_entry(const FoundRecord& found, std::span<const uint8_t> record,
                          std::span<const uint32_t> serials) {
  const IndexEntry& entry = found.entry();
  if (compare_record_key(record, entry.key, false) != kValueEqual) return false;
  const KeyDefinition& key = *current_key().key;
  return !key.duplicates || (key.duplicate_ordinal < serials.size() && serials[key.duplicate_ordinal] == entry.serial);
}

bool changed_under_reader(FmResultCode code) { return code == kFileChanged || (code & 0xFF) == 0x98; }

// The prime key of the record just read through `entry`, for REWRITE and
// DELETE of the current record.
void keep_current_record(std::span<const uint8_t> record, std::span<const uint32_t> serials, RecordAddress address,
                         const IndexEntry& entry) {
  OpenOperations& ops = operations();
  uint32_t reference = ops.key_number;
  if (reference == 0) {
    // Read by the prime key (the common case): the entry that led to the
    // record holds the value extract_key gives of it, weighted as the index
    // keeps it, and no switch of keys is needed.
    copy_short(ops.current_prime, entry.key);
  } else {
    select_key(0);
    extract_key(record, ops.current_prime);
  }
  const KeyDefinition& prime = *current_key().key;
  ops.current_prime_serial =
      prime.duplicates && prime.duplicate_ordinal < serials.size() ? serials[prime.duplicate_ordinal] : 0;
  ops.current_address = address;
  ops.current_valid = true;
  if (reference != 0) select_key(reference);
}

// The OPEN's position becomes the entry found: on it after a READ, before
// it after a START.
void save_position(FoundRecord& found, uint8_t state) {
  OpenOperations& ops = operations();
  const IndexEntry& entry = found.entry();
  // The keys of one key have one length: after the first READ the key is
  // copied into the storage it has.
  copy_short(ops.key, entry.key);
  ops.serial = entry.serial;
  ops.key_update = key_descriptor().update;
  ops.state = state;
  if (found.in_held_leaf) {
    ops.place.position = found.position;
  } else {
    std::swap(ops.place, found.place);
    ops.leaf_copied = found.leaf_copied;
  }
  ops.leaf_held = true;
}

// The checks every READ makes before it looks at its key or position.
FmResultCode check_read(void* area, uint32_t size, uint8_t mask) {
  if (FmResultCode code = stored_write_error(); code != kFmOk) return code;
  if (size > 0xFFFF || area == nullptr) return kFmBadParameter;
  if (!allowed(kMaskRead | mask)) return kNotAllowedByMode;
  return kFmOk;
}

// Finds the record, locks it as `options` ask and delivers it into `record`;
// the key of reference is selected and the position checked.
FmReadAnswer read_found(std::span<uint8_t> record, Direction direction, uint32_t options,
                        std::span<const uint8_t> wanted) {
  OpenOperations& ops = operations();
  uint8_t kind = lock_kind(options);
  auto by_key = [wanted](FoundRecord& f) { return find_by_key(wanted, 2, f); };
  Finder finder = direction == Direction::kNext       ? Finder(find_next)
                  : direction == Direction::kPrevious ? Finder(find_previous)
                                                      : Finder(by_key);
  IndexedFileState& state = file_state();
  bool optimistic = shared_between_processes();
  FoundRecord& found = ops.search;
  uint32_t length = 0;
  std::vector<uint32_t>& serials = ops.read_serials;
  FmResultCode code = kFmOk;
  for (;;) {
    state.lock_free_read = optimistic;
    ops.lock_taken = false;
    code = find_and_lock(finder, (options & kReadNoWait) != 0, kind, found);
    if (code == kFmOk && direction != Direction::kByKey) prefetch_after(found, direction == Direction::kPrevious);
    if (code == kFmOk) code = read_record_at(found.address(), record, length, serials);
    if (code == kFmOk && optimistic && !record_matches_entry(found, record.first(length), serials)) code = kFileChanged;
    state.lock_free_read = false;
    if (!optimistic || !changed_under_reader(code)) break;
    if (ops.lock_taken) release_record_lock(lock_number(found.address()));
    optimistic = false;
  }
  FmResultCode information = 0;
  if (code == kFmOk) {
    RecordAddress address = found.address();
    uint32_t n = lock_number(address);
    if (current_key().key->duplicates && duplicate_follows(found, (options & kReadBackwards) != 0)) {
      information = kDuplicateFollows;
    }
    keep_current_record(record.first(length), serials, address, found.entry());
    save_position(found, kOnRecord);
    code = deliver_record(record.first(length));
    if (ops.remembered && (*ops.remembered != n || kind == 0)) release_remembered_lock();
    if (kind == 1 && ops.lock_taken) ops.remembered = n;
  } else {
    if (ops.lock_taken) release_record_lock(lock_number(found.address()));
    if (code == kEndOfFile && direction != Direction::kByKey) {
      ops.state = direction == Direction::kNext ? kPastEnd : kBeforeStart;
      ops.leaf_held = false;
    }
  }
  ops.lock_taken = false;
  release_read_lock();
  if (code != kFmOk) return {code, 0, 0};
  return {code, information, length};
}

// The answer of a READ slot in the current message.
FmResultCode answered(const FmReadAnswer& read) {
  answer(read.result, read.information);
  if (read.result == kFmOk) BldNumParm(kParmRecordLength, read.length);
  return read.result;
}

uint32_t read_options() { return number_parameter(kParmReadOptions).value_or(0); }

// READ by key from its values: the short path's slot, which the message
// slot calls with the values of its parameters (an empty description when
// the request has none).
FmReadAnswer read_by_key_values(void* area, uint32_t size, uint32_t options, std::span<const uint8_t> parameter) {
  if (FmResultCode code = check_read(area, size, kMaskRandom); code != kFmOk) return {code, 0, 0};
  OpenOperations& ops = operations();
  std::span<uint8_t> record(static_cast<uint8_t*>(area), size);
  std::optional<KeyDescription> description = parse_key_description(parameter, size);
  if (!description || !select_key(description->key_number) || description->length != current_key().key->length) {
    return {kFmBadParameter, 0, 0};
  }
  std::vector<uint8_t>& wanted = ops.wanted;
  if (FmResultCode code = extract_key_native(record, wanted); code != kFmOk) return {code, 0, 0};
  ops.key_number = description->key_number;
  ops.state = kNoPosition;
  ops.leaf_held = false;
  return read_found(record, Direction::kByKey, options, wanted);
}

FmResultCode read_by_key(void* area) {
  std::optional<uint32_t> size = number_parameter(kParmRecordLength);
  Parameter parameter = bytes_parameter(kParmKeyOfReference);
  return answered(read_by_key_values(area, size.value_or(0x10000), read_options(), parameter.value_or(std::span<const uint8_t>{})));
}

// READ next and previous from their values: the short path's slot, which
// the message slots call with the values of their parameters.
FmReadAnswer read_in_sequence(void* area, uint32_t size, uint32_t options, bool previous) {
  Direction direction = previous ? Direction::kPrevious : Direction::kNext;
  if (FmResultCode code = check_read(area, size, kMaskSequential); code != kFmOk) return {code, 0, 0};
  if (FmResultCode code = check_sequential_state(direction); code != kFmOk) return {code, 0, 0};
  select_key(operations().key_number);
  return read_found({static_cast<uint8_t*>(area), size}, direction, options, {});
}

FmResultCode read_sequential_message(void* area, bool previous) {
  std::optional<uint32_t> size = number_parameter(kParmRecordLength);
  return answered(read_in_sequence(area, size.value_or(0x10000), read_options(), previous));
}

FmResultCode read_next(void* area) { return read_sequential_message(area, false); }
FmResultCode read_previous(void* area) { return read_sequential_message(area, true); }

// START relations (parameter 24, bits 0x70) and the searches they make.
constexpr uint8_t kStartFirst = 0x00;
constexpr uint8_t kStartLast = 0x70;
constexpr uint8_t kStartRefused = 0x50;
constexpr uint32_t kStartFirstDuplicate = 0x08;
constexpr uint32_t kStartLastDuplicate = 0x06;

uint8_t relation_of(uint8_t bits) {
  switch (bits) {
    case 0x10: return 1;
    case 0x20: return 2;
    case 0x40: return 4;
    case 0x60: return 6;
    case kStartLast: return 6;
    default: return 3;  // 0x30, and the first record
  }
}

// The search value of START: a shorter key compared "less or equal" is
// filled with the highest bytes (the last key it covers); a whole key of a
// key with duplicates searched for "less" or "less or equal" takes the
// serial that leaves out, or takes in, every duplicate of the value.
std::vector<uint8_t> start_value(std::vector<uint8_t> key, uint8_t relation) {
  uint32_t length = current_key().key->length;
  if (relation == 6 && key.size() < length) key.resize(length, 0xFF);
  if (key.size() < length) return key;
  if (relation == 4) return search_value(key, 0, true);
  if (relation == 6) return search_value(key, kSerialHigh, true);
  return key;
}

FmResultCode search_start(std::span<const uint8_t> key, uint8_t relation, uint32_t bits, FoundRecord& found) {
  if (relation == 1 && std::all_of(key.begin(), key.end(), [](uint8_t b) { return b == 0xFF; })) {
    return kRecordNotFound;
  }
  FmResultCode code = find_by_key(start_value({key.begin(), key.end()}, relation), relation, found);
  if (code != kFmOk || !current_key().key->duplicates) return code;
  std::vector<uint8_t> found_key = found.entry().key;
  if ((relation & 4) && (bits & kStartFirstDuplicate)) {
    return find_by_key(search_value(found_key, 0, true), 3, found);
  }
  if ((relation & 3) && (bits & kStartLastDuplicate)) {
    return find_by_key(search_value(found_key, kSerialHigh, true), 6, found);
  }
  return kFmOk;
}

FmResultCode start_indexed(void* area) {
  OpenOperations& ops = operations();
  ops.state = kNoPosition;
  release_current_record_lock();
  std::optional<uint32_t> bits = number_parameter(kParmStartRelation);
  Parameter parameter = bytes_parameter(kParmKeyOfReference);
  std::optional<KeyDescription> description;
  if (parameter) description = parse_key_description(*parameter, file_state().header.min_record);
  if (!bits || !description) return refuse(kFmBadParameter);
  uint8_t form = *bits & 0x70;
  if (form == kStartRefused) return refuse(kFmBadParameter);
  if (!allowed(kMaskRead | kMaskSequential)) return refuse(kNotAllowedByMode);
  select_key(description->key_number);
  uint32_t length = current_key().key->length;
  std::vector<uint8_t> key;
  if (form == kStartFirst || form == kStartLast) {
    key.assign(length, form == kStartFirst ? 0x00 : 0xFF);
  } else {
    if (area == nullptr) return refuse(kFmBadParameter);
    uint32_t size = number_parameter(kParmRecordLength).value_or(file_state().header.max_record);
    std::span<const uint8_t> record(static_cast<const uint8_t*>(area), size);
    if (FmResultCode code = extract_key_native(record, key); code != kFmOk) return refuse(code);
    key.resize(description->length);
  }
  if (FmResultCode code = stored_write_error(); code != kFmOk) return refuse(code);
  FmResultCode code = take_header_lock();
  if (code == kFmOk) code = refresh_header();
  FoundRecord& found = ops.search;
  if (code == kFmOk) code = search_start(key, relation_of(form), *bits, found);
  if (code == kFmOk) {
    ops.key_number = description->key_number;
    save_position(found, kBeforeRecord);
  }
  release_header_lock();
  return refuse(code);
}

}  // namespace

void install_reading_slots(bool on) {
  install_slot(kOrgIndexed, kFnReadRandom, on ? read_by_key : nullptr);
  install_slot(kOrgIndexed, kFnReadNext, on ? read_next : nullptr);
  install_slot(kOrgIndexed, kFnReadPrevious, on ? read_previous : nullptr);
  install_slot(kOrgIndexed, kFnStart, on ? start_indexed : nullptr);
  install_short_reads(kOrgIndexed, on ? ShortReadSlots{read_in_sequence, read_by_key_values} : ShortReadSlots{});
}

}  // namespace filekeeper::indexed
