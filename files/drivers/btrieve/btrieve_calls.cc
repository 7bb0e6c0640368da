// The three entries of the Btrieve interface library, each behind a small
// wrapper. The drivers count data lengths in 16 bits; the library in 32.

#include "files/drivers/btrieve/btrieve_access.h"

namespace btreedriver {
namespace {

constexpr uint8_t kKeyLength = 255;

template <typename Call>
int32_t with_wide_length(uint16_t* length, Call call) {
  uint32_t wide = length != nullptr ? *length : 0;
  int32_t status = call(&wide);
  if (length != nullptr) *length = static_cast<uint16_t>(wide);
  return static_cast<int16_t>(status);
}

}  // namespace

int32_t BtrieveCall(int32_t operation, void* position_block, void* data, uint16_t* length, void* key,
                    int32_t key_number) {
  return with_wide_length(length, [&](uint32_t* wide) {
    return btrieve_call(operation, position_block, data, wide, key, kKeyLength, static_cast<int8_t>(key_number));
  });
}

int32_t BtrieveCallWithClient(int32_t operation, void* position_block, void* data, uint16_t* length, void* key,
                              int32_t key_number, void* client) {
  return with_wide_length(length, [&](uint32_t* wide) {
    return btrieve_call_with_client(operation, position_block, data, wide, key, kKeyLength,
                                    static_cast<int8_t>(key_number), client);
  });
}

int32_t BtrieveStop() { return btrieve_stop(); }

}  // namespace btreedriver
