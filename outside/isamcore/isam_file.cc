/*
 * Carries out the calls on one open ISAM file, turning them into searches and changes on its table
 * and the resulting Fault into an error number and status byte. Reads and starts share the current
 * record, whose stamp tells whether it can still be used without fetching it again. Record changes
 * pass through before_change, the table and after_change in that order, so that an active batch
 * can log them. Both open and build take the file lock before they load the tables, and start
 * chooses the key that later reads follow.
 */
#include "outside/isamcore/isam_file.h"

#include <cstddef>
#include <cstring>

namespace isamcore {

namespace {

// Compares only position and length. The duplicates flag plays no part, so start finds a key even
// when the caller's flag differs from the file's.
bool same_parts(const KeyLayout& a, const KeyLayout& b) {
  if (a.parts.size() != b.parts.size()) return false;
  for (size_t i = 0; i < a.parts.size(); ++i) {
    if (a.parts[i].offset != b.parts[i].offset || a.parts[i].length != b.parts[i].length) return false;
  }
  return true;
}

}  // namespace

// Starts count from 0: in records of 80 bytes a part with start 70 and length 10 fits, while start
// 71 reaches 81 and is refused. Parts become kString whatever type the caller gave. On false the
// key may be partly filled, so it must not be used.
bool key_from_description(const IsamKeyDescription& description, uint32_t record_length, KeyLayout* key) {
  if (description.parts < 0 || description.parts > kIsamMaxKeyParts) return false;
  key->duplicates = (description.flags & kIsamDuplicates) != 0;
  key->parts.clear();
  for (int i = 0; i < description.parts; ++i) {
    const IsamKeyPart& part = description.part[i];
    if (part.start < 0 || part.length <= 0 || static_cast<uint32_t>(part.start + part.length) > record_length) {
      return false;
    }
    key->parts.push_back({static_cast<uint32_t>(part.start), static_cast<uint32_t>(part.length), kString});
  }
  return key->length() <= kIsamMaxKeyLength;
}

// Part types come back as 0, because key_from_description does not keep the caller's. Entries past
// the last part are not set here.
void description_from_key(const KeyLayout& key, IsamKeyDescription* description) {
  description->flags = key.duplicates ? kIsamDuplicates : 0;
  description->parts = static_cast<int16_t>(key.parts.size());
  for (size_t i = 0; i < key.parts.size(); ++i) {
    description->part[i] = {static_cast<int16_t>(key.parts[i].offset), static_cast<int16_t>(key.parts[i].length), 0};
  }
}

IsamOutcome isam_outcome_of(Fault fault, bool writing) {
  switch (fault) {
    case Fault::kNone: return {};
    case Fault::kMissing: return isam_outcome(kIsamFileNotFound);
    case Fault::kForeign: return isam_outcome(kIsamBadFile);
    case Fault::kBusy: return isam_outcome(kIsamDatabaseBusy);
    // A full disk has its own status '4' only when the call was changing the file; elsewhere it is
    // a plain system error.
    case Fault::kFull: return writing ? isam_outcome(kIsamEndOfFile, '4') : isam_outcome(kIsamSystemError);
    case Fault::kDuplicate: return isam_outcome(kIsamDuplicate);
    case Fault::kNotFound: return isam_outcome(kIsamNoRecord);
    case Fault::kFailed: return isam_outcome(kIsamSystemError);
  }
  return isam_outcome(kIsamSystemError);
}

// A REWRITE that gives a key with duplicates a new value puts the record
// after the records that had that value already, as COBOL's REWRITE does.
IsamFile::IsamFile(IsamLocation location, int32_t mode)
    : location_(std::move(location)),
      table_(*location_.store, location_.prefix, /*changed_keys_go_last=*/true),
      mode_(mode) {}

// The destructor body runs before the members are destroyed, so the table, the store and the file
// lock still exist while the batch finishes.
IsamFile::~IsamFile() { batch_.finish(); }

// Without a log path there is nothing to put back and the outcome is success. The callers hold the
// lock and have loaded the table first.
IsamOutcome IsamFile::recover() {
  if (location_.log_path.empty()) return {};
  return isam_outcome_of(ChangeBatch::recover(table_, location_.log_path), false);
}

// If one of the three conditions is missing, the batch stays inactive and after_change logs
// nothing.
void IsamFile::gather_if_exclusive(bool exclusive) {
  if (exclusive && location_.gather_changes && !location_.log_path.empty()) batch_.start(table_, location_.log_path);
}

// Refreshes the stamp for this call. It has to run before current_stamp_ is compared, or a record
// changed since the last call would pass as unchanged.
void IsamFile::begin_call() {
  // A batch that a failure ended (new records held back that a full disk
  // refused, in an earlier call) is put back from its log first.
  if (batch_.active()) batch_.resume();
  now_.begin_call(*location_.store);
}

// The size is that of the record to be stored, or 0 where none is. A failure here comes before the
// table is touched, so callers return it directly and do not go through change_failed.
IsamOutcome IsamFile::before_change(size_t size) {
  begin_call();
  now_.changing();
  return batch_.active() ? isam_outcome_of(batch_.prepare(size), true) : IsamOutcome{};
}

// Called only after the table has accepted the change, so the log does not receive changes that
// the table refused.
void IsamFile::after_change(ChangeKind kind, const StoredRecord& record) {
  if (batch_.active()) batch_.logged(kind, record.id, record.recno, record.data);
}

// Copies the record instead of moving it, since current_ must stay behind as the position. A
// record deleted meanwhile gives kNotFound, which read handles by stepping on.
Fault IsamFile::current_record(StoredRecord* found) {
  // Nothing changed since it was read: the record is still as it was.
  if (current_stamp_ == stamp()) {
    *found = current_;
    return Fault::kNone;
  }
  return table_.by_id(current_.id, key_, found);
}

// Resumes the batch before reporting, so the next call does not build on a change that failed
// halfway.
IsamOutcome IsamFile::change_failed(Fault fault) {
  if (batch_.active()) batch_.resume();
  return isam_outcome_of(fault, true);
}

IsamOutcome IsamFile::lock(bool exclusive) {
  switch (locks_.open(location_.lock_path, exclusive)) {
    case FileLockOutcome::kGranted: return {};
    case FileLockOutcome::kHeldExclusively:
    // The caller cannot tell the two apart: both a shared and an exclusive holder give 113 with
    // status '1'.
    case FileLockOutcome::kHeldShared: return isam_outcome(kIsamFileLocked);
    case FileLockOutcome::kFailed: break;
  }
  return isam_outcome(kIsamSystemError);
}

// The lock comes first, then the shape, then the log, and only then are the caller's mode, length
// and keys compared with the file. When a step fails, *file keeps its old value and the
// half-opened object is destroyed on return.
IsamOutcome IsamFile::open(IsamLocation location, int32_t mode, const IsamKeyDescription* const* keys, int32_t count,
                           const IsamNumbers& numbers, std::unique_ptr<IsamFile>* file) {
  std::unique_ptr<IsamFile> opened(new IsamFile(std::move(location), mode));
  IsamOutcome outcome = opened->lock((mode & kIsamExclusive) != 0);
  if (outcome.failed()) return outcome;
  FileShape shape;
  Fault fault = opened->table_.load(&shape);
  if (fault != Fault::kNone) return isam_outcome_of(fault, false);
  outcome = opened->recover();
  if (outcome.failed()) return outcome;
  // The length must match exactly, for variable files too: a caller giving 100 for a file of 120
  // gets ':'.
  if (((mode & kIsamVariableLength) != 0) != shape.variable ||
      numbers.record_length != static_cast<int32_t>(shape.record_length)) {
    return isam_outcome(kIsamBadArgument, ':');
  }
  if (count < 0 || (count > 0 && keys == nullptr)) return isam_outcome(kIsamBadArgument, '9');
  // One description without parts is how a caller describes a file without keys. It must skip the
  // count check below, which would compare 1 with 0 and refuse it.
  if (count > 0 && !(count == 1 && shape.keys.empty() && keys[0] != nullptr && keys[0]->parts == 0)) {
    if (static_cast<size_t>(count) != shape.keys.size()) return isam_outcome(kIsamBadArgument, '9');
    // Descriptions must come in the file's own key order, since number k is compared with key k
    // alone.
    for (int32_t k = 0; k < count; ++k) {
      KeyLayout given;
      if (keys[k] == nullptr || !key_from_description(*keys[k], shape.record_length, &given) ||
          !(given == shape.keys[k])) {
        return isam_outcome(kIsamBadArgument, '9');
      }
    }
  }
  // Until a start chooses otherwise, reads follow the prime key, or record order in a file without
  // keys.
  opened->key_ = shape.keys.empty() ? kRecordOrder : 0;
  opened->gather_if_exclusive((mode & kIsamExclusive) != 0);
  *file = std::move(opened);
  return {};
}

// The length and the key are checked before the lock is taken, so a call with bad arguments leaves
// an existing file as it was.
IsamOutcome IsamFile::build(IsamLocation location, int32_t record_length, const IsamKeyDescription* key, int32_t mode,
                            bool relative, std::unique_ptr<IsamFile>* file) {
  if (record_length < 1 || record_length > kIsamMaxRecordLength) return isam_outcome(kIsamBadArgument, ':');
  FileShape shape;
  shape.record_length = static_cast<uint32_t>(record_length);
  shape.variable = (mode & kIsamVariableLength) != 0;
  shape.relative = relative;
  KeyLayout prime;
  // A relative file gets no key even when one is described, and a description without parts leaves
  // the file in record order.
  if (key != nullptr && !relative) {
    if (!key_from_description(*key, shape.record_length, &prime)) return isam_outcome(kIsamBadKey);
    if (!prime.parts.empty()) shape.keys.push_back(prime);
  }
  std::unique_ptr<IsamFile> built(new IsamFile(std::move(location), mode));
  // Building replaces the file, so the lock is exclusive whatever the mode says.
  IsamOutcome outcome = built->lock(true);
  if (outcome.failed()) return outcome;
  FileShape old;
  Fault loaded = built->table_.load(&old);
  // A missing file is the ordinary case for a build and goes on. Other faults stop here, before
  // the log is cleared.
  if (loaded != Fault::kNone && loaded != Fault::kMissing) return isam_outcome_of(loaded, true);
  // What a killed open left in the log goes into the file it belongs to
  // before that file is replaced (the replacement may fail); the new file
  // starts with an empty log.
  if (loaded == Fault::kNone) built->recover();
  if (!built->location_.log_path.empty()) ChangeLog::clear(built->location_.log_path);
  Fault fault = built->table_.create(shape, loaded == Fault::kNone);
  // Tables of our names that are not an ISAM file refuse to be made again.
  if (fault == Fault::kFailed) return isam_outcome(kIsamBadFile);
  if (fault != Fault::kNone) return isam_outcome_of(fault, true);
  built->key_ = shape.keys.empty() ? kRecordOrder : 0;
  built->gather_if_exclusive(true);
  *file = std::move(built);
  return {};
}

// The last step of a successful search in read. Size and lock are checked before anything is
// copied, so a refusal leaves the caller's area, the numbers and current_ unchanged.
IsamOutcome IsamFile::deliver(StoredRecord&& found, char* record, IsamNumbers& numbers) {
  // The caller's area holds the file's record length: nothing longer is written.
  if (found.data.size() > shape().record_length) return isam_outcome(kIsamBadFile);
  // An exclusive open has no other opens to guard against, and an open for input takes no record
  // locks.
  if ((mode_ & kIsamAutomaticLock) != 0 && (mode_ & kIsamExclusive) == 0 && writable()) {
    if (locks_.locked_by_other(found.id)) return isam_outcome(kIsamRecordLocked);
    // Automatic locking keeps one record at a time, so earlier locks go before the new one is
    // taken. If taking it then fails, this open holds none.
    locks_.unlock_all_records();
    if (!locks_.lock_record(found.id)) return isam_outcome(kIsamRecordLocked);
  }
  std::memcpy(record, found.data.data(), found.data.size());
  numbers.record_number = static_cast<int32_t>(found.recno);
  numbers.record_length = static_cast<int32_t>(found.data.size());
  // A repeated read of the current record passes current_ itself, which must not be moved onto
  // itself.
  if (&found != &current_) current_ = std::move(found);
  current_stamp_ = stamp();
  has_current_ = true;
  pending_ = false;
  // Looks one record forward on the key of reference, whatever direction the read took. With key
  // values A, B, B the first B answers 100 and the second answers 0, having no equal after it.
  if (key_ != kRecordOrder && shape().keys[key_].duplicates) {
    StoredRecord next;
    if (table_.step(key_, current_, true, &next) == Fault::kNone && next.order == current_.order) {
      return isam_success_with_duplicate();
    }
  }
  return {};
}

IsamOutcome IsamFile::read(char* record, int32_t mode, IsamNumbers& numbers) {
  if (record == nullptr) return isam_outcome(kIsamBadArgument, '9');
  begin_call();
  StoredRecord found;
  Fault fault = Fault::kNone;
  bool at_edge = false;  // not found means end or beginning of file
  switch (mode) {
    case kIsamFirst:
    case kIsamLast:
      fault = table_.find(key_, mode == kIsamFirst ? Relation::kFirst : Relation::kLast, {}, 0, &found);
      at_edge = true;
      break;
    case kIsamNext:
    case kIsamPrevious:
      at_edge = true;
      // After a start the found record is itself the next one to hand out, in either direction. If
      // it has been deleted since, the read steps on from where it stood.
      if (pending_) {
        fault = current_record(&found);
        if (fault == Fault::kNotFound) fault = table_.step(key_, current_, mode == kIsamNext, &found);
      } else if (has_current_) {
        fault = ahead_.step(table_, stamp(), key_, current_, mode == kIsamNext, &found);
      } else if (mode == kIsamNext) {
        // Without a position, reading forward begins at the first record.
        fault = table_.find(key_, Relation::kFirst, {}, 0, &found);
      } else {
        // Reading backwards without a position counts as the beginning of the file, so the caller
        // gets 110.
        fault = Fault::kNotFound;
      }
      break;
    case kIsamCurrent:
      if (!has_current_) return isam_outcome(kIsamNoCurrent);
      // Nothing changed since it was read: handed out as it is.
      if (current_stamp_ == stamp()) return deliver(std::move(current_), record, numbers);
      fault = current_record(&found);
      break;
    case kIsamEqual:
    case kIsamGreater:
    case kIsamGreaterOrEqual: {
      Relation relation = mode == kIsamEqual     ? Relation::kEqual
                          : mode == kIsamGreater ? Relation::kGreater
                                                 : Relation::kGreaterOrEqual;
      // In record order the caller's number is the target. On a key the value is taken from the
      // record area, which the caller must fill beforehand and which is viewed at the file's full
      // record length.
      SqlValue target = int64_t{numbers.record_number};
      if (key_ != kRecordOrder) {
        const KeyLayout& key = shape().keys[key_];
        target = order_value(key, image_from_record(key, std::string_view(record, shape().record_length)));
      }
      fault = table_.find(key_, relation, target, 0, &found);
      break;
    }
    default: return isam_outcome(kIsamBadArgument, '9');
  }
  // The same fault has two meanings: moving through the file gives 110 with '0', while a search by
  // value or a vanished current record gives 111 with '3'.
  if (fault == Fault::kNotFound) return isam_outcome(at_edge ? kIsamEndOfFile : kIsamNoRecord);
  if (fault != Fault::kNone) return isam_outcome_of(fault, false);
  return deliver(std::move(found), record, numbers);
}

// Sets the position and the key of reference without handing out data; the next read delivers the
// record. The key changes only when the search succeeds, so a failed start leaves later reads on
// the old one.
IsamOutcome IsamFile::start(const IsamKeyDescription* description, int32_t key_length, const char* key_area,
                            int32_t mode, IsamNumbers& numbers) {
  if (description == nullptr) return isam_outcome(kIsamBadArgument, '9');
  begin_call();
  // The description the last start was given, given again, names the same
  // key (the file's keys are only ever added to).
  size_t parts = description->parts < 0 || description->parts > kIsamMaxKeyParts ? 0 : description->parts;
  // Only the parts in use are compared and copied: for two parts that is the leading fields plus
  // two IsamKeyPart entries.
  size_t described = offsetof(IsamKeyDescription, part) + sizeof(IsamKeyPart) * parts;
  bool again = started_.key != kNoKey && std::memcmp(description, &started_.description, described) == 0 &&
               static_cast<size_t>(started_.description.parts) == parts;
  if (!again) {
    KeyLayout wanted;
    if (!key_from_description(*description, shape().record_length, &wanted)) return isam_outcome(kIsamBadKey);
    int found_key = kRecordOrder;
    if (!wanted.parts.empty()) {
      // Separates a key that was not found from a description without parts, which keeps
      // kRecordOrder and is valid.
      found_key = kNoKey;
      for (size_t k = 0; k < shape().keys.size() && found_key == kNoKey; ++k) {
        if (same_parts(shape().keys[k], wanted)) found_key = static_cast<int>(k);
      }
      if (found_key == kNoKey) return isam_outcome(kIsamBadKey);
    }
    std::memcpy(&started_.description, description, described);
    started_.key = found_key;
    started_.downwards = false;
    // A single descending part turns the whole search round. This affects the relation chosen
    // below, not the direction of later reads.
    for (size_t i = 0; i < parts; ++i) started_.downwards |= (description->part[i].type & kIsamDescending) != 0;
  }
  int key = started_.key;
  bool downwards = started_.downwards;
  SqlValue target = int64_t{numbers.record_number};
  size_t compare = 0;
  // Only searches by value need key_area; for the first or last record it may be null.
  if (key != kRecordOrder && mode >= kIsamEqual && mode <= kIsamGreaterOrEqual) {
    if (key_area == nullptr) return isam_outcome(kIsamBadArgument, '9');
    const KeyLayout& layout = shape().keys[key];
    uint32_t full = layout.length();
    // A length of 0 or less, or beyond the key, means the whole key. For a key of 10 bytes, a
    // length of 4 compares just the leading part, while 0 or 12 becomes 10 and leaves compare at
    // 0.
    uint32_t given = key_length <= 0 || static_cast<uint32_t>(key_length) > full ? full : key_length;
    std::string order = order_value(layout, std::string_view(key_area, given));
    if (given < full) compare = order.size();
    target = std::move(order);
  }
  Relation relation;
  switch (mode) {
    // In a downward search the next greater record is the one with the lower value: among 10, 20
    // and 30, kIsamGreater from 20 finds 10.
    case kIsamFirst: relation = downwards ? Relation::kLast : Relation::kFirst; break;
    case kIsamLast: relation = downwards ? Relation::kFirst : Relation::kLast; break;
    case kIsamEqual: relation = Relation::kEqual; break;
    case kIsamGreater: relation = downwards ? Relation::kLess : Relation::kGreater; break;
    case kIsamGreaterOrEqual: relation = downwards ? Relation::kLessOrEqual : Relation::kGreaterOrEqual; break;
    default: return isam_outcome(kIsamBadArgument, '9');
  }
  // Found into the current record, whose room it reuses (a search that
  // finds nothing leaves it as it was).
  Fault fault = table_.find(key, relation, target, compare, &current_);
  // Finding nothing gives 111 for all modes, so kIsamFirst on an empty file differs here from
  // read, which gives 110.
  if (fault != Fault::kNone) return isam_outcome_of(fault, false);
  key_ = key;
  numbers.record_number = static_cast<int32_t>(current_.recno);
  current_stamp_ = stamp();
  has_current_ = true;
  pending_ = true;
  return {};
}

// A file of fixed length ignores the caller's length. In a variable one the record must reach the
// end of the furthest key: with keys ending at 8 and 20 and a maximum of 100, lengths 20 to 100
// pass.
IsamOutcome IsamFile::record_length_for_write(const IsamNumbers& numbers, uint32_t* length) const {
  if (!shape().variable) {
    *length = shape().record_length;
    return {};
  }
  uint32_t shortest = 1;
  for (const KeyLayout& key : shape().keys) shortest = std::max(shortest, key.end());
  if (numbers.record_length < static_cast<int32_t>(shortest) ||
      numbers.record_length > static_cast<int32_t>(shape().record_length)) {
    return isam_outcome(kIsamBadArgument, ':');
  }
  *length = static_cast<uint32_t>(numbers.record_length);
  return {};
}

// Checks all keys that admit duplicates, not just the key of reference as deliver does. The id is
// passed so that the record just written does not count as its own duplicate.
bool IsamFile::duplicate_after_write(const std::string& data, int64_t id) {
  for (size_t k = 0; k < shape().keys.size(); ++k) {
    const KeyLayout& key = shape().keys[k];
    if (key.duplicates && table_.has_equal(static_cast<int>(k), order_value(key, image_from_record(key, data)), id)) {
      return true;
    }
  }
  return false;
}

IsamOutcome IsamFile::store_write(std::string_view data, int32_t number, IsamNumbers& numbers) {
  StoredRecord stored;
  Fault fault = table_.insert(data, number, &stored);
  if (fault != Fault::kNone) return change_failed(fault);
  after_change(ChangeKind::kInsert, stored);
  // Reports the number the table actually stored, which the caller may not have chosen.
  numbers.record_number = static_cast<int32_t>(stored.recno);
  return duplicate_after_write(stored.data, stored.id) ? isam_success_with_duplicate() : IsamOutcome{};
}

IsamOutcome IsamFile::write(const char* record, IsamNumbers& numbers) {
  if (!writable()) return isam_outcome(kIsamNotOpen);
  if (record == nullptr) return isam_outcome(kIsamBadArgument, '9');
  uint32_t length;
  IsamOutcome outcome = record_length_for_write(numbers, &length);
  if (!outcome.failed()) outcome = before_change(length);
  if (outcome.failed()) return outcome;
  // In a file that is not relative, 0 is passed and no number is chosen here. A relative file
  // continues after its highest number: with 1, 2 and 7 stored the next is 8, gaps stay open, and
  // an empty file begins at 1.
  int32_t number = 0;
  if (shape().relative) {
    StoredRecord last;
    Fault fault = table_.find(kRecordOrder, Relation::kLast, {}, 0, &last);
    if (fault != Fault::kNone && fault != Fault::kNotFound) return isam_outcome_of(fault, true);
    number = fault == Fault::kNone ? static_cast<int32_t>(last.recno + 1) : 1;
  }
  return store_write(std::string_view(record, length), number, numbers);
}

// The caller chooses the number, which must be at least 1, and the file need not be relative.
IsamOutcome IsamFile::write_numbered(int32_t number, const char* record, IsamNumbers& numbers) {
  if (!writable()) return isam_outcome(kIsamNotOpen);
  if (record == nullptr || number < 1) return isam_outcome(kIsamBadArgument, '9');
  uint32_t length;
  IsamOutcome outcome = record_length_for_write(numbers, &length);
  if (!outcome.failed()) outcome = before_change(length);
  if (outcome.failed()) return outcome;
  return store_write(std::string_view(record, length), number, numbers);
}

// Run by replace and erase before they change anything. The open mode is checked first, and locks
// held by this open itself do not stand in the way.
IsamOutcome IsamFile::touchable(const StoredRecord& stored) {
  if (!writable()) return isam_outcome(kIsamNotOpen);
  return locks_.locked_by_other(stored.id) ? isam_outcome(kIsamRecordLocked) : IsamOutcome{};
}

// The old record must have been fetched in this same call, as its id and number are used without
// another lookup. Mode, lock and length are settled before the batch is prepared.
IsamOutcome IsamFile::replace(const StoredRecord& old, const char* record, IsamNumbers& numbers) {
  IsamOutcome outcome = touchable(old);
  if (outcome.failed()) return outcome;
  uint32_t length;
  outcome = record_length_for_write(numbers, &length);
  if (outcome.failed()) return outcome;
  outcome = before_change(length);
  if (outcome.failed()) return outcome;
  std::string data(record, length);
  Fault fault = table_.replace(old.id, data);
  if (fault != Fault::kNone) return change_failed(fault);
  after_change(ChangeKind::kReplace, StoredRecord{old.id, old.recno, data, {}});
  // The rewrite may have moved the current record along the key of reference. Fetching it again
  // makes later steps start from its new place.
  if (has_current_ && current_.id == old.id) table_.by_id(old.id, key_, &current_);
  numbers.record_number = static_cast<int32_t>(old.recno);
  return duplicate_after_write(data, old.id) ? isam_success_with_duplicate() : IsamOutcome{};
}

IsamOutcome IsamFile::erase(const StoredRecord& old) {
  IsamOutcome outcome = touchable(old);
  if (!outcome.failed()) outcome = before_change(0);
  if (outcome.failed()) return outcome;
  Fault fault = table_.remove(old.id);
  if (fault != Fault::kNone) return change_failed(fault);
  after_change(ChangeKind::kRemove, StoredRecord{old.id, old.recno, {}, {}});
  // The lock is given up only once the record is gone; a removal that fails keeps it.
  locks_.unlock_record(old.id);
  pending_ = false;  // the position stays where the record was
  return {};
}

// Searches key 0 whatever the key of reference is, and reads the caller's record only up to the
// end of that key. It leaves the current position alone.
IsamOutcome IsamFile::by_prime_key(const char* record, StoredRecord* found) {
  if (record == nullptr) return isam_outcome(kIsamBadArgument, '9');
  begin_call();
  if (shape().keys.empty()) return isam_outcome(kIsamNoCurrent);
  const KeyLayout& prime = shape().keys[0];
  std::string order = order_value(prime, image_from_record(prime, std::string_view(record, prime.end())));
  return isam_outcome_of(table_.find(0, Relation::kEqual, order, 0, found), false);
}

IsamOutcome IsamFile::by_number(int32_t number, StoredRecord* found) {
  begin_call();
  return isam_outcome_of(table_.find(kRecordOrder, Relation::kEqual, int64_t{number}, 0, found), false);
}

// The prime key in the new data selects the old record, so a changed prime key value addresses a
// different record or none. Use rewrite_current to change that value.
IsamOutcome IsamFile::rewrite_by_key(const char* record, IsamNumbers& numbers) {
  StoredRecord old;
  IsamOutcome outcome = by_prime_key(record, &old);
  return outcome.failed() ? outcome : replace(old, record, numbers);
}

// The record is looked up again by id, because it may have been changed or deleted since it was
// read. A deleted one gives 111, a missing position 112.
IsamOutcome IsamFile::rewrite_current(const char* record, IsamNumbers& numbers) {
  if (record == nullptr) return isam_outcome(kIsamBadArgument, '9');
  if (!has_current_) return isam_outcome(kIsamNoCurrent);
  begin_call();
  StoredRecord old;
  IsamOutcome outcome = isam_outcome_of(table_.by_id(current_.id, kRecordOrder, &old), false);
  return outcome.failed() ? outcome : replace(old, record, numbers);
}

IsamOutcome IsamFile::rewrite_numbered(int32_t number, const char* record, IsamNumbers& numbers) {
  if (record == nullptr) return isam_outcome(kIsamBadArgument, '9');
  StoredRecord old;
  IsamOutcome outcome = by_number(number, &old);
  return outcome.failed() ? outcome : replace(old, record, numbers);
}

IsamOutcome IsamFile::delete_by_key(const char* record) {
  StoredRecord old;
  IsamOutcome outcome = by_prime_key(record, &old);
  return outcome.failed() ? outcome : erase(old);
}

// The position outlives the record, so a second call in a row gives 111, not 112.
IsamOutcome IsamFile::delete_current() {
  if (!has_current_) return isam_outcome(kIsamNoCurrent);
  begin_call();
  StoredRecord old;
  IsamOutcome outcome = isam_outcome_of(table_.by_id(current_.id, kRecordOrder, &old), false);
  return outcome.failed() ? outcome : erase(old);
}

IsamOutcome IsamFile::delete_numbered(int32_t number) {
  StoredRecord old;
  IsamOutcome outcome = by_number(number, &old);
  return outcome.failed() ? outcome : erase(old);
}

IsamOutcome IsamFile::index_info(void* buffer, int32_t index) {
  if (buffer == nullptr || index < 0) return isam_outcome(kIsamBadArgument, '9');
  begin_call();
  if (index == 0) {
    int64_t records = 0;
    Fault fault = table_.count(&records);
    if (fault != Fault::kNone) return isam_outcome_of(fault, false);
    IsamFileInfo info{};
    // The key count and the flag for variable length share one field, so a reader must mask the
    // flag off to get the count.
    info.keys = static_cast<uint16_t>(shape().keys.size() | (shape().variable ? kIsamVariableRecords : 0));
    info.record_size = static_cast<uint16_t>(shape().record_length);
    info.records = static_cast<uint32_t>(records);
    std::memcpy(buffer, &info, sizeof info);
    return {};
  }
  size_t k = static_cast<size_t>(index) - 1;
  // Index 1 is answered even without keys, with a description of no parts; hence the minimum of 1.
  // With three keys, 1 to 3 are served and 4 gives 255.
  if (k >= std::max<size_t>(shape().keys.size(), 1)) return isam_outcome(kIsamNoSuchIndex);
  IsamKeyDescription description;
  description_from_key(k < shape().keys.size() ? shape().keys[k] : KeyLayout{}, &description);
  // Only the parts the key has: the caller's area may hold no more.
  std::memcpy(buffer, &description, 4 + sizeof(IsamKeyPart) * description.parts);
  return {};
}

IsamOutcome IsamFile::add_index(const IsamKeyDescription* description) {
  if (!writable()) return isam_outcome(kIsamNotOpen);
  KeyLayout key;
  if (description == nullptr || !key_from_description(*description, shape().record_length, &key) ||
      key.parts.empty()) {
    return isam_outcome(kIsamBadKey);
  }
  // A second key over the same bytes is refused even if its duplicates flag differs, since start
  // could not tell the two apart.
  for (const KeyLayout& existing : shape().keys) {
    if (same_parts(existing, key)) return isam_outcome(kIsamBadKey);
  }
  IsamOutcome outcome = before_change(0);
  if (outcome.failed()) return outcome;
  Fault fault = table_.add_key(key);
  // The log holds records, not keys: a new key is committed at once.
  if (fault == Fault::kNone && batch_.active()) fault = batch_.commit();
  return isam_outcome_of(fault, true);
}

}  // namespace isamcore
