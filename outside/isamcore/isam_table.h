// One ISAM or Btrieve file kept in SQL tables: its shape (record length,
// variable or fixed length, relative or not, keys, and an opaque
// layout the Btrieve library keeps for Stat), its records with an
// identity in insertion order and a record number, and per key the order
// values of its records. Records are ordered by a key (ties in insertion
// order) or by record number. Every change is either whole in the
// database or not there at all: one savepoint, or, in a batch (one
// transaction for many changes), a rollback of the whole batch when it
// fails after it began to change anything.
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
};

// Which records a search finds, in which order. The relations below and
// kLast search downwards (the nearest lower key, the last of equal ones).
enum class Relation { kFirst, kLast, kEqual, kGreater, kGreaterOrEqual, kLess, kLessOrEqual };

// Record order (record numbers) instead of a key.
inline constexpr int kRecordOrder = -1;

class IsamTable {
 public:
  // `prefix` goes in front of the table names ("" for a database of its own).
  IsamTable(SqlStore& store, std::string prefix);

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
  Fault run(const std::string& sql, const std::vector<SqlValue>& values, SqlRows* rows = nullptr);
  Fault in_savepoint(const std::function<Fault()>& work);
  Fault change_record(const std::function<Fault()>& work);
  bool in_batch() const;
  // The entries of the keys after the first (the first orders the records).
  Fault index_record(int64_t id, std::string_view data, const std::string& prime);
  std::string prime_order(std::string_view data) const;
  Fault last_id(int64_t* id);
  // In a batch: next_id_ from the last identity given, when not known yet.
  Fault know_next_id();
  Fault fetch(const std::string& sql, const std::vector<SqlValue>& values, StoredRecord* found);
  Fault fetch_all(const std::string& sql, const std::vector<SqlValue>& values, std::vector<StoredRecord>* found);
  std::string select_from(int key) const;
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
  int64_t next_id_ = 0;  // in a batch, the identity of the next record (0: not known yet)
  // Statement texts, made once: the connection keeps them prepared by text.
  // [kind]: in record order (0), on the primary key (1), on another key (2).
  struct Statements {
    std::string has_equal[2], insert_key, insert_record, recno_taken, last_id, set_last_id, set_data, drop_keys,
        drop_record, find_unique, any_record;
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
