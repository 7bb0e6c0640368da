// Indexed files of the stand-in handler, kept for real in SQLite: a
// database per file (its physical name in the handler's folder) with one
// table, `records`, of a row per record: `seq` (the order of insertion,
// which orders duplicates), `data` (the record's bytes) and one column
// `k0`, `k1`, ... per key, as the key definition block describes the keys
// (the prime key first; a key is its components' bytes concatenated).
// Tests read the database back with any SQLite client.
//
// READ next and previous walk the key of reference in (key, seq) order
// from the record last read; START leaves the record it found pending, so
// that the next READ, forwards or backwards, answers it first. Statuses:
// "10" end of file, "22" duplicate key, "23" no record, "02" a record read
// or written whose key of reference (or alternate key) has duplicates,
// "35" a file that is not there.
#include "outside/exfhandler/indexed_files.h"

#include <cstring>
#include <vector>

#include "outside/exfhandler/sqlite_store.h"

namespace handler_store {
namespace {

struct Key {
  std::vector<std::pair<unsigned, unsigned>> components;  // offset, length
  bool duplicates;
};

struct IndexedFile {
  sqlite3* db = nullptr;
  std::vector<Key> keys;
  unsigned reference = 0;       // the key READ next and previous walk
  bool positioned = false;      // a record was read or found
  bool pending = false;         // START found `at`; the next READ answers it
  Bytes at_key;
  sqlite3_int64 at_seq = 0;
};

IndexedFile files[32];

std::vector<Key> keys_of(const uint8_t* block) {
  std::vector<Key> keys;
  if (block == nullptr) return keys;
  unsigned count = be16(block + 6);
  for (unsigned k = 0; k < count; ++k) {
    const uint8_t* entry = block + 14 + 16 * k;
    Key key{{}, (entry[4] & EXFH_KEY_DUPLICATES) != 0};
    const uint8_t* component = block + be16(entry + 2);
    for (unsigned c = 0; c < be16(entry); ++c, component += 10) {
      key.components.emplace_back(be32(component + 2), be32(component + 6));
    }
    keys.push_back(key);
  }
  return keys;
}

Bytes key_value(const Key& key, const uint8_t* data) {
  Bytes value;
  for (auto [offset, length] : key.components) value.insert(value.end(), data + offset, data + offset + length);
  return value;
}

std::string column(unsigned k) { return "k" + std::to_string(k); }

void open_file(const std::string& folder, uint8_t operation, HandlerFileRecord* record) {
  int number = -1;
  for (int i = 0; i < 32 && number < 0; ++i) number = files[i].db == nullptr ? i : -1;
  if (number < 0) return answer(record, "9A");
  std::vector<Key> keys = keys_of(record->key_definitions);
  std::string table = "CREATE TABLE IF NOT EXISTS records (seq INTEGER PRIMARY KEY AUTOINCREMENT, data BLOB";
  for (unsigned k = 0; k < keys.size(); ++k) table += ", " + column(k) + " BLOB";
  table += ")";
  sqlite3* db = open_database(folder, operation, record, table);
  if (db == nullptr) return;
  IndexedFile& file = files[number];
  file = IndexedFile{};
  file.db = db;
  file.keys = keys;
  // Before the first record of the prime key.
  file.positioned = true;
  record->handler_own[0] = static_cast<uint8_t>(number + 1);
}

// Whether another record than `seq` holds key k's value.
bool taken(IndexedFile& file, unsigned k, const Bytes& value, sqlite3_int64 seq) {
  Statement find(file.db, "SELECT 1 FROM records WHERE " + column(k) + " = ?1 AND seq <> ?2");
  return find.blob(1, value).integer(2, seq).row();
}

// The keys of a record to write or rewrite: "22" when a key that allows
// no duplicates is taken, "02" when a key that allows them is.
const char* key_status(IndexedFile& file, const std::vector<Bytes>& values, sqlite3_int64 self) {
  const char* status = "00";
  for (unsigned k = 0; k < file.keys.size(); ++k) {
    if (!taken(file, k, values[k], self)) continue;
    if (!file.keys[k].duplicates) return "22";
    status = "02";
  }
  return status;
}

void show(IndexedFile& file, HandlerFileRecord* record, Statement& found, unsigned k) {
  Bytes data = found.bytes(0);
  size_t room = be16(record->maximum_length);
  std::memcpy(record->record_area, data.data(), std::min(room, data.size()));
  record->current_length[0] = static_cast<uint8_t>(data.size() >> 8);
  record->current_length[1] = static_cast<uint8_t>(data.size());
  file.reference = k;
  file.at_seq = found.number(1);
  file.at_key = found.bytes(2);
  file.positioned = true;
  file.pending = false;
  // "02": the next record in this key's order has the same value.
  Statement later(file.db, "SELECT 1 FROM records WHERE " + column(k) + " = ?1 AND seq > ?2");
  if (file.keys[k].duplicates && later.blob(1, file.at_key).integer(2, file.at_seq).row()) answer(record, "02");
}

std::string select_of(unsigned k) { return "SELECT data, seq, " + column(k) + " FROM records "; }

void read_following(IndexedFile& file, HandlerFileRecord* record, bool backward) {
  if (!file.positioned) return answer(record, "46");
  std::string c = column(file.reference);
  std::string sql = select_of(file.reference);
  if (file.pending) {
    sql += "WHERE seq = ?2";
  } else if (backward) {
    sql += "WHERE " + c + " < ?1 OR (" + c + " = ?1 AND seq < ?2) ORDER BY " + c + " DESC, seq DESC LIMIT 1";
  } else {
    sql += "WHERE " + c + " > ?1 OR (" + c + " = ?1 AND seq > ?2) ORDER BY " + c + ", seq LIMIT 1";
  }
  Statement found(file.db, sql);
  if (!found.blob(1, file.at_key).integer(2, file.at_seq).row()) return answer(record, "10");
  show(file, record, found, file.reference);
}

void read_by_key(IndexedFile& file, HandlerFileRecord* record) {
  unsigned k = be16(record->key_of_reference);
  if (k >= file.keys.size()) return answer(record, "23");
  Bytes value = key_value(file.keys[k], static_cast<const uint8_t*>(record->record_area));
  Statement found(file.db, select_of(k) + "WHERE " + column(k) + " = ?1 ORDER BY seq LIMIT 1");
  if (!found.blob(1, value).row()) {
    file.positioned = false;
    return answer(record, "23");
  }
  show(file, record, found, k);
}

void start(IndexedFile& file, HandlerFileRecord* record, uint8_t operation) {
  unsigned k = be16(record->key_of_reference);
  file.positioned = false;
  if (k >= file.keys.size()) return answer(record, "23");
  Bytes value = key_value(file.keys[k], static_cast<const uint8_t*>(record->record_area));
  unsigned length = std::min<unsigned>(be16(record->key_length), static_cast<unsigned>(value.size()));
  value.resize(length);
  std::string part = "substr(" + column(k) + ", 1, " + std::to_string(length) + ")";
  const char* relation = operation == 0xE9 ? " = " : operation == 0xEA ? " > " : operation == 0xEB ? " >= "
                         : operation == 0xFE ? " < " : " <= ";
  bool descending = operation == 0xFE || operation == 0xFF;
  std::string order = descending ? " DESC" : "";
  Statement found(file.db, select_of(k) + "WHERE " + part + relation + "?1 ORDER BY " + column(k) + order +
                               ", seq" + order + " LIMIT 1");
  if (!found.blob(1, value).row()) return answer(record, "23");
  file.reference = k;
  file.at_seq = found.number(1);
  file.at_key = found.bytes(2);
  file.positioned = true;
  file.pending = true;
}

void write_record(IndexedFile& file, HandlerFileRecord* record, bool rewrite) {
  const auto* data = static_cast<const uint8_t*>(record->record_area);
  Bytes bytes(data, data + be16(record->current_length));
  std::vector<Bytes> values;
  for (const Key& key : file.keys) values.push_back(key_value(key, data));
  sqlite3_int64 self = 0;
  if (rewrite) {
    Statement find(file.db, "SELECT seq FROM records WHERE k0 = ?1 ORDER BY seq LIMIT 1");
    if (!find.blob(1, values[0]).row()) return answer(record, "23");
    self = find.number(0);
  }
  const char* status = key_status(file, values, self);
  if (rewrite && std::strcmp(status, "22") != 0) status = "00";
  if (std::strcmp(status, "22") == 0) return answer(record, status);
  std::string sql;
  if (rewrite) {
    sql = "UPDATE records SET data = ?1";
    for (unsigned k = 0; k < file.keys.size(); ++k) sql += ", " + column(k) + " = ?" + std::to_string(k + 2);
    sql += " WHERE seq = ?" + std::to_string(file.keys.size() + 2);
  } else {
    sql = "INSERT INTO records (data";
    for (unsigned k = 0; k < file.keys.size(); ++k) sql += ", " + column(k);
    sql += ") VALUES (?1";
    for (unsigned k = 0; k < file.keys.size(); ++k) sql += ", ?" + std::to_string(k + 2);
    sql += ")";
  }
  Statement change(file.db, sql);
  change.blob(1, bytes);
  for (unsigned k = 0; k < file.keys.size(); ++k) change.blob(static_cast<int>(k + 2), values[k]);
  if (rewrite) change.integer(static_cast<int>(file.keys.size() + 2), self);
  if (change.done() != SQLITE_DONE) return answer(record, "30");
  answer(record, status);
}

void delete_record(IndexedFile& file, HandlerFileRecord* record) {
  Bytes prime = key_value(file.keys[0], static_cast<const uint8_t*>(record->record_area));
  Statement find(file.db, "SELECT seq FROM records WHERE k0 = ?1 ORDER BY seq LIMIT 1");
  if (!find.blob(1, prime).row()) return answer(record, "23");
  Statement remove(file.db, "DELETE FROM records WHERE seq = ?1");
  remove.integer(1, find.number(0)).done();
}

}  // namespace

void operate_indexed(const std::string& folder, uint8_t operation, HandlerFileRecord* record) {
  if (operation <= EXFH_OPEN_INPUT_REVERSED) return open_file(folder, operation, record);
  int number = record->handler_own[0];
  if (number < 1 || number > 32 || files[number - 1].db == nullptr) return;
  IndexedFile& file = files[number - 1];
  if (file.keys.empty()) return answer(record, "9B");
  switch (operation) {
    case 0xF5: case 0x8D: case 0xD8: case 0xD9: return read_following(file, record, false);
    case 0xF9: case 0x8C: case 0xDE: case 0xDF: return read_following(file, record, true);
    case 0xF6: case 0x8E: case 0xDA: case 0xDB: return read_by_key(file, record);
    case 0xE9: case 0xEA: case 0xEB: case 0xFE: case 0xFF: return start(file, record, operation);
    case EXFH_WRITE: return write_record(file, record, false);
    case EXFH_REWRITE: return write_record(file, record, true);
    case EXFH_DELETE: return delete_record(file, record);
    default:
      if (operation >= EXFH_CLOSE && operation <= EXFH_CLOSE_UNIT) {
        sqlite3_close(file.db);
        file = IndexedFile{};
        record->handler_own[0] = 0;
      }
      return;
  }
}

}  // namespace handler_store
