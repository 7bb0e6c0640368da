// One ISAM or Btrieve file kept in SQL tables: its shape (record length,
// variable or fixed length, relative or not, keys, and an opaque
// layout the Btrieve library keeps for Stat), its records with an
// identity in insertion order and a record number, and per key the order
// values of its records. Records are ordered by a key (ties in the order of
// the changes that gave them their value) or by record number. Every change is either whole in the
// database or not there at all: one savepoint, or, in a batch (one
// transaction for many changes), a rollback of the whole batch when it
// fails after it began to change anything.
//
// Order among equal values of a key other than the first: each entry
// carries the file's renewal count as it stood when the change that gave
// the record that value ran, and entries of one value follow their
// renewal counts, then their identities. A WRITE takes the count as it
// stands (its identity is above every other); a replace that gives a key
// a new value (with `changed_keys_go_last`) adds one to the count and
// gives it to the entries it changed, so they come after every entry
// made before; an entry whose value stays keeps its count.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "outside/isamcore/key_image.h"
#include "outside/isamcore/order_hashes.h"
#include "outside/isamcore/sql_store.h"

namespace isamcore {

enum class Fault {
  kNone,
  kMissing,    // the tables are not there
  kForeign,    // tables that are not an ISAM file of ours, or a damaged one
  kBusy,       // another connection holds the database
  kFull,       // no space
  kFailed,     // any other failure of the database
  kDuplicate,  // a unique key or the record number is taken
  kNotFound,   // no record answers the request
};

struct FileShape {
  uint32_t record_length = 0;  // fixed length, or the maximum of variable records
  bool variable = false;
  bool relative = false;
  std::vector<KeyLayout> keys;
  std::string layout;  // kept as given, for the Btrieve library's Stat
};

struct StoredRecord {
  int64_t id = 0;     // insertion order
  int64_t recno = 0;  // record number (relative files), else the identity
  std::string data;
  std::string order;  // order value on the key it was found by
  int64_t renewal = 0;  // the entry's renewal count on that key (0 on the first key)
};

// Which records a search finds, in which order. The relations below and
// kLast search downwards (the nearest lower key, the last of equal ones).
enum class Relation { kFirst, kLast, kEqual, kGreater, kGreaterOrEqual, kLess, kLessOrEqual };

// Record order (record numbers) instead of a key.
inline constexpr int kRecordOrder = -1;

class IsamTable {
 public:
  // `prefix` goes in front of the table names ("" for a database of its own).
  // With `changed_keys_go_last` a replace puts a record whose value of a key
  // changed after the records that had that value already (an ISAM
  // REWRITE); without, it keeps the place its identity gives it among them.
  IsamTable(SqlStore& store, std::string prefix, bool changed_keys_go_last = false);

  // Makes an empty file; with `replace` an ISAM file of this prefix that
  // load() found is dropped first (tables of any other kind never are).
  Fault create(const FileShape& shape, bool replace);
  Fault load(FileShape* shape);
  // Adds a key and indexes the records already there (kDuplicate when a
  // unique key would repeat; nothing is changed then).
  Fault add_key(const KeyLayout& key);
  const FileShape& shape() const { return shape_; }

  // Inserts a record; `recno` 0 numbers it by its identity, `id` 0 gives it
  // a fresh identity (a change put back from a log gives the one it had).
  // In a batch a new record of a file whose only key is a unique first key
  // may be held back and written later together with others (see "Records
  // held back" below); it is written before anything else reads or changes
  // the table, and before the batch commits.
  Fault insert(std::string_view data, int64_t recno, StoredRecord* stored, int64_t id = 0);
  Fault replace(int64_t id, std::string_view data);
  Fault remove(int64_t id);

  // The first record by `relation` to `target` on `key`: an order value
  // (only its first `compare_length` bytes are compared, when not zero) or,
  // in record order, a record number. `found` is written only when a
  // record is found (its strings keep their room).
  Fault find(int key, Relation relation, const SqlValue& target, size_t compare_length, StoredRecord* found);
  // The record after (or before) `from` on `key`.
  Fault step(int key, const StoredRecord& from, bool forward, StoredRecord* found);
  // Up to `count` records after (or before) `from` on `key`, in that order
  // (kNotFound when there is none).
  Fault step_many(int key, const StoredRecord& from, bool forward, int64_t count, std::vector<StoredRecord>* found);
  Fault by_id(int64_t id, int key, StoredRecord* found);
  Fault count(int64_t* records);
  Fault distinct_values(int key, int64_t* values);
  // True when a record other than `id` has the order value `order` on `key`.
  bool has_equal(int key, const std::string& order, int64_t id);
  // True when a unique key of `data` is taken by a record other than `id`
  // (for a record `inserting`, a key the insert itself refuses is not
  // searched).
  Fault check_unique(std::string_view data, int64_t id, bool inserting = false);

  // A transaction that spans many changes: begun, and committed together
  // with the sequence number of the last logged change it holds.
  Fault begin_batch();
  Fault commit_batch(int64_t sequence);
  void abandon_batch();
  // The sequence number the last committed batch recorded (0: none yet).
  Fault committed_sequence(int64_t* sequence);
  SqlStore& store() { return store_; }

 private:
  std::string table(const char* name) const;
  // The statement texts of the file's format (made again once it is known).
  void make_statements();
  // The columns that order the entries of one value of a key after their
  // value: the renewal count and the identity (the identity alone in a file
  // made before entries carried a renewal count).
  std::string entry_tie(const char* direction) const;
  // True when the order among equal values of a key other than the first
  // follows renewal counts: the file's entries carry them and such a key
  // allows duplicates.
  bool orders_by_renewal() const;
  // The renewal count a new entry takes (in a batch, kept in memory).
  Fault renewal_count(int64_t* count);
  Fault set_renewal_count(int64_t count);
  // The renewal counts, by key number, of the entries of record `id` once
  // its data is `data` (a changed value of a key with duplicates takes
  // the count plus one when changed keys go last, which counts it).
  Fault renew_entries(int64_t id, std::string_view data, std::vector<int64_t>* renewals);
  Fault run(const std::string& sql, const std::vector<SqlValue>& values, SqlRows* rows = nullptr);
  Fault in_savepoint(const std::function<Fault()>& work);
  Fault change_record(const std::function<Fault()>& work);
  bool in_batch() const;
  // The entries of the keys after the first (the first orders the records).
  // `renewals` gives each key's entry its renewal count (by key number;
  // `renewal` for a key it does not cover).
  Fault index_record(int64_t id, std::string_view data, const std::string& prime, int64_t renewal,
                     const std::vector<int64_t>& renewals = {});
  std::string prime_order(std::string_view data) const;
  Fault last_id(int64_t* id);
  // In a batch: next_id_ from the last identity given, when not known yet.
  Fault know_next_id();
  Fault fetch(const std::string& sql, const std::vector<SqlValue>& values, StoredRecord* found);
  Fault fetch_all(const std::string& sql, const std::vector<SqlValue>& values, std::vector<StoredRecord>* found);
  std::string select_columns(int key) const;
  std::string select_from(int key) const;
  std::string find_text(int key, Relation relation, const std::string& compared) const;
  const std::string& find_statement(int key, Relation relation);
  // Records held back.
  bool hold_back(std::string_view data, StoredRecord* stored);
  Fault write_held_back();
  void forget_orders();

  SqlStore& store_;
  std::string prefix_;
  FileShape shape_;
  bool batch_open_ = false;
  bool unique_prime_ = false;  // the records' primary key is the unique first key
  bool changed_keys_go_last_;
  bool renewals_ = true;  // the key entries carry a renewal count (files made before do not)
  int64_t next_id_ = 0;  // in a batch, the identity of the next record (0: not known yet)
  int64_t batch_renewals_ = -1;  // in a batch, the renewal count (-1: not known yet)
  // Statement texts, made once: the connection keeps them prepared by text.
  // [kind]: in record order (0), on the primary key (1), on another key (2).
  struct Statements {
    std::string has_equal[2], insert_key, insert_record, recno_taken, last_id, set_last_id, set_data, drop_keys,
        drop_record, find_unique, any_record, entry_renewals, set_renewals;
    std::string insert_many[6];  // [n]: 2^n records held back
    std::string by_id[3], step[3][2], step_many[3][2];
    std::string find[3][7];  // [kind][relation], for whole order values
  } sql_;
  // The value of a search of a unique first key, kept so that its text's
  // room is reused.
  std::vector<SqlValue> equal_values_;

  // Records held back: in a batch, while the table holds only records this
  // table wrote since it was found empty, a new record whose order value is
  // surely not taken waits here (`held_values_`, the statement's values in
  // its markers' order, four a record) until 32 are held, then they are
  // written by one statement: the cost of starting and ending a statement,
  // its cursors and its records' memory, shared by 32. `orders_` holds a hash of the order value
  // of every record of the table while `orders_known_` says kKnown: a hash
  // not there is a value not taken; a hash there (a record with that value,
  // or two values of one hash) writes the held-back records and inserts as
  // usual, which refuses a taken value.
  enum class Orders { kUnknown, kKnown, kUnknowable };
  Orders orders_known_ = Orders::kUnknown;
  OrderHashes orders_;
  size_t held_ = 0;
  std::vector<SqlValue> held_values_;
};

Fault fault_of(SqlOutcome outcome);

}  // namespace isamcore
