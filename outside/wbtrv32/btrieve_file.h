// One open Btrieve file: its tables, its locks and this open's currency
// (the current record, by key and by physical order) and record locks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "outside/isamcore/isam_table.h"
#include "outside/isamcore/lock_file.h"
#include "outside/isamcore/read_ahead.h"

namespace wbtrv32 {

class BtrieveFile {
 public:
  // Opens the file `name` in `mode` (0, -1, -2, -3 shared; -4 exclusive).
  static int32_t open(const char* name, int8_t mode, std::unique_ptr<BtrieveFile>* file);
  // Makes the file `name` anew from a layout.
  static int32_t create(const char* name, const uint8_t* layout, uint32_t length);

  // The Get operations (5 to 13) on key `key_number`, and Step Next.
  int32_t get(int32_t operation, int32_t bias, char* data, uint32_t* length, char* key, int8_t key_number);
  int32_t step_next(int32_t bias, char* data, uint32_t* length);
  int32_t insert(const char* data, uint32_t length, char* key, int8_t key_number);
  int32_t update(const char* data, uint32_t length, char* key, int8_t key_number);
  int32_t remove();
  int32_t stat(char* data, uint32_t* length, char* key);
  int32_t unlock(int8_t key_number);
  // Before each operation: what the file's connection reads from now on.
  void begin_call() { now_.begin_call(*store_); }

 private:
  BtrieveFile() = default;
  int32_t deliver(isamcore::StoredRecord&& found, int32_t bias, char* data, uint32_t* length, char* key,
                  int key_number);
  int32_t record_length_status(uint32_t length) const;
  // Locks record `id` for a read with `bias`; `waited` is set when the lock
  // was held by another open at first.
  int32_t lock_for_read(int64_t id, int32_t bias, bool* waited);
  // Gives back this open's lock of record `id`, single or one of several.
  void release_record_lock(int64_t id);
  int32_t current_record(isamcore::StoredRecord* record);
  void put_key(const std::string& data, char* key, int key_number) const;

  std::shared_ptr<isamcore::SqlStore> store_;
  std::unique_ptr<isamcore::IsamTable> table_;
  isamcore::LockFile locks_;
  std::vector<uint16_t> key_flags_;
  bool read_only_ = false;
  bool has_current_ = false;
  isamcore::StoredRecord current_;
  // The key whose order value current_.order holds (a Get on that key found
  // the record); kNoOrder when it holds none.
  static constexpr int kNoOrder = -2;
  int order_key_ = kNoOrder;
  int64_t single_lock_ = -1;
  isamcore::ReadStamp now_;
  // Records that follow the current one, for Get Next, Get Previous and
  // Step Next while nothing changed.
  isamcore::ReadAhead ahead_;
};

// The Btrieve status of a failure of the tables.
int32_t status_of(isamcore::Fault fault);

}  // namespace wbtrv32
