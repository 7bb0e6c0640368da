// Relative files of the stand-in handler, kept for real in SQLite: a
// database per file (its physical name in the handler's folder) with one
// table, `records`, of a row per record: `rrn` (the relative record
// number) and `data` (the record's bytes). Tests read the database back
// with any SQLite client.
//
// The record number travels in bytes 43 to 46 of the handler's record: a
// WRITE of number 0 takes the number after the highest one in the file (a
// sequential WRITE), every READ puts the number of the record it read
// there. READ next and previous walk the numbers from the record last read
// or found; START leaves the record it found pending, so that the next
// READ answers it first. Statuses: "10" end of file, "22" a number that is
// taken, "23" no record, "46" a READ without a position, "35" a file that
// is not there.
#include "outside/exfhandler/relative_files.h"

#include <algorithm>

#include "outside/exfhandler/sqlite_store.h"

namespace handler_store {
namespace {

struct RelativeFile {
  sqlite3* db = nullptr;
  sqlite3_int64 at = 0;         // the record last read or found; 0 before the first
  bool positioned = false;
  bool pending = false;         // START found `at`; the next READ answers it
};

RelativeFile files[32];

void open_file(const std::string& folder, uint8_t operation, HandlerFileRecord* record) {
  int number = -1;
  for (int i = 0; i < 32 && number < 0; ++i) number = files[i].db == nullptr ? i : -1;
  if (number < 0) return answer(record, "9A");
  sqlite3* db = open_database(folder, operation, record,
                              "CREATE TABLE IF NOT EXISTS records (rrn INTEGER PRIMARY KEY, data BLOB)");
  if (db == nullptr) return;
  files[number] = RelativeFile{db, 0, true, false};
  record->handler_own[0] = static_cast<uint8_t>(number + 1);
}

// The record found into the program's area (no more than the area takes;
// the length stays the stored one) and its number into bytes 43 to 46.
void show(RelativeFile& file, HandlerFileRecord* record, Statement& found) {
  Bytes data = found.bytes(1);
  if (record->record_area != nullptr) {
    std::copy_n(data.begin(), std::min<size_t>(be16(record->maximum_length), data.size()),
                static_cast<uint8_t*>(record->record_area));
  }
  put_be16(record->current_length, static_cast<unsigned>(data.size()));
  file.at = found.number(0);
  put_be32(record->record_number, static_cast<unsigned>(file.at));
  file.positioned = true;
  file.pending = false;
}

void read_following(RelativeFile& file, HandlerFileRecord* record, bool backward) {
  if (!file.positioned) return answer(record, "46");
  const char* sql = file.pending ? "SELECT rrn, data FROM records WHERE rrn = ?1"
                    : backward   ? "SELECT rrn, data FROM records WHERE rrn < ?1 ORDER BY rrn DESC LIMIT 1"
                                 : "SELECT rrn, data FROM records WHERE rrn > ?1 ORDER BY rrn LIMIT 1";
  Statement found(file.db, sql);
  if (!found.integer(1, file.at).row()) return answer(record, "10");
  show(file, record, found);
}

void read_by_number(RelativeFile& file, HandlerFileRecord* record) {
  Statement found(file.db, "SELECT rrn, data FROM records WHERE rrn = ?1");
  if (!found.integer(1, be32(record->record_number)).row()) {
    file.positioned = false;
    return answer(record, "23");
  }
  show(file, record, found);
}

void start(RelativeFile& file, HandlerFileRecord* record, uint8_t operation) {
  const char* relation = operation == 0xE9 ? "= ?1 ORDER BY rrn" : operation == 0xEA ? "> ?1 ORDER BY rrn"
                         : operation == 0xEB ? ">= ?1 ORDER BY rrn" : operation == 0xFE ? "< ?1 ORDER BY rrn DESC"
                                                                     : "<= ?1 ORDER BY rrn DESC";
  Statement found(file.db, std::string("SELECT rrn FROM records WHERE rrn ") + relation + " LIMIT 1");
  file.positioned = false;
  if (!found.integer(1, be32(record->record_number)).row()) return answer(record, "23");
  file.at = found.number(0);
  file.positioned = true;
  file.pending = true;
}

bool exists(RelativeFile& file, sqlite3_int64 number) {
  Statement found(file.db, "SELECT 1 FROM records WHERE rrn = ?1");
  return found.integer(1, number).row();
}

Bytes record_bytes(const HandlerFileRecord* record) {
  const auto* data = static_cast<const uint8_t*>(record->record_area);
  return data != nullptr ? Bytes(data, data + be16(record->current_length)) : Bytes{};
}

void write_record(RelativeFile& file, HandlerFileRecord* record) {
  sqlite3_int64 number = be32(record->record_number);
  if (number == 0) {
    Statement highest(file.db, "SELECT COALESCE(MAX(rrn), 0) + 1 FROM records");
    highest.row();
    number = highest.number(0);
  }
  if (exists(file, number)) return answer(record, "22");
  Statement insert(file.db, "INSERT INTO records (rrn, data) VALUES (?1, ?2)");
  if (insert.integer(1, number).blob(2, record_bytes(record)).done() != SQLITE_DONE) return answer(record, "30");
  put_be32(record->record_number, static_cast<unsigned>(number));
}

void rewrite_record(RelativeFile& file, HandlerFileRecord* record) {
  sqlite3_int64 number = be32(record->record_number);
  if (!exists(file, number)) return answer(record, "23");
  Statement update(file.db, "UPDATE records SET data = ?2 WHERE rrn = ?1");
  update.integer(1, number).blob(2, record_bytes(record)).done();
}

void delete_record(RelativeFile& file, HandlerFileRecord* record) {
  sqlite3_int64 number = be32(record->record_number);
  if (!exists(file, number)) return answer(record, "23");
  Statement remove(file.db, "DELETE FROM records WHERE rrn = ?1");
  remove.integer(1, number).done();
}

}  // namespace

void operate_relative(const std::string& folder, uint8_t operation, HandlerFileRecord* record) {
  if (operation <= EXFH_OPEN_INPUT_REVERSED) return open_file(folder, operation, record);
  int number = record->handler_own[0];
  if (number < 1 || number > 32 || files[number - 1].db == nullptr) return;
  RelativeFile& file = files[number - 1];
  switch (operation) {
    case 0xF5: case 0x8D: case 0xD8: case 0xD9: return read_following(file, record, false);
    case 0xF9: case 0x8C: case 0xDE: case 0xDF: return read_following(file, record, true);
    case 0xF6: case 0x8E: case 0xDA: case 0xDB: return read_by_number(file, record);
    case 0xE9: case 0xEA: case 0xEB: case 0xFE: case 0xFF: return start(file, record, operation);
    case EXFH_WRITE: return write_record(file, record);
    case EXFH_REWRITE: return rewrite_record(file, record);
    case EXFH_DELETE: return delete_record(file, record);
    default:
      if (operation >= EXFH_CLOSE && operation <= EXFH_CLOSE_UNIT) {
        sqlite3_close(file.db);
        file = RelativeFile{};
        record->handler_own[0] = 0;
      }
      return;
  }
}

}  // namespace handler_store
