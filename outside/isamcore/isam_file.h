// One open ISAM file as the ISAM libraries serve it: the open mode and lock
// value, the key of reference, the current record and the record locks of
// this open, over an IsamTable. The libraries differ only in where the
// tables live and where the status variables are; they share this.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "outside/isamcore/change_batch.h"
#include "outside/isamcore/isam_interface.h"
#include "outside/isamcore/isam_table.h"
#include "outside/isamcore/lock_file.h"
#include "outside/isamcore/read_ahead.h"

namespace isamcore {

// Where a file's tables and locks are.
struct IsamLocation {
  std::shared_ptr<SqlStore> store;
  std::string prefix;     // in front of its table names
  std::string lock_path;  // its lock file
  // Its change log (none: every change is committed on its own), and
  // whether an open for exclusive use gathers its changes there.
  std::string log_path;
  bool gather_changes = false;
};

// The record number and record length variables of a call: read before
// it (a number to address, a length to write) and written after it.
struct IsamNumbers {
  int32_t record_number = 0;
  int32_t record_length = 0;
};

// A key description as a key layout; false when it is not a possible key
// of records of `record_length` bytes (no parts is record order, allowed).
bool key_from_description(const IsamKeyDescription& description, uint32_t record_length, KeyLayout* key);
void description_from_key(const KeyLayout& key, IsamKeyDescription* description);

class IsamFile {
 public:
  // Opens the file at `location`: kIsamFileNotFound when its tables are not
  // there. `keys` are the caller's key descriptions (none: not checked),
  // `numbers.record_length` the caller's maximum record length.
  static IsamOutcome open(IsamLocation location, int32_t mode, const IsamKeyDescription* const* keys, int32_t count,
                          const IsamNumbers& numbers, std::unique_ptr<IsamFile>* file);
  // Makes the file anew (an ISAM file there before is replaced), with one
  // key or none, and opens it.
  static IsamOutcome build(IsamLocation location, int32_t record_length, const IsamKeyDescription* key, int32_t mode,
                           bool relative, std::unique_ptr<IsamFile>* file);

  IsamOutcome read(char* record, int32_t mode, IsamNumbers& numbers);
  IsamOutcome start(const IsamKeyDescription* key, int32_t key_length, const char* key_area, int32_t mode,
                    IsamNumbers& numbers);
  IsamOutcome write(const char* record, IsamNumbers& numbers);
  IsamOutcome write_numbered(int32_t number, const char* record, IsamNumbers& numbers);
  IsamOutcome rewrite_by_key(const char* record, IsamNumbers& numbers);
  IsamOutcome rewrite_current(const char* record, IsamNumbers& numbers);
  IsamOutcome rewrite_numbered(int32_t number, const char* record, IsamNumbers& numbers);
  IsamOutcome delete_by_key(const char* record);
  IsamOutcome delete_current();
  IsamOutcome delete_numbered(int32_t number);
  // Index 0: the IsamFileInfo; k + 1: the IsamKeyDescription of key k.
  IsamOutcome index_info(void* buffer, int32_t index);
  IsamOutcome add_index(const IsamKeyDescription* key);

  const FileShape& shape() const { return table_.shape(); }

  // Commits the changes gathered, before the open lock is given up.
  ~IsamFile();
  IsamFile(const IsamFile&) = delete;
  IsamFile& operator=(const IsamFile&) = delete;

 private:
  IsamFile(IsamLocation location, int32_t mode);
  IsamOutcome recover();
  void gather_if_exclusive(bool exclusive);
  void begin_call();
  IsamOutcome before_change(size_t size);
  void after_change(ChangeKind kind, const StoredRecord& record);
  IsamOutcome change_failed(Fault fault);
  const ReadStamp& stamp() const { return now_; }
  Fault current_record(StoredRecord* found);
  IsamOutcome lock(bool exclusive);
  IsamOutcome record_length_for_write(const IsamNumbers& numbers, uint32_t* length) const;
  IsamOutcome store_write(std::string_view data, int32_t number, IsamNumbers& numbers);
  IsamOutcome replace(const StoredRecord& old, const char* record, IsamNumbers& numbers);
  IsamOutcome erase(const StoredRecord& old);
  IsamOutcome deliver(StoredRecord&& found, char* record, IsamNumbers& numbers);
  IsamOutcome by_prime_key(const char* record, StoredRecord* found);
  IsamOutcome by_number(int32_t number, StoredRecord* found);
  IsamOutcome touchable(const StoredRecord& stored);
  bool duplicate_after_write(const std::string& data, int64_t id);
  bool writable() const { return (mode_ & 3) != kIsamInput; }

  IsamLocation location_;
  IsamTable table_;
  LockFile locks_;
  int32_t mode_;
  int key_ = kRecordOrder;       // key of reference
  bool has_current_ = false;     // `current_` is a position
  bool pending_ = false;         // a start found `current_`; the next read returns it
  StoredRecord current_;
  // The key description the last start was given and the key it named
  // (kNoKey: none yet).
  static constexpr int kNoKey = -2;
  struct StartedKey {
    IsamKeyDescription description{};
    int key = kNoKey;
    bool downwards = false;
  } started_;
  ChangeBatch batch_;
  ReadStamp now_;            // what the connection reads, as of this call
  ReadStamp current_stamp_;  // when `current_` was read
  ReadAhead ahead_;
};

// The error number of a failure of the tables.
IsamOutcome isam_outcome_of(Fault fault, bool writing);

}  // namespace isamcore
