// A FileManager of a test program's own, in front of the file manager's:
// it keeps a copy of every request, passes it on, and can fail the call or
// let the test look at and change each answer. The test program carries
// the objects of the library under test and defines
//   extern "C" FmResultCode FileManager(FmClient* c, void* a, uint8_t* b, uint32_t n, const char* s) {
//     return testing_support::pass_on_request(c, a, b, n, s);
//   }
// so that the library's calls reach it first.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "files/manager/filekeeper.h"

namespace testing_support {

struct PassedOnRequests {
  std::vector<std::vector<uint8_t>> requests;
  // The next call fails without an answer (0x1090, as for a bad client).
  bool fail_next_call = false;
  // Runs on the answer of every call that was passed on.
  std::function<void(uint8_t* buffer, uint32_t capacity)> after_answer;
};

inline PassedOnRequests& passed_on() {
  static PassedOnRequests state;
  return state;
}

// The file manager's own definition of an entry that the test program
// defines in front of it under the same name.
template <typename Entry>
Entry file_manager_entry(const char* name) {
  return reinterpret_cast<Entry>(dlsym(RTLD_NEXT, name));
}

inline FmResultCode pass_on_request(FmClient* client, void* record_area, uint8_t* buffer, uint32_t capacity,
                                    const char* search_list) {
  static auto real = file_manager_entry<decltype(&FileManager)>("FileManager");
  PassedOnRequests& state = passed_on();
  uint32_t length = buffer[1] == 0xFF ? buffer[2] | buffer[3] << 8 : buffer[1];
  state.requests.emplace_back(buffer, buffer + 4 + length);
  if (state.fail_next_call) {
    state.fail_next_call = false;
    return kFmBadClient;
  }
  FmResultCode code = real(client, record_area, buffer, capacity, search_list);
  if (state.after_answer) state.after_answer(buffer, capacity);
  return code;
}

}  // namespace testing_support
