// The record operations of the indexed organization, above the engine: the
// reading position an OPEN keeps between requests, record locks and the way
// a record is found and locked, and the update protocol that marks the
// header while the file is being changed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "files/manager/indexed/engine/indexed_engine.h"
#include "files/manager/requests/request_parameters.h"

namespace filekeeper::indexed {

// Position states of an OPEN.
inline constexpr uint8_t kNoPosition = 0;
inline constexpr uint8_t kOnRecord = 1;      // after a successful READ
inline constexpr uint8_t kBeforeRecord = 3;  // after START, or before the first READ next
inline constexpr uint8_t kPastEnd = 4;       // only READ previous may follow
inline constexpr uint8_t kBeforeStart = 5;   // only READ next may follow
inline constexpr uint8_t kJustOpened = 6;

// Operation masks, tested against the rights of the OPEN.
inline constexpr uint8_t kMaskWrite = 0x01;
inline constexpr uint8_t kMaskRewrite = 0x02;
inline constexpr uint8_t kMaskRead = 0x04;
inline constexpr uint8_t kMaskDelete = 0x08;
inline constexpr uint8_t kMaskRandom = 0x10;
inline constexpr uint8_t kMaskSequential = 0x20;

inline constexpr FmResultCode kSequenceError = 0x0021;
inline constexpr FmResultCode kRecordNotFound = 0x0023;
inline constexpr FmResultCode kNoCurrentRecord = 0x0043;
inline constexpr FmResultCode kNoValidPosition = 0x0096;
inline constexpr FmResultCode kRecordLocked = 0x0099;
inline constexpr FmResultCode kNotAllowedByMode = 0x0190;
inline constexpr FmResultCode kUpdatesRefused = 0x0790;
inline constexpr FmResultCode kHeldInUpdate = 0x0198;
inline constexpr FmResultCode kInconsistentFile = 0x0298;
inline constexpr FmResultCode kStoredRecordTooShort = 0x3898;

// What a finder found: a leaf entry, either in the leaf the position holds
// (at `position`) or in `place`. A search for an equal key of a key without
// duplicates leaves `place.block` as it was (`leaf_copied` false) and keeps
// the entry in `hit`: the leaf is copied only if a READ next or previous
// comes to use it.
struct FoundRecord {
  bool in_held_leaf = false;
  uint32_t position = 0;
  Found place;
  bool leaf_copied = true;
  IndexEntry hit;
  const IndexEntry& entry() const;
  RecordAddress address() const {
    const IndexEntry& e = entry();
    return {e.block, e.slot};
  }
};
// A search that finds (and finds again, after a wait for a lock) the record
// a request works on: a plain function, or a callable the caller keeps alive
// while the finder is used. Not owning it spares every READ the making and
// the indirect calls of a std::function.
class Finder {
 public:
  using Plain = FmResultCode (*)(FoundRecord&);
  Finder(Plain plain) : plain_(plain) {}
  template <typename F>
    requires(!std::is_convertible_v<F&, Plain>)
  explicit Finder(F& callable)
      : object_(&callable), call_([](void* object, FoundRecord& found) { return (*static_cast<F*>(object))(found); }) {}
  FmResultCode operator()(FoundRecord& found) const { return plain_ != nullptr ? plain_(found) : call_(object_, found); }

 private:
  Plain plain_ = nullptr;
  void* object_ = nullptr;
  FmResultCode (*call_)(void*, FoundRecord&) = nullptr;
};

// The state an OPEN keeps between requests (IndexedOpenState::operations).
struct OpenOperations {
  // Reading position: the key of reference, its current value and serial,
  // the key's update counter when the position was taken and the leaf.
  uint8_t state = kJustOpened;
  uint32_t key_number = 0;
  std::vector<uint8_t> key;
  uint32_t serial = 0;
  vxkf::Counter key_update = {};
  bool leaf_held = false;
  Found place;
  bool leaf_copied = true;  // false: `place.block` is still to be read from `place.leaf`
  // The record last read, for REWRITE and DELETE of the current record.
  bool current_valid = false;
  RecordAddress current_address;
  std::vector<uint8_t> current_prime;
  uint32_t current_prime_serial = 0;
  // Record locks: the current record locked by this OPEN, a lock taken by
  // the running operation, the lock kept from the last READ that locked.
  bool current_locked = false;
  bool lock_taken = false;
  std::optional<uint32_t> remembered;
  // Counted in the header's held-in-update count; updates refused by the
  // file's level.
  bool counted = false;
  bool updates_refused = false;
  // What READ, START, REWRITE and DELETE search with, and the serials of
  // the record READ reads (its bytes go straight to the caller's area):
  // kept from request to request, so that the leaves they copy reuse their
  // storage (`search` trades places with `place`).
  FoundRecord search;
  std::vector<uint32_t> read_serials;
  // The key READ by key searches for, kept for the same reason.
  std::vector<uint8_t> wanted;
};
OpenOperations& operations();

// --- indexed_requests.cc: parameters and answers of the slots ---
using filekeeper::bytes_parameter;
using filekeeper::number_parameter;
using filekeeper::refuse;
using filekeeper::stored_write_error;
// Whether the OPEN was opened for every operation of the mask.
bool allowed(uint8_t mask);

// --- indexed_record_locks.cc ---
uint32_t lock_number(RecordAddress address);
// Whether record locks go to the system (the file is shared between processes).
bool shared_between_processes();
bool holds_lock(uint32_t n);
// Finds a record through the finder and locks it with `kind` (0 none, 1 until
// the next operation, 2 until released). In the optimistic mode (no header or
// read lock) anything that may come from another process's change in flight
// answers 0x3998. On success the read lock (when taken) stays held.
FmResultCode find_and_lock(const Finder& finder, bool no_wait, uint8_t kind, FoundRecord& found);
// Under the header lock: finds the record of `value` (prime key, with its
// serial when the prime key allows duplicates) and locks it for a change;
// `value` is searched again after a wait and must not change until the
// return. `update_lock` receives the lock to give up at the end of the change.
// `leaf_to_change`: the change removes the record's prime key entry (find_by_key).
FmResultCode lock_for_update(std::span<const uint8_t> value, bool no_wait, FoundRecord& found,
                             std::optional<uint32_t>& update_lock, bool leaf_to_change);
void release_record_lock(uint32_t n);
void release_current_record_lock();
void release_remembered_lock();
void release_all_locks();
// The lock a change took for its record, unless the OPEN keeps it in its table.
void release_update_lock(std::optional<uint32_t> update_lock);

// --- indexed_update.cc: the update protocol ---
// Counts the OPEN in the header's held-in-update count (on its first change).
FmResultCode begin_update();
// Ends a change: the header written and the blocks flushed as the policy and
// the sharing ask, the locks of the change released, the header lock given
// up. Returns the result, or the first failure of these steps after a success.
FmResultCode finish_update(FmResultCode result, std::optional<uint32_t> update_lock);
// OPEN and CLOSE: count the OPEN (when it may change the file) and uncount it.
FmResultCode count_open_at_open();
FmResultCode uncount_open_at_close();
// At the first OPEN of a file in the process: a held-in-update count that no
// live process holds is set back to 0 (and written), since the processes
// that left it are gone and their unfinished change was undone. `dead`
// tells that the count was such a count: where the device has no room for
// the write, the file keeps it and the OPEN goes on without the reset.
FmResultCode forget_dead_holders(bool& dead);

// --- indexed_read.cc and indexed_change.cc: the slots ---
void install_reading_slots(bool on);
void install_change_slots(bool on);

// --- record_changes.cc: the record a REWRITE or DELETE changes ---
// Reads the record at `address` as stored now (its length into `length`)
// and keeps it for the REWRITE or DELETE of that address that follows, so
// that the change does not read it again.
FmResultCode read_record_to_change(RecordAddress address, uint32_t& length);
// Drops the record kept, at the end of every REWRITE and DELETE.
void forget_record_to_change();

// --- indexed_finders.cc: searches of READ and START ---
// The search value of a key: the key with the serial behind it when the key
// allows duplicates and `with_serial`.
std::vector<uint8_t> search_value(std::span<const uint8_t> key, uint32_t serial, bool with_serial);
// The same into `value`, reusing its storage.
void fill_search_value(std::span<const uint8_t> key, uint32_t serial, bool with_serial, std::vector<uint8_t>& value);
// With `leaf_to_change` (a change of the leaf follows), an equal key
// without duplicates is searched through the pool, never in place in the
// file's view: the change then finds the leaf there, decoded once.
FmResultCode find_by_key(std::span<const uint8_t> value, uint8_t relation, FoundRecord& found,
                         bool leaf_to_change = false);
FmResultCode find_next(FoundRecord& found);
FmResultCode find_previous(FoundRecord& found);
// Read-ahead hints for the records a READ next (or previous) is likely to
// read after `found`.
void prefetch_after(const FoundRecord& found, bool backwards);
// The entry next to `found` in the given direction has the same key.
bool duplicate_follows(const FoundRecord& found, bool backwards);

}  // namespace filekeeper::indexed
