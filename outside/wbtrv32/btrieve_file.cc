/*
 * Carries out Btrieve operations on one open file, over an isamcore table kept in an SQLite store.
 * open() joins store, file lock and table; get() and step_next() find a record and hand it to
 * deliver(), which locks it, copies it out and makes it current. update() and remove() act on that
 * current record, which they read again first. begin_call() must run before each operation, and
 * writers call now_.changing() before touching the table, because ahead_ may serve records only
 * while nothing has changed.
 */
#include "outside/wbtrv32/btrieve_file.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "outside/isamcore/database_file.h"
#include "outside/isamcore/sqlite_store.h"
#include "outside/wbtrv32/file_layout.h"
#include "outside/wbtrv32/wbtrv32.h"

namespace wbtrv32 {

using isamcore::Fault;
using isamcore::Relation;
using isamcore::StoredRecord;

namespace {

// The longest record a variable-length file keeps.
constexpr uint32_t kLongestRecord = 65535;

// A database that is there but empty answers kBtrMustCreate, the same status open() gives when the
// database has no tables.
int32_t status_of_database(isamcore::DatabaseFile state) {
  switch (state) {
    case isamcore::DatabaseFile::kReady: return kBtrOk;
    case isamcore::DatabaseFile::kBadName: return kBtrInvalidFileName;
    case isamcore::DatabaseFile::kMissing: return kBtrFileNotFound;
    case isamcore::DatabaseFile::kEmpty: return kBtrMustCreate;
    case isamcore::DatabaseFile::kForeign: return kBtrIoError;
    case isamcore::DatabaseFile::kBusy: return kBtrFileLocked;
    case isamcore::DatabaseFile::kFailed: break;
  }
  return kBtrIoError;
}

int32_t status_of_lock(isamcore::FileLockOutcome outcome) {
  switch (outcome) {
    case isamcore::FileLockOutcome::kGranted: return kBtrOk;
    case isamcore::FileLockOutcome::kHeldExclusively: return kBtrFileLocked;
    case isamcore::FileLockOutcome::kHeldShared: return kBtrIncompatibleMode;
    case isamcore::FileLockOutcome::kFailed: break;
  }
  return kBtrIoError;
}

}  // namespace

int32_t status_of(Fault fault) {
  switch (fault) {
    case Fault::kNone: return kBtrOk;
    case Fault::kMissing: return kBtrFileNotFound;
    case Fault::kDuplicate: return kBtrDuplicateKey;
    case Fault::kNotFound: return kBtrKeyNotFound;
    case Fault::kFull: return kBtrDiskFull;
    case Fault::kBusy: return kBtrFileLocked;
    case Fault::kForeign:
    case Fault::kFailed: break;
  }
  return kBtrIoError;
}

// Hands over *file only when every step succeeded; on a failure the half-built object is destroyed
// and the caller's pointer stays as it was.
int32_t BtrieveFile::open(const char* name, int8_t mode, std::unique_ptr<BtrieveFile>* file) {
  // Modes 0 down to kBtrExclusive pass, so with -4 as the exclusive mode both 1 and -5 are
  // refused.
  if (mode > 0 || mode < kBtrExclusive) return kBtrInvalidOperation;
  std::unique_ptr<BtrieveFile> opened(new BtrieveFile);
  int32_t status = status_of_database(isamcore::open_database_file(name, false, &opened->store_));
  if (status != kBtrOk) return status;
  // Pages of up to 32 MiB of the file stay cached across calls while no
  // other connection changes it; the database's default of 2 MiB had every
  // random Get of a larger file read its pages from the system again.
  opened->store_->run("PRAGMA cache_size = -32768", {});
  status = status_of_lock(opened->locks_.open(isamcore::lock_file_of(name), mode == kBtrExclusive));
  if (status != kBtrOk) return status;
  opened->table_ = std::make_unique<isamcore::IsamTable>(*opened->store_, "");
  isamcore::FileShape shape;
  Fault fault = opened->table_->load(&shape);
  // A database without tables yet: Create makes the file.
  if (fault == Fault::kMissing) return kBtrMustCreate;
  if (fault != Fault::kNone) return status_of(fault);
  // The table's shape has no modifiable flag that update() could ask, so the flags are taken from
  // the kept layout, one entry per key in key order.
  opened->key_flags_ = key_flags_of(shape);
  opened->read_only_ = mode == kBtrReadOnly;
  *file = std::move(opened);
  return kBtrOk;
}

// The layout is checked before the database is opened, so a bad one leaves an existing file alone.
// The exclusive lock then keeps the file from being made anew while another open holds it.
int32_t BtrieveFile::create(const char* name, const uint8_t* layout, uint32_t length) {
  isamcore::FileShape shape;
  int32_t status = shape_from_layout(layout, length, &shape);
  if (status != kBtrOk) return status;
  std::shared_ptr<isamcore::SqlStore> store;
  status = status_of_database(isamcore::open_database_file(name, true, &store));
  if (status != kBtrOk) return status;
  isamcore::LockFile lock;
  status = status_of_lock(lock.open(isamcore::lock_file_of(name), true));
  if (status != kBtrOk) return status;
  isamcore::IsamTable table(*store, "");
  isamcore::FileShape old;
  Fault loaded = table.load(&old);
  // kMissing is the normal case of a new file. The flag passed to table.create() below tells it
  // whether a table was already there.
  if (loaded != Fault::kNone && loaded != Fault::kMissing) return status_of(loaded);
  return status_of(table.create(shape, loaded == Fault::kNone));
}

// Writes the whole key image without a terminator, so the buffer must hold the key's full length.
// A null buffer or a number outside the file's keys leaves it untouched, which lets callers pass
// -1 for no key.
void BtrieveFile::put_key(const std::string& data, char* key, int key_number) const {
  if (key == nullptr || key_number < 0 || static_cast<size_t>(key_number) >= table_->shape().keys.size()) return;
  std::string image = isamcore::image_from_record(table_->shape().keys[key_number], data);
  std::memcpy(key, image.data(), image.size());
}

void BtrieveFile::release_record_lock(int64_t id) {
  locks_.unlock_record(id);
  // Without this, single_lock_ would go on naming a lock that is no longer held.
  if (single_lock_ == id) single_lock_ = -1;
}

// A bias of 0 takes no lock. A single lock replaces the previous single lock, while multiple locks
// add up until they are released.
int32_t BtrieveFile::lock_for_read(int64_t id, int32_t bias, bool* waited) {
  if (bias == 0) return kBtrOk;
  bool waits = bias == kBtrSingleWait || bias == kBtrMultipleWait;
  // Without waiting the deadline is already now, so the first failed try returns kBtrRecordLocked;
  // with waiting the lock is tried again every 10 ms until the busy timeout.
  auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(waits ? isamcore::busy_timeout_ms() : 0);
  bool single = bias == kBtrSingleWait || bias == kBtrSingleNoWait;
  bool held_before = locks_.holds(id);
  while (!locks_.lock_record(id)) {
    if (std::chrono::steady_clock::now() >= give_up) return kBtrRecordLocked;
    *waited = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (single) {
    // The old single lock goes only once the new one is held: with record 5 locked, a single read
    // of record 9 locks 9, then frees 5. If 9 cannot be locked, 5 stays locked.
    if (single_lock_ >= 0 && single_lock_ != id) locks_.unlock_record(single_lock_);
    single_lock_ = id;
  } else if (held_before && single_lock_ == id) {
    single_lock_ = -1;  // now one of the multiple locks
  }
  return kBtrOk;
}

// The currency moves only at the end, so a short buffer, a lock held elsewhere or a failed second
// read leaves the current record as it was. A key_number of -1 stands for the physical record
// order.
int32_t BtrieveFile::deliver(StoredRecord&& found, int32_t bias, char* data, uint32_t* length, char* key,
                             int key_number) {
  // The caller's buffer holds *length bytes: a longer record is refused whole.
  if (found.data.size() > *length || data == nullptr) return kBtrDataBufferTooShort;
  bool waited = false;
  int32_t status = lock_for_read(found.id, bias, &waited);
  if (status != kBtrOk) return status;
  // Its holder may have changed or deleted the record while this open
  // waited for the lock: it is read again as the holder left it.
  if (waited) {
    // The stamp from before the wait no longer describes the file, so a new one is taken before
    // the record is read again.
    begin_call();
    StoredRecord now;
    Fault fault = table_->by_id(found.id, key_number < 0 ? isamcore::kRecordOrder : key_number, &now);
    status = fault == Fault::kNone && now.data.size() > *length ? kBtrDataBufferTooShort : status_of(fault);
    // The lock was gained during this call, so it is given back when the record cannot be
    // delivered, for example because its holder deleted it.
    if (status != kBtrOk) {
      release_record_lock(found.id);
      return status;
    }
    found = std::move(now);
  }
  std::memcpy(data, found.data.data(), found.data.size());
  *length = static_cast<uint32_t>(found.data.size());
  put_key(found.data, key, key_number);
  // The move comes after both copies, since they still read from found.
  current_ = std::move(found);
  has_current_ = true;
  order_key_ = key_number;
  return kBtrOk;
}

int32_t BtrieveFile::get(int32_t operation, int32_t bias, char* data, uint32_t* length, char* key,
                         int8_t key_number) {
  const auto& keys = table_->shape().keys;
  if (key_number < 0 || static_cast<size_t>(key_number) >= keys.size()) return kBtrInvalidKeyNumber;
  const isamcore::KeyLayout& layout = keys[key_number];
  StoredRecord found;
  Fault fault;
  if (operation == kBtrGetNext || operation == kBtrGetPrevious) {
    if (!has_current_) return kBtrInvalidPositioning;
    // The current record is kept when the caller changes keys, but its order value belongs to
    // another key. After a Get on key 0, a Get Next on key 1 works out the record's key 1 value
    // here and goes on from there.
    if (order_key_ != key_number) {
      current_.order = isamcore::order_value(layout, isamcore::image_from_record(layout, current_.data));
      order_key_ = key_number;
    }
    fault = ahead_.step(*table_, now_, key_number, current_, operation == kBtrGetNext, &found);
    if (fault == Fault::kNotFound) return kBtrEndOfFile;
  } else if (operation == kBtrGetFirst || operation == kBtrGetLast) {
    fault = table_->find(key_number, operation == kBtrGetFirst ? Relation::kFirst : Relation::kLast, {}, 0, &found);
    if (fault == Fault::kNotFound) return kBtrEndOfFile;
  } else {
    if (key == nullptr) return kBtrInvalidKeyLength;
    // The search reads exactly layout.length() bytes from the key buffer, whatever they contain; a
    // shorter string must be padded by the caller.
    std::string order = isamcore::order_value(layout, std::string_view(key, layout.length()));
    Relation relation = operation == kBtrGetEqual            ? Relation::kEqual
                        : operation == kBtrGetGreater        ? Relation::kGreater
                        : operation == kBtrGetGreaterOrEqual ? Relation::kGreaterOrEqual
                        : operation == kBtrGetLess           ? Relation::kLess
                                                             : Relation::kLessOrEqual;
    fault = table_->find(key_number, relation, order, 0, &found);
    // Only Get Equal reports a missing key; the range searches report that they ran past the end
    // of the file.
    if (fault == Fault::kNotFound) return operation == kBtrGetEqual ? kBtrKeyNotFound : kBtrEndOfFile;
  }
  if (fault != Fault::kNone) return status_of(fault);
  return deliver(std::move(found), bias, data, length, key, key_number);
}

// Starts at the first record when nothing is current, otherwise goes on from the current record
// even if a Get by key found it.
int32_t BtrieveFile::step_next(int32_t bias, char* data, uint32_t* length) {
  StoredRecord found;
  Fault fault = has_current_ ? ahead_.step(*table_, now_, isamcore::kRecordOrder, current_, true, &found)
                             : table_->find(isamcore::kRecordOrder, Relation::kFirst, {}, 0, &found);
  if (fault == Fault::kNotFound) return kBtrEndOfFile;
  if (fault != Fault::kNone) return status_of(fault);
  return deliver(std::move(found), bias, data, length, nullptr, -1);
}

// With a record_length of 100, a fixed file takes exactly 100 bytes and a variable one 100 to
// 65535. Too long gets the same status as too short.
int32_t BtrieveFile::record_length_status(uint32_t length) const {
  const isamcore::FileShape& shape = table_->shape();
  if (shape.variable ? length < shape.record_length || length > kLongestRecord : length != shape.record_length) {
    return kBtrDataBufferTooShort;
  }
  return kBtrOk;
}

int32_t BtrieveFile::insert(const char* data, uint32_t length, char* key, int8_t key_number) {
  if (read_only_) return kBtrAccessDenied;
  if (data == nullptr) return kBtrDataBufferTooShort;
  int32_t status = record_length_status(length);
  if (status != kBtrOk) return status;
  now_.changing();
  StoredRecord stored;
  Fault fault = table_->insert(std::string_view(data, length), 0, &stored);
  if (fault != Fault::kNone) return status_of(fault);
  current_ = stored;
  has_current_ = true;
  // No order value is at hand for the new record, so the next Get Next or Get Previous derives it
  // from the record's data.
  order_key_ = kNoOrder;
  put_key(stored.data, key, key_number);
  return kBtrOk;
}

// Reads the record again by its id, because another open may have changed or deleted it since it
// became current. A deleted record answers kBtrInvalidPositioning, and one locked by another open
// answers kBtrRecordLocked.
int32_t BtrieveFile::current_record(StoredRecord* record) {
  if (!has_current_) return kBtrInvalidPositioning;
  Fault fault = table_->by_id(current_.id, isamcore::kRecordOrder, record);
  if (fault == Fault::kNotFound) return kBtrInvalidPositioning;
  if (fault != Fault::kNone) return status_of(fault);
  return locks_.locked_by_other(record->id) ? kBtrRecordLocked : kBtrOk;
}

int32_t BtrieveFile::update(const char* data, uint32_t length, char* key, int8_t key_number) {
  if (read_only_) return kBtrAccessDenied;
  if (data == nullptr) return kBtrDataBufferTooShort;
  StoredRecord old;
  int32_t status = current_record(&old);
  // The length is checked before the key comparison below, which takes key bytes out of the new
  // data.
  if (status == kBtrOk) status = record_length_status(length);
  if (status != kBtrOk) return status;
  std::string_view fresh(data, length);
  const auto& keys = table_->shape().keys;
  for (size_t k = 0; k < keys.size(); ++k) {
    // The comparison uses the record as stored now. If a key without kBtrModifiable covers bytes 0
    // to 3, changing byte 2 is refused, while changing byte 4 passes.
    if (!(key_flags_[k] & kBtrModifiable) &&
        isamcore::image_from_record(keys[k], old.data) != isamcore::image_from_record(keys[k], fresh)) {
      return kBtrNotModifiable;
    }
  }
  now_.changing();
  Fault fault = table_->replace(old.id, fresh);
  if (fault != Fault::kNone) return status_of(fault);
  current_.data.assign(fresh);
  order_key_ = kNoOrder;
  // An update ends the single lock on its record; a multiple lock stays until it is unlocked.
  if (single_lock_ == old.id) {
    locks_.unlock_record(old.id);
    single_lock_ = -1;
  }
  put_key(current_.data, key, key_number);
  return kBtrOk;
}

// Unlike update(), this frees the record's lock of either kind. current_ still holds the deleted
// record, so Get Next can go on from it, but another update or remove answers
// kBtrInvalidPositioning.
int32_t BtrieveFile::remove() {
  if (read_only_) return kBtrAccessDenied;
  StoredRecord old;
  int32_t status = current_record(&old);
  if (status != kBtrOk) return status;
  now_.changing();
  Fault fault = table_->remove(old.id);
  if (fault != Fault::kNone) return status_of(fault);
  release_record_lock(old.id);
  return kBtrOk;  // the currency stays where the record was
}

int32_t BtrieveFile::stat(char* data, uint32_t* length, char* key) {
  int64_t records = 0;
  Fault fault = table_->count(&records);
  std::vector<int64_t> distinct;
  // The loop ends at the first fault, which is then returned before anything is written to the
  // caller's buffers.
  for (size_t k = 0; fault == Fault::kNone && k < table_->shape().keys.size(); ++k) {
    int64_t values = 0;
    fault = table_->distinct_values(static_cast<int>(k), &values);
    distinct.push_back(values);
  }
  if (fault != Fault::kNone) return status_of(fault);
  std::string answer = stat_answer(table_->shape(), records, distinct);
  if (data == nullptr || answer.size() > *length) return kBtrDataBufferTooShort;
  std::memcpy(data, answer.data(), answer.size());
  *length = static_cast<uint32_t>(answer.size());
  if (key != nullptr) key[0] = '\0';  // no extension file
  return kBtrOk;
}

// kBtrUnlockMultiple frees every lock but the single one; any other number frees just the single
// lock. Having nothing to unlock is a success.
int32_t BtrieveFile::unlock(int8_t key_number) {
  if (key_number == kBtrUnlockMultiple) {
    // The ids are copied out first, so that unlocking cannot disturb the walk.
    for (int64_t id : std::vector<int64_t>(locks_.records().begin(), locks_.records().end())) {
      if (id != single_lock_) locks_.unlock_record(id);
    }
  } else if (single_lock_ >= 0) {
    locks_.unlock_record(single_lock_);
    single_lock_ = -1;
  }
  return kBtrOk;
}

}  // namespace wbtrv32
