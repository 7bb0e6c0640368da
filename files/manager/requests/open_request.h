// The frame of an OPEN request: prepares the file name, tries it along the
// caller's search list, lets the organization open the file (first without
// and then with permission to create it) and turns the organization's open
// into an open-file record whose id the answer carries.
#pragma once

#include <cstdint>

#include "files/manager/filekeeper.h"

namespace filekeeper {

inline constexpr uint32_t kMaxOpenRequest = 62333;
inline constexpr FmResultCode kFmEmptyName = 0x6494;

void open_request(FmClient* client, void* record_area, uint8_t* buffer, uint32_t capacity,
                  const char* search_list);

// Name preparation, exposed for tests: drops control bytes and quotes,
// leading and trailing blanks (single- and double-byte); `is_list` tells a
// comma outside quotes or an odd number of quotes.
struct PreparedName {
  char name[1025];
  uint32_t length;  // without the terminator
  bool is_list;
};
PreparedName prepare_name(const uint8_t* value, uint32_t length);

}  // namespace filekeeper
