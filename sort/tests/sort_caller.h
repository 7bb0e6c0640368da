// Plays a caller of the sort engine: builds the parameter block and key
// list, opens a session and feeds and drains it the way the SORT statement
// and the file utility do.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "sort/recordcollator.h"

namespace sort_testing {

using Record = std::string;

inline SortParameterBlock sort_parameters(uint32_t record_length, char format = 'f', uint8_t options = 0) {
  SortParameterBlock p{};
  p.kind = 's';
  p.format = static_cast<uint8_t>(format);
  p.options = options;
  p.sort_check = 3;
  p.code_kind = 237;
  p.record_length = record_length;
  return p;
}

inline SortParameterBlock merge_parameters(uint32_t record_length, uint32_t inputs, uint8_t options = 0) {
  SortParameterBlock p = sort_parameters(record_length, 'f', options);
  p.kind = 'm';
  p.merge_inputs = inputs;
  return p;
}

inline SortKeyList key_list(std::initializer_list<SortKeyEntry> keys) {
  SortKeyList list{};
  for (const SortKeyEntry& key : keys) list.keys[list.count++] = key;
  return list;
}

inline SortKeyEntry key(uint32_t offset, uint32_t length, uint8_t type = 161, uint8_t order = 0x10) {
  return {offset, length, type, order, 0, nullptr};
}

class Session {
 public:
  Session() = default;
  ~Session() {
    if (result.handle != 0) rnoxclse(0, &entries, nullptr, &result);
  }
  int32_t open(const SortParameterBlock& parameters, const SortKeyList& keys) {
    return rnoxopen(0x11300000, &entries, &parameters, &result, &keys, nullptr, nullptr);
  }
  int32_t put(const Record& record) {
    result.record = record.data();
    result.record_length = static_cast<uint32_t>(record.size());
    result.record_type = kSortRecord;
    return entries.put(&result);
  }
  int32_t end_input() {
    result.record_type = kSortEnd;
    return entries.put(&result);
  }
  int32_t get(Record* record) {
    int32_t rc = entries.get(&result);
    if (rc == 0) record->assign(static_cast<const char*>(result.record), result.record_length);
    return rc;
  }
  int32_t close() { return rnoxclse(0, &entries, nullptr, &result); }

  // Puts every record, ends the input and takes the output; the first
  // failing call's result code (0 when all went through) in `code`.
  std::vector<Record> sort(const std::vector<Record>& records, uint32_t* code) {
    std::vector<Record> out;
    *code = 0;
    for (const Record& r : records) {
      if (put(r) != 0) {
        *code = result.result;
        return out;
      }
    }
    if (end_input() != 1) {
      *code = result.result;
      return out;
    }
    Record r;
    int32_t rc;
    while ((rc = get(&r)) == 0) out.push_back(r);
    if (rc != 1) *code = result.result;
    return out;
  }

  SortEntryVector entries{};
  SortResultBlock result{};
};

}  // namespace sort_testing
