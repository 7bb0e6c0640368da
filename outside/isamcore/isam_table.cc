#include "outside/isamcore/isam_table.h"

#include <algorithm>
#include <cstring>

namespace isamcore {

namespace {

// Items of the shape table.
// kCommitted: the sequence number of the last logged change committed;
// kLastId: the last identity given (identities are never given twice, even
// after the last record was deleted); kRenewals: the renewal count (see
// the header; not in files of the earlier format).
enum ShapeItem : int64_t {
  kFormat = 1,
  kRecordLength = 2,
  kFlags = 3,
  kLayout = 4,
  kKeys = 5,
  kCommitted = 6,
  kLastId = 7,
  kRenewals = 8
};
// The format made now; the earlier one, whose key entries carry no renewal
// count (equal values in insertion order), is read and changed as it is.
constexpr const char* kFormatMark = "cobrt isam 3";
constexpr const char* kFormatWithoutRenewals = "cobrt isam 2";
// Flags: variable records (1), relative (2), the first key unique and the
// records' own primary key (4).
constexpr int64_t kUniquePrime = 4;
// Records held back are written 32 by one statement, in the order they
// were written (more gain nothing: the statement's own cost is shared
// already, what is left is the B-tree's per record; in key order SQLite
// rebalanced its pages more often); the order values of at most 2^20
// records are known (16 MB of hashes).
constexpr int kHeldPerStatementShift = 5;
constexpr size_t kMostHeld = size_t{1} << kHeldPerStatementShift;
constexpr size_t kMostKnownOrders = size_t{1} << 20;

void put16(std::string& out, uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

uint32_t get32(std::string_view in, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(in[at + i]);
  return value;
}

std::string keys_bytes(const std::vector<KeyLayout>& keys) {
  std::string out;
  put16(out, static_cast<uint32_t>(keys.size()));
  for (const KeyLayout& key : keys) {
    out += static_cast<char>(key.duplicates ? 1 : 0);
    put16(out, static_cast<uint32_t>(key.parts.size()));
    for (const KeyPart& part : key.parts) {
      put32(out, part.offset);
      put32(out, part.length);
      out += static_cast<char>(part.type);
    }
  }
  return out;
}

bool keys_from_bytes(std::string_view in, std::vector<KeyLayout>* keys) {
  if (in.size() < 2) return false;
  size_t count = static_cast<unsigned char>(in[0]) | static_cast<unsigned char>(in[1]) << 8;
  size_t at = 2;
  for (size_t k = 0; k < count; ++k) {
    if (at + 3 > in.size()) return false;
    KeyLayout key;
    key.duplicates = in[at] != 0;
    size_t parts = static_cast<unsigned char>(in[at + 1]) | static_cast<unsigned char>(in[at + 2]) << 8;
    at += 3;
    if (at + parts * 9 > in.size()) return false;
    for (size_t p = 0; p < parts; ++p, at += 9) {
      key.parts.push_back({get32(in, at), get32(in, at + 4), static_cast<uint8_t>(in[at + 8])});
    }
    keys->push_back(std::move(key));
  }
  return at == in.size();
}

}  // namespace

Fault fault_of(SqlOutcome outcome) {
  switch (outcome) {
    case SqlOutcome::kOk: return Fault::kNone;
    case SqlOutcome::kBusy: return Fault::kBusy;
    case SqlOutcome::kFull: return Fault::kFull;
    case SqlOutcome::kConstraint: return Fault::kDuplicate;
    case SqlOutcome::kNotDatabase: return Fault::kForeign;
    case SqlOutcome::kFailed: return Fault::kFailed;
  }
  return Fault::kFailed;
}

IsamTable::IsamTable(SqlStore& store, std::string prefix, bool changed_keys_go_last)
    : store_(store), prefix_(std::move(prefix)), changed_keys_go_last_(changed_keys_go_last) {
  make_statements();
}

std::string IsamTable::entry_tie(const char* direction) const {
  return renewals_ ? std::string("i.renewal") + direction + ", i.id" + direction : std::string("i.id") + direction;
}

bool IsamTable::orders_by_renewal() const {
  if (!renewals_) return false;
  for (size_t k = 1; k < shape_.keys.size(); ++k) {
    if (shape_.keys[k].duplicates) return true;
  }
  return false;
}

void IsamTable::make_statements() {
  const std::string records = table("records"), keys = table("keys"), shape = table("shape");
  sql_ = Statements{};
  sql_.has_equal[0] = "SELECT 1 FROM " + records + " WHERE k0 = ? AND id <> ? LIMIT 1";
  sql_.has_equal[1] = "SELECT 1 FROM " + keys + " WHERE keyno = ? AND kval = ? AND id <> ? LIMIT 1";
  sql_.insert_key = renewals_ ? "INSERT INTO " + keys + " (keyno, kval, id, prime, renewal) VALUES (?, ?, ?, ?, ?)"
                              : "INSERT INTO " + keys + " (keyno, kval, id, prime) VALUES (?, ?, ?, ?)";
  sql_.entry_renewals = "SELECT keyno, kval, renewal FROM " + keys + " WHERE id = ?";
  sql_.set_renewals = "UPDATE " + shape + " SET number = ? WHERE item = ?";
  sql_.insert_record = "INSERT INTO " + records + " (k0, id, recno, data) VALUES (?, ?, ?, ?)";
  sql_.recno_taken = "SELECT 1 FROM " + records + " WHERE recno = ?";
  sql_.last_id = "SELECT number FROM " + shape + " WHERE item = ?";
  sql_.set_last_id = "UPDATE " + shape + " SET number = max(number, ?) WHERE item = ?";
  sql_.set_data = "UPDATE " + records + " SET k0 = ?, data = ? WHERE id = ?";
  sql_.drop_keys = "DELETE FROM " + keys + " WHERE id = ?";
  sql_.drop_record = "DELETE FROM " + records + " WHERE id = ?";
  sql_.find_unique = "SELECT id, recno, data FROM " + records + " WHERE k0 = ?";
  sql_.any_record = "SELECT 1 FROM " + records + " LIMIT 1";
  sql_.by_id[0] = select_from(kRecordOrder) + " WHERE r.id = ?";
  sql_.by_id[1] = select_from(0) + " WHERE r.id = ?";
  // A record's entry of one key, by the index of its own entries (which
  // the database, knowing no sizes, would pass over for the key's order).
  sql_.by_id[2] = select_columns(1) + " FROM " + keys + " i INDEXED BY " + table("keys_by_record") +
                  " CROSS JOIN " + records + " r ON r.k0 = i.prime AND r.id = i.id WHERE i.id = ? AND i.keyno = ?";
  for (bool forward : {false, true}) {
    const char* beyond = forward ? ">" : "<";
    const std::string direction = forward ? "" : " DESC";
    std::string by_number = select_from(kRecordOrder) + " WHERE r.recno " + beyond + " ? ORDER BY r.recno" + direction;
    // One row-value comparison, which the primary key serves as a range;
    // the same test spelled with OR made the database scan the key.
    std::string on_prime = select_from(0) + " WHERE (r.k0, r.id) " + beyond + " (?, ?) ORDER BY r.k0" + direction +
                           ", r.id" + direction;
    std::string on_key = select_from(1) + " WHERE i.keyno = ? AND (i.kval, " + entry_tie("") + ") " + beyond +
                         (renewals_ ? " (?, ?, ?)" : " (?, ?)") + " ORDER BY i.kval" + direction + ", " +
                         entry_tie(direction.c_str());
    const std::string* texts[] = {&by_number, &on_prime, &on_key};
    for (int kind = 0; kind < 3; ++kind) {
      sql_.step[kind][forward] = *texts[kind] + " LIMIT 1";
      sql_.step_many[kind][forward] = *texts[kind] + " LIMIT ?";
    }
  }
}

std::string IsamTable::table(const char* name) const { return quote_identifier(prefix_ + name); }

Fault IsamTable::run(const std::string& sql, const std::vector<SqlValue>& values, SqlRows* rows) {
  return fault_of(store_.run(sql, values, rows));
}

Fault IsamTable::in_savepoint(const std::function<Fault()>& work) {
  // A change starts from what the database holds now, not from a snapshot
  // kept for reading.
  store_.release_snapshot();
  Fault fault = run("SAVEPOINT isam_change", {});
  if (fault != Fault::kNone) return fault;
  fault = work();
  if (fault == Fault::kNone) fault = run("RELEASE isam_change", {});
  if (fault != Fault::kNone) {
    store_.run("ROLLBACK TO isam_change", {});
    store_.run("RELEASE isam_change", {});
  }
  return fault;
}

bool IsamTable::in_batch() const { return batch_open_ && store_.in_transaction(); }

Fault IsamTable::change_record(const std::function<Fault()>& work) {
  if (!in_batch()) {
    // Outside a batch another connection may change the table between two
    // changes of this one.
    forget_orders();
    return in_savepoint(work);
  }
  Fault held = write_held_back();
  if (held != Fault::kNone) return held;
  // In a batch a record's change needs no savepoint of its own: it refuses
  // a taken key or a missing record before it changes anything, and after
  // any other failure the whole transaction is rolled back (its changes are
  // in the change log, which puts them back).
  Fault fault = work();
  if (fault != Fault::kNone && fault != Fault::kDuplicate && fault != Fault::kNotFound) abandon_batch();
  return fault;
}

Fault IsamTable::create(const FileShape& shape, bool replace) {
  forget_orders();
  bool unique_prime = !shape.keys.empty() && !shape.keys[0].duplicates;
  Fault fault = in_savepoint([&] {
    for (const char* name : {"shape", "records", "keys"}) {
      if (!replace) break;
      Fault dropped = run("DROP TABLE IF EXISTS " + table(name), {});
      if (dropped != Fault::kNone) return dropped;
    }
    const std::string statements[] = {
        "CREATE TABLE " + table("shape") + " (item INTEGER PRIMARY KEY, number INTEGER, bytes BLOB)",
        // Each record kept in its primary key's order (the order value of
        // key 0, empty when the file has no key; ties by identity): a read
        // by the primary key and a scan on it search nothing else.
        // A unique first key is the primary key itself, which refuses a
        // taken value without a search of its own.
        "CREATE TABLE " + table("records") +
            " (k0 BLOB NOT NULL, id INTEGER NOT NULL, recno INTEGER NOT NULL, data BLOB NOT NULL, PRIMARY KEY " +
            (unique_prime ? "(k0)" : "(k0, id)") + ") WITHOUT ROWID",
        "CREATE UNIQUE INDEX " + table("records_by_id") + " ON " + table("records") + " (id)",
        "CREATE UNIQUE INDEX " + table("records_by_number") + " ON " + table("records") + " (recno)",
        // The other keys: per key the order value of each record, its
        // renewal count (equal values in the order of the changes that gave
        // them), and the record's primary order value, which finds its row
        // directly. The primary key's columns come first, in its order
        // (SQLite 3.40's integrity check misreads a later column otherwise).
        "CREATE TABLE " + table("keys") +
            " (keyno INTEGER NOT NULL, kval BLOB NOT NULL, renewal INTEGER NOT NULL, id INTEGER NOT NULL,"
            " prime BLOB NOT NULL, PRIMARY KEY (keyno, kval, renewal, id)) WITHOUT ROWID",
        // A record's own key entries, for reading it by its id under a key
        // and for replacing or deleting its entries.
        "CREATE INDEX " + table("keys_by_record") + " ON " + table("keys") + " (id, keyno)",
    };
    for (const std::string& sql : statements) {
      Fault made = run(sql, {});
      if (made != Fault::kNone) return made;
    }
    const std::string insert = "INSERT INTO " + table("shape") + " (item, number, bytes) VALUES (?, ?, ?)";
    int64_t flags = (shape.variable ? 1 : 0) | (shape.relative ? 2 : 0) | (unique_prime ? kUniquePrime : 0);
    const SqlRow items[] = {{kFormat, int64_t{0}, std::string(kFormatMark)},
                            {kRecordLength, int64_t{shape.record_length}, std::string()},
                            {kFlags, flags, std::string()},
                            {kLayout, int64_t{0}, shape.layout},
                            {kKeys, int64_t{0}, keys_bytes(shape.keys)},
                            {kLastId, int64_t{0}, std::string()},
                            {kRenewals, int64_t{0}, std::string()}};
    for (const SqlRow& item : items) {
      Fault put = run(insert, item);
      if (put != Fault::kNone) return put;
    }
    return Fault::kNone;
  });
  if (fault == Fault::kNone) {
    shape_ = shape;
    unique_prime_ = unique_prime;
    if (!renewals_) {
      renewals_ = true;
      make_statements();
    }
  }
  return fault;
}

Fault IsamTable::load(FileShape* shape) {
  SqlRows rows;
  SqlOutcome outcome = store_.run("SELECT item, number, bytes FROM " + table("shape") + " ORDER BY item", {}, &rows);
  if (outcome == SqlOutcome::kFailed) return Fault::kMissing;  // no such table
  if (outcome != SqlOutcome::kOk) return fault_of(outcome);
  FileShape loaded;
  bool marked = false, keyed = false, unique_prime = false, renewals = true;
  for (const SqlRow& row : rows) {
    if (row.size() != 3) return Fault::kForeign;
    switch (as_integer(row[0])) {
      case kFormat:
        renewals = as_bytes(row[2]) == kFormatMark;
        marked = renewals || as_bytes(row[2]) == kFormatWithoutRenewals;
        break;
      case kRecordLength: loaded.record_length = static_cast<uint32_t>(as_integer(row[1])); break;
      case kFlags:
        loaded.variable = (as_integer(row[1]) & 1) != 0;
        loaded.relative = (as_integer(row[1]) & 2) != 0;
        unique_prime = (as_integer(row[1]) & kUniquePrime) != 0;
        break;
      case kLayout: loaded.layout = as_bytes(row[2]); break;
      case kKeys: keyed = keys_from_bytes(as_bytes(row[2]), &loaded.keys); break;
    }
  }
  if (!marked || !keyed || loaded.record_length == 0) return Fault::kForeign;
  for (const KeyLayout& key : loaded.keys) {
    if (key.parts.empty() || key.end() > loaded.record_length) return Fault::kForeign;
  }
  shape_ = loaded;
  unique_prime_ = unique_prime;
  if (renewals != renewals_) {
    renewals_ = renewals;
    make_statements();
  }
  *shape = loaded;
  return Fault::kNone;
}

Fault IsamTable::check_unique(std::string_view data, int64_t id, bool inserting) {
  // A new record's taken primary key is refused by the insert itself.
  for (size_t k = inserting && unique_prime_ ? 1 : 0; k < shape_.keys.size(); ++k) {
    const KeyLayout& key = shape_.keys[k];
    if (key.duplicates) continue;
    if (has_equal(static_cast<int>(k), order_value(key, image_from_record(key, data)), id)) return Fault::kDuplicate;
  }
  return Fault::kNone;
}

bool IsamTable::has_equal(int key, const std::string& order, int64_t id) {
  // A failure to write what was held back ends the batch; what it held is
  // put back from the change log before the next call.
  write_held_back();
  SqlRows rows;
  if (key == 0) {
    store_.run(sql_.has_equal[0], {order, id}, &rows);
  } else {
    store_.run(sql_.has_equal[1], {int64_t{key}, order, id}, &rows);
  }
  return !rows.empty();
}

std::string IsamTable::prime_order(std::string_view data) const {
  if (shape_.keys.empty()) return {};
  const KeyLayout& prime = shape_.keys[0];
  return order_value(prime, image_from_record(prime, data));
}

Fault IsamTable::index_record(int64_t id, std::string_view data, const std::string& prime, int64_t renewal,
                              const std::vector<int64_t>& renewals) {
  for (size_t k = 1; k < shape_.keys.size(); ++k) {
    const KeyLayout& key = shape_.keys[k];
    std::vector<SqlValue> values = {static_cast<int64_t>(k), order_value(key, image_from_record(key, data)), id, prime};
    if (renewals_) values.emplace_back(k < renewals.size() ? renewals[k] : renewal);
    Fault fault = run(sql_.insert_key, values);
    if (fault != Fault::kNone) return fault;
  }
  return Fault::kNone;
}

Fault IsamTable::renewal_count(int64_t* count) {
  if (in_batch() && batch_renewals_ >= 0) {
    *count = batch_renewals_;
    return Fault::kNone;
  }
  SqlRows rows;
  Fault fault = run(sql_.last_id, {int64_t{kRenewals}}, &rows);
  if (fault != Fault::kNone) return fault;
  *count = rows.empty() ? 0 : as_integer(rows[0][0]);
  if (in_batch()) batch_renewals_ = *count;
  return Fault::kNone;
}

Fault IsamTable::set_renewal_count(int64_t count) {
  // In a batch the count is written when the batch commits.
  if (in_batch()) {
    batch_renewals_ = count;
    return Fault::kNone;
  }
  return run(sql_.set_renewals, {count, int64_t{kRenewals}});
}

Fault IsamTable::renew_entries(int64_t id, std::string_view data, std::vector<int64_t>* renewals) {
  SqlRows rows;
  Fault fault = run(sql_.entry_renewals, {id}, &rows);
  if (fault != Fault::kNone) return fault;
  // A value that stays keeps its entry's count, and so its place.
  renewals->assign(shape_.keys.size(), 0);
  std::vector<bool> changed(shape_.keys.size(), false);
  bool any_changed = false;
  for (const SqlRow& row : rows) {
    int64_t keyno = as_integer(row[0]);
    if (keyno <= 0 || keyno >= static_cast<int64_t>(renewals->size())) continue;
    const KeyLayout& key = shape_.keys[keyno];
    (*renewals)[keyno] = as_integer(row[2]);
    changed[keyno] = key.duplicates && as_bytes(row[1]) != order_value(key, image_from_record(key, data));
    any_changed = any_changed || changed[keyno];
  }
  if (!changed_keys_go_last_ || !any_changed) return Fault::kNone;
  // A new value of a key with duplicates: after every entry made before.
  int64_t count = 0;
  fault = renewal_count(&count);
  if (fault == Fault::kNone) fault = set_renewal_count(count + 1);
  if (fault != Fault::kNone) return fault;
  for (size_t k = 1; k < changed.size(); ++k) {
    if (changed[k]) (*renewals)[k] = count + 1;
  }
  return Fault::kNone;
}

Fault IsamTable::last_id(int64_t* id) {
  SqlRows rows;
  Fault fault = run(sql_.last_id, {int64_t{kLastId}}, &rows);
  if (fault == Fault::kNone) *id = rows.empty() ? 0 : as_integer(rows[0][0]);
  return fault;
}

Fault IsamTable::know_next_id() {
  if (next_id_ != 0) return Fault::kNone;
  int64_t last = 0;
  Fault fault = last_id(&last);
  if (fault == Fault::kNone) next_id_ = last + 1;
  return fault;
}

Fault IsamTable::insert(std::string_view data, int64_t recno, StoredRecord* stored, int64_t id) {
  // Held back until 32 of them can be written by one statement.
  if (recno == 0 && id == 0 && hold_back(data, stored)) {
    return held_ < kMostHeld ? Fault::kNone : write_held_back();
  }
  return change_record([&] {
    Fault fault = check_unique(data, 0, true);
    if (fault != Fault::kNone) return fault;
    if (recno != 0) {
      SqlRows taken;
      fault = run(sql_.recno_taken, {recno}, &taken);
      if (fault != Fault::kNone) return fault;
      if (!taken.empty()) return Fault::kDuplicate;
    }
    // In a batch no other connection adds records: the identities go on
    // from the last this table gave, recorded when the batch commits.
    bool batch = in_batch();
    if (batch) {
      fault = know_next_id();
      if (fault != Fault::kNone) return fault;
    }
    if (id == 0) {
      if (batch) {
        id = next_id_;
      } else {
        int64_t last = 0;
        fault = last_id(&last);
        if (fault != Fault::kNone) return fault;
        id = last + 1;
      }
    }
    if (recno == 0) recno = id;
    std::string prime = prime_order(data);
    fault = run(sql_.insert_record, {prime, id, recno, std::string(data)});
    if (fault != Fault::kNone) return fault;
    int64_t renewal = 0;
    if (orders_by_renewal()) fault = renewal_count(&renewal);
    if (fault == Fault::kNone) fault = index_record(id, data, prime, renewal);
    if (fault != Fault::kNone) return fault;
    if (orders_known_ == Orders::kKnown) orders_.add(OrderHashes::hash_of(prime));
    if (batch) {
      next_id_ = std::max(next_id_, id + 1);
    } else {
      fault = run(sql_.set_last_id, {id, int64_t{kLastId}});
      if (fault != Fault::kNone) return fault;
    }
    *stored = StoredRecord{id, recno, std::string(data), {}};
    return Fault::kNone;
  });
}

Fault IsamTable::replace(int64_t id, std::string_view data) {
  return change_record([&] {
    Fault fault = check_unique(data, id);
    if (fault != Fault::kNone) return fault;
    std::string prime = prime_order(data);
    // The new order value joins the known ones; the one it had stays (a
    // hash of a value no longer taken only sends a later insert the usual
    // way).
    if (orders_known_ == Orders::kKnown) orders_.add(OrderHashes::hash_of(prime));
    std::vector<int64_t> renewals;
    if (orders_by_renewal()) fault = renew_entries(id, data, &renewals);
    if (fault != Fault::kNone) return fault;
    fault = run(sql_.set_data, {prime, std::string(data), id});
    if (fault != Fault::kNone || shape_.keys.size() < 2) return fault;
    fault = run(sql_.drop_keys, {id});
    return fault != Fault::kNone ? fault : index_record(id, data, prime, 0, renewals);
  });
}

Fault IsamTable::remove(int64_t id) {
  return change_record([&] {
    Fault fault = shape_.keys.size() < 2 ? Fault::kNone : run(sql_.drop_keys, {id});
    return fault != Fault::kNone ? fault : run(sql_.drop_record, {id});
  });
}

Fault IsamTable::add_key(const KeyLayout& key) {
  FileShape grown = shape_;
  grown.keys.push_back(key);
  int keyno = static_cast<int>(shape_.keys.size());
  Fault fault = write_held_back();
  if (fault != Fault::kNone) return fault;
  fault = in_savepoint([&] {
    SqlRows rows;
    Fault read = run("SELECT id, data, k0 FROM " + table("records") + " ORDER BY id", {}, &rows);
    if (read != Fault::kNone) return read;
    // The first key orders the records themselves.
    const std::string set_prime = "UPDATE " + table("records") + " SET k0 = ? WHERE id = ?";
    for (const SqlRow& row : rows) {
      std::string data = as_bytes(row[1]);
      if (data.size() < key.end()) return Fault::kFailed;
      std::string order = order_value(key, image_from_record(key, data));
      int64_t id = as_integer(row[0]);
      if (!key.duplicates && has_equal(keyno, order, id)) return Fault::kDuplicate;
      std::vector<SqlValue> entry = {int64_t{keyno}, order, id, row[2]};
      if (renewals_) entry.emplace_back(int64_t{0});
      Fault put = keyno == 0 ? run(set_prime, {order, id}) : run(sql_.insert_key, entry);
      if (put != Fault::kNone) return put;
    }
    return run("UPDATE " + table("shape") + " SET bytes = ? WHERE item = ?", {keys_bytes(grown.keys), int64_t{kKeys}});
  });
  if (fault == Fault::kNone) shape_ = grown;
  return fault;
}

std::string IsamTable::select_columns(int key) const {
  if (key == kRecordOrder) return "SELECT r.id, r.recno, r.data, NULL, 0";
  if (key == 0) return "SELECT r.id, r.recno, r.data, r.k0, 0";
  return renewals_ ? "SELECT r.id, r.recno, r.data, i.kval, i.renewal" : "SELECT r.id, r.recno, r.data, i.kval, 0";
}

std::string IsamTable::select_from(int key) const {
  if (key == kRecordOrder || key == 0) return select_columns(key) + " FROM " + table("records") + " r";
  // The key entries first, each finding its record by the record's primary
  // key (the database would otherwise be free to start from the records).
  return select_columns(key) + " FROM " + table("keys") + " i CROSS JOIN " + table("records") +
         " r ON r.k0 = i.prime AND r.id = i.id";
}

namespace {

StoredRecord stored_from_row(const SqlColumns& row) {
  return StoredRecord{row.integer(0), row.integer(1), std::string(row.bytes(2)), std::string(row.bytes(3)),
                      row.integer(4)};
}

// The row's columns into `found`, whose strings keep their room (a record
// read into the same place again allocates nothing). A row of three
// columns leaves the order value and the renewal count as they are.
void assign_from_row(const SqlColumns& row, StoredRecord* found) {
  found->id = row.integer(0);
  found->recno = row.integer(1);
  std::string_view data = row.bytes(2);
  found->data.assign(data.data(), data.size());
  if (row.count() > 3) {
    std::string_view order = row.bytes(3);
    found->order.assign(order.data(), order.size());
    found->renewal = row.integer(4);
  }
}

}  // namespace

Fault IsamTable::fetch(const std::string& sql, const std::vector<SqlValue>& values, StoredRecord* found) {
  // One capture, so that the visitor is held without an allocation.
  struct {
    bool any = false, shaped = true;
    StoredRecord* found;
  } state;
  state.found = found;
  Fault fault = fault_of(store_.run_first(sql, values, [&state](const SqlColumns& row) {
    state.any = true;
    state.shaped = row.count() == 5 || row.count() == 3;
    if (state.shaped) assign_from_row(row, state.found);
  }));
  if (fault != Fault::kNone) return fault;
  return state.any && state.shaped ? Fault::kNone : Fault::kNotFound;
}

Fault IsamTable::fetch_all(const std::string& sql, const std::vector<SqlValue>& values,
                           std::vector<StoredRecord>* found) {
  found->clear();
  bool shaped = true;
  Fault fault = fault_of(store_.run_each(sql, values, [&](const SqlColumns& row) {
    shaped = shaped && row.count() == 5;
    if (shaped) found->push_back(stored_from_row(row));
  }));
  if (fault != Fault::kNone) return fault;
  if (!shaped) return Fault::kFailed;
  return found->empty() ? Fault::kNotFound : Fault::kNone;
}

namespace {

struct RelationText {
  const char* compare;  // none: no comparison
  bool downwards;
};

RelationText relation_text(Relation relation) {
  switch (relation) {
    case Relation::kFirst: return {nullptr, false};
    case Relation::kLast: return {nullptr, true};
    case Relation::kEqual: return {" = ", false};
    case Relation::kGreater: return {" > ", false};
    case Relation::kGreaterOrEqual: return {" >= ", false};
    case Relation::kLess: return {" < ", true};
    case Relation::kLessOrEqual: return {" <= ", true};
  }
  return {nullptr, false};
}

// What a search on `key` orders by: record numbers, the records' own
// primary order value, or another key's entries.
int kind_of(int key) { return key == kRecordOrder ? 0 : key == 0 ? 1 : 2; }

// The column a search of that kind orders by and compares.
const char* compared_column(int key) {
  static const char* const columns[] = {"r.recno", "r.k0", "i.kval"};
  return columns[kind_of(key)];
}

// The values that place a step after (or before) `from` on `key`, in the
// order of the step statements' markers, then `more` (a run's count).
std::vector<SqlValue> step_values(int key, const StoredRecord& from, bool renewals,
                                  std::initializer_list<SqlValue> more = {}) {
  std::vector<SqlValue> values;
  if (key == kRecordOrder) {
    values = {from.recno};
  } else if (key == 0) {
    values = {from.order, from.id};
  } else if (renewals) {
    values = {int64_t{key}, from.order, from.renewal, from.id};
  } else {
    values = {int64_t{key}, from.order, from.id};
  }
  values.insert(values.end(), more);
  return values;
}

}  // namespace

// The search of `relation` on `key`; `compared` is what the target is
// compared with (the key's order value, or the first bytes of it).
std::string IsamTable::find_text(int key, Relation relation, const std::string& compared) const {
  int kind = kind_of(key);
  std::string column = compared_column(key);
  RelationText text = relation_text(relation);
  const char* direction = text.downwards ? " DESC" : "";
  // Ties in the order the ordering index holds.
  std::string tie = kind == 2 ? entry_tie(direction) : std::string("r.id") + direction;
  // Each value is bound to one marker, in order: ODBC drivers count them.
  std::string where = kind == 2 ? " WHERE 1 = 1 AND i.keyno = ?" : " WHERE 1 = 1";
  if (text.compare != nullptr) where += " AND " + compared + text.compare + "?";
  return select_from(key) + where + " ORDER BY " + column + direction + ", " + tie + " LIMIT 1";
}

const std::string& IsamTable::find_statement(int key, Relation relation) {
  std::string& text = sql_.find[kind_of(key)][static_cast<int>(relation)];
  if (text.empty()) text = find_text(key, relation, compared_column(key));
  return text;
}

Fault IsamTable::find(int key, Relation relation, const SqlValue& target, size_t compare_length, StoredRecord* found) {
  if (Fault held = write_held_back(); held != Fault::kNone) return held;
  // A whole value of a unique first key: the one record whose primary key
  // it is, found with the value it was searched by (nothing to order, and
  // no column to copy that the caller already has).
  if (key == 0 && relation == Relation::kEqual && compare_length == 0 && unique_prime_) {
    const auto* order = std::get_if<std::string>(&target);
    if (order != nullptr) {
      if (equal_values_.empty()) equal_values_.emplace_back(std::string());
      equal_values_[0] = *order;
      Fault fault = fetch(sql_.find_unique, equal_values_, found);
      if (fault == Fault::kNone) found->order.assign(*order);
      return fault;
    }
  }
  std::vector<SqlValue> values;
  if (kind_of(key) == 2) values.push_back(int64_t{key});
  if (relation_text(relation).compare != nullptr) values.push_back(target);
  if (key == kRecordOrder || compare_length == 0) return fetch(find_statement(key, relation), values, found);
  std::string compared =
      std::string("substr(") + compared_column(key) + ", 1, " + std::to_string(compare_length) + ")";
  return fetch(find_text(key, relation, compared), values, found);
}

Fault IsamTable::step(int key, const StoredRecord& from, bool forward, StoredRecord* found) {
  if (Fault held = write_held_back(); held != Fault::kNone) return held;
  return fetch(sql_.step[kind_of(key)][forward], step_values(key, from, renewals_), found);
}

Fault IsamTable::step_many(int key, const StoredRecord& from, bool forward, int64_t count,
                           std::vector<StoredRecord>* found) {
  if (Fault held = write_held_back(); held != Fault::kNone) return held;
  return fetch_all(sql_.step_many[kind_of(key)][forward], step_values(key, from, renewals_, {count}), found);
}

Fault IsamTable::by_id(int64_t id, int key, StoredRecord* found) {
  if (Fault held = write_held_back(); held != Fault::kNone) return held;
  int kind = kind_of(key);
  if (kind < 2) return fetch(sql_.by_id[kind], {id}, found);
  return fetch(sql_.by_id[2], {id, int64_t{key}}, found);
}

Fault IsamTable::count(int64_t* records) {
  SqlRows rows;
  Fault fault = write_held_back();
  if (fault == Fault::kNone) fault = run("SELECT count(*) FROM " + table("records"), {}, &rows);
  if (fault == Fault::kNone) *records = rows.empty() ? 0 : as_integer(rows[0][0]);
  return fault;
}

Fault IsamTable::committed_sequence(int64_t* sequence) {
  SqlRows rows;
  Fault fault = run("SELECT number FROM " + table("shape") + " WHERE item = ?", {int64_t{kCommitted}}, &rows);
  if (fault == Fault::kNone) *sequence = rows.empty() ? 0 : as_integer(rows[0][0]);
  return fault;
}

Fault IsamTable::begin_batch() {
  Fault fault = run("BEGIN IMMEDIATE", {});
  batch_open_ = fault == Fault::kNone;
  next_id_ = 0;
  batch_renewals_ = -1;
  return fault;
}

Fault IsamTable::commit_batch(int64_t sequence) {
  Fault fault = write_held_back();
  if (fault != Fault::kNone) return fault;
  fault = next_id_ == 0 ? Fault::kNone : run(sql_.set_last_id, {next_id_ - 1, int64_t{kLastId}});
  if (fault == Fault::kNone && batch_renewals_ >= 0) {
    fault = run(sql_.set_renewals, {batch_renewals_, int64_t{kRenewals}});
  }
  if (fault == Fault::kNone) {
    fault = run("INSERT OR REPLACE INTO " + table("shape") + " (item, number, bytes) VALUES (?, ?, ?)",
                {int64_t{kCommitted}, sequence, std::string()});
  }
  if (fault == Fault::kNone) fault = run("COMMIT", {});
  if (fault == Fault::kNone) {
    batch_open_ = false;
    next_id_ = 0;
    batch_renewals_ = -1;
  }
  return fault;
}

void IsamTable::abandon_batch() {
  // What was held back is in the change log, which puts the batch back.
  held_ = 0;
  forget_orders();
  store_.run("ROLLBACK", {});
  batch_open_ = false;
  next_id_ = 0;
  batch_renewals_ = -1;
}

Fault IsamTable::distinct_values(int key, int64_t* values) {
  SqlRows rows;
  Fault fault = write_held_back();
  if (fault != Fault::kNone) return fault;
  fault = key == 0 ? run("SELECT count(DISTINCT k0) FROM " + table("records"), {}, &rows)
                   : run("SELECT count(DISTINCT kval) FROM " + table("keys") + " WHERE keyno = ?",
                         {int64_t{key}}, &rows);
  if (fault == Fault::kNone) *values = rows.empty() ? 0 : as_integer(rows[0][0]);
  return fault;
}

void IsamTable::forget_orders() {
  orders_known_ = Orders::kUnknown;
  orders_.clear();
}

namespace {

// `bytes` into `value`, reusing the room of a string it holds.
void assign_bytes(SqlValue& value, std::string_view bytes) {
  if (auto* text = std::get_if<std::string>(&value)) {
    text->assign(bytes.data(), bytes.size());
  } else {
    value.emplace<std::string>(bytes);
  }
}

}  // namespace

bool IsamTable::hold_back(std::string_view data, StoredRecord* stored) {
  // Under a cap on the database's size, the write that crosses it must be
  // the one refused, not a later one that writes what was held back (the
  // records acknowledged before it could not be put back).
  if (!in_batch() || !unique_prime_ || shape_.keys.size() != 1 || store_.capped()) return false;
  if (orders_known_ == Orders::kUnknown) {
    // Found empty: from now on every record of the table is one this table
    // wrote (in a batch no other connection changes it).
    SqlRows rows;
    if (run(sql_.any_record, {}, &rows) != Fault::kNone) return false;
    orders_known_ = rows.empty() ? Orders::kKnown : Orders::kUnknowable;
  }
  if (orders_known_ != Orders::kKnown) return false;
  if (orders_.size() >= kMostKnownOrders) {
    orders_.clear();
    orders_known_ = Orders::kUnknowable;
    return false;
  }
  if (know_next_id() != Fault::kNone) return false;
  std::string prime = prime_order(data);
  if (!orders_.add(OrderHashes::hash_of(prime))) return false;
  int64_t id = next_id_++;
  held_values_.resize(kMostHeld * 4);
  SqlValue* values = &held_values_[held_++ * 4];
  assign_bytes(values[0], prime);
  values[1] = id;
  values[2] = id;
  assign_bytes(values[3], data);
  stored->id = id;
  stored->recno = id;
  stored->data.assign(data.data(), data.size());
  stored->order.clear();
  return true;
}

Fault IsamTable::write_held_back() {
  if (held_ == 0) return Fault::kNone;
  Fault fault = Fault::kNone;
  for (size_t done = 0; done < held_ && fault == Fault::kNone;) {
    int shift = kHeldPerStatementShift;
    while ((size_t{1} << shift) > held_ - done) --shift;
    size_t rows = size_t{1} << shift;
    std::string& sql = sql_.insert_many[shift];
    if (sql.empty()) {
      sql = "INSERT OR FAIL INTO " + table("records") + " (k0, id, recno, data) VALUES (?, ?, ?, ?)";
      for (size_t row = 1; row < rows; ++row) sql += ", (?, ?, ?, ?)";
    }
    if (rows == kMostHeld) {
      fault = run(sql, held_values_);
    } else {
      // Fewer than a full statement's records, before a read or another
      // change, or at the commit.
      auto first = held_values_.begin() + static_cast<ptrdiff_t>(done * 4);
      fault = run(sql, std::vector<SqlValue>(first, first + static_cast<ptrdiff_t>(rows * 4)));
    }
    done += rows;
  }
  held_ = 0;
  // A statement that failed may have written part of its records.
  if (fault != Fault::kNone) abandon_batch();
  return fault;
}

}  // namespace isamcore
