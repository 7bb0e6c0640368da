// The recording stand-in of `printapi` the preview's tests load: it exports
// the Zelp entries, records every call with its blocks in their stored form
// byte for byte, and answers with the statuses a test scripts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace printapi_recorder {

struct RecordedCall {
  std::string entry;
  intptr_t handle = 0;
  std::string control;       // the control record, stored form (256 bytes)
  std::string block;         // open, page or overlay block, stored form
  std::string data;          // record data (length at control offset 92), form data, PRT4 text
  std::string printer_info;  // ZelpOpen's file name
  bool extension_set = false;      // ZelpWrite: control offset 100 addresses the extension
  std::string control_table;       // ZelpOpen: the first 16 bytes and the last byte of the table
};

using CallsEntry = std::vector<RecordedCall>* (*)();
using FailEntry = void (*)(const char* entry, const char* status);

}  // namespace printapi_recorder
