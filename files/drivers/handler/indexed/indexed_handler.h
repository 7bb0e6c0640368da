// The indexed driver over the external handler (QTR5VIDF): its file work
// area, one ACB and RPL per key (the prime key first, then the alternate
// keys in the order of the key table) and the key buffers behind them.
#pragma once

#include <cstdint>
#include <cstring>

#include "files/drivers/handler/frame/handler_frame.h"

namespace handlerdrivers {

struct KeyAccessArea {
  ACB acb;                              // file kind "KSDS"
  RPL rpl;
};

struct IndexedHandlerArea {
  FileWorkArea header;                  // eye-catcher "VIXD"
  uint32_t alternate_key_count;
  uint32_t key_of_reference;            // 0 the prime key, k the k-th alternate key
  uint8_t* key_buffer;                  // as long as the longest key: the key of a keyed request
  uint8_t* last_read_prime_key;         // the prime key of the record last read
  uint8_t* last_written_prime_key;      // as long as the longest key: of the last sequential WRITE
  char reversed_order_mark[4];          // "RVSD" after a START for reading backwards
  uint16_t longest_key;
  uint16_t prime_key_length;
  uint8_t written_since_open;           // 1 once a WRITE set last_written_prime_key
  KeyAccessArea* keys;                  // alternate_key_count + 1, behind this head
};

inline IndexedHandlerArea* indexed_handler_area(const FileControlBlock* file) {
  return static_cast<IndexedHandlerArea*>(file->work_area);
}

// The frame's description of the indexed handler driver.
extern const NativeDriver kIndexedHandlerDriver;

// FileWorkArea.position_flags: a position exists (0x8000) and its
// companion bit, set and cleared with it.
inline constexpr uint16_t kPositionPair = 0xC000;

// What every record operation of the driver shares: its start (status
// cleared, the last operation moved to the previous one), the handler
// call for a key and the evaluation of its status.
struct IndexedOperation {
  FileControlBlock* file;
  IndexedHandlerArea* work;
  Frame frame;

  IndexedOperation(PROGRAM_CONTROL_AREA* area, FileControlBlock* block);

  const KeyDescriptor* key(uint32_t number) const;
  bool reversed() const { return std::memcmp(work->reversed_order_mark, "RVSD", 4) == 0; }
  void set_mark(const char* mark) const { std::memcpy(work->reversed_order_mark, mark, 4); }
  void clear_position() const { work->header.position_flags &= static_cast<uint16_t>(~kPositionPair); }
  void set_position() const { work->header.position_flags |= kPositionPair; }
  void clear_at_end() const { work->header.state_flags &= static_cast<uint8_t>(~FWA_AT_END); }
  // The key's value from the program's record into `out` (no more than
  // the key's length); answers the bytes taken.
  uint32_t key_value(uint32_t number, uint8_t* out) const;
  // Whether the record's prime key differs from the one last read.
  bool prime_key_changed() const;
  // A check failed before any call: reported at once; -1.
  int32_t refuse(int16_t code, const char* text) const;
  // The handler called for key `number` with the RPL's request kind, its
  // option words and the operation byte; 0, or -1 after the failure was
  // mapped and reported (`keyed`: an end of file is a missing record).
  int32_t call(uint32_t number, uint8_t kind, uint32_t options_1, uint32_t options_2, uint8_t operation,
               bool keyed) const;
  // After a successful READ, WRITE or REWRITE: the handler's status ("02")
  // once more into FILE STATUS where the program asked for it.
  void duplicate_status(uint32_t number) const;
  // The handler's record of the file (shared by every key).
  HandlerFileRecord* record() const;
};

}  // namespace handlerdrivers
