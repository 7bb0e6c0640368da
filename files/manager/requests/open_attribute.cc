/*
 * Carries the organization attribute of an OPEN from request to answer and works out its block
 * length. keep_open_attribute takes the value out of the current message, since building the
 * answer overwrites that buffer; answer_open_attribute writes it back, and free_open_attribute
 * releases the copy. The block code is independent of these and only reads parameters.
 */
#include "files/manager/requests/open_attribute.h"

#include <cstring>

#include "files/manager/library/cells.h"
#include "files/manager/requests/message_internal.h"
#include "files/manager/requests/request_parameters.h"

namespace filekeeper {

FmResultCode keep_open_attribute(OpenAttribute& attribute) {
  Parameter given = bytes_parameter(kParmModeOrCodeSet);
  // Nothing is written when the parameter is absent, and a one-byte value leaves `copy` alone, so
  // the caller must pass an attribute already cleared.
  if (!given) return kFmOk;
  size_t length = given->size();
  if (length == 1) {
    attribute.number = (*given)[0];
    attribute.length = 1;
    return kFmOk;
  }
  if (length < 287 || length > 542) return kFmBadAttribute;
  void* memory = nullptr;
  if (ALLOCATE_MEMORY(static_cast<uint32_t>(length), kOwnerParmCopy, &memory) != kFmOk) return kFmNoMemoryForOpen;
  std::memcpy(memory, given->data(), length);
  attribute.copy = static_cast<uint8_t*>(memory);
  attribute.length = static_cast<uint32_t>(length);
  return kFmOk;
}

void free_open_attribute(OpenAttribute& attribute) {
  if (attribute.copy != nullptr) DEALLOCATE_MEMORY(attribute.copy);
  // Clearing the pointer makes a second call harmless.
  attribute.copy = nullptr;
}

void answer_open_attribute(const OpenAttribute& attribute) {
  if (attribute.copy != nullptr) {
    BldStrParm(kParmModeOrCodeSet, attribute.length, attribute.copy);
  } else if (attribute.length == 1) {
    BldNumParm(kParmModeOrCodeSet, attribute.number);
  }
}

namespace {

constexpr uint32_t kLongestBlock = 0xFFFF;

FmResultCode block_from(uint8_t bytes_id, uint8_t records_id, uint32_t record_size, std::optional<uint32_t>& out) {
  auto bytes = number_parameter(bytes_id);
  auto records = number_parameter(records_id);
  if (bytes && records) return kFmBlockInconsistent;
  // Multiplied in 64 bits so that a huge record count cannot wrap round to a small length. With
  // 80-byte records, 10 records give 800 bytes.
  uint64_t length = bytes ? *bytes : records ? uint64_t{record_size} * *records : 0;
  if (!bytes && !records) return kFmOk;
  if (length > kLongestBlock) return kFmBlockInconsistent;
  // A length given as 0 is stored as 0, while an absent one leaves `out` empty.
  out = static_cast<uint32_t>(length);
  return kFmOk;
}

}  // namespace

FmResultCode read_block_parameters(uint32_t record_size, std::optional<uint32_t>& block_length) {
  if (FmResultCode code = block_from(kParmBlockBytes, kParmBlockRecords, record_size, block_length); code != kFmOk) {
    return code;
  }
  std::optional<uint32_t> minimum;
  if (FmResultCode code = block_from(kParmMinBlockBytes, kParmMinBlockRecords, record_size, minimum); code != kFmOk) {
    return code;
  }
  // The two are compared only when both were given; the minimum is checked and not handed back.
  if (minimum && block_length && *minimum > *block_length) return kFmBlockInconsistent;
  return kFmOk;
}

}  // namespace filekeeper
