// The runtime options of the access-method layer, read through the option
// service once per run unit into its VWA. Each value is read into an
// 8-byte buffer, as the layer always has: longer values are cut there, so a
// word compares only when it is the whole value.

#include <cstring>
#include <optional>
#include <string_view>

#include "files/drivers/access/access_layer.h"

namespace recdrivers {
namespace {

constexpr int32_t kValueBytes = 8;

struct OptionValue {
  char bytes[kValueBytes];
  int32_t length;
  std::string_view text() const { return {bytes, static_cast<size_t>(length)}; }
};

std::optional<OptionValue> read(PCB* pcb, const char* name) {
  OptionValue value{};
  // The name's length counts its terminating zero.
  value.length = pcb->vector.QTR1AENV(pcb, OPTION_GET, name, value.bytes, static_cast<int32_t>(std::strlen(name) + 1),
                                      kValueBytes, OPTION_MODE_RUN_UNIT_THEN_ENVIRONMENT, 0);
  if (value.length < 0) return std::nullopt;
  if (value.length > kValueBytes) value.length = kValueBytes;
  return value;
}

// The number the value's leading decimal digits make; nothing without a
// leading digit.
std::optional<uint32_t> leading_number(std::string_view text) {
  uint32_t number = 0;
  size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
    number = number * 10 + static_cast<uint32_t>(text[digits] - '0');
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  return number;
}

uint8_t access_type_of(std::string_view text) {
  if (text == "OMIT") return VWA_ACCESS_OMIT;
  if (text == "BSAM") return VWA_ACCESS_BSAM;
  if (text == "LBSAM") return VWA_ACCESS_LBSAM;
  if (text == "LFS") return VWA_ACCESS_LFS;
  if (text == "NORMAL") return VWA_ACCESS_NORMAL;
  return VWA_ACCESS_OMIT;
}

// A block length option: taken below 65,490 when it has a digit; its flag
// says whether it was taken.
void read_block_length(PCB* pcb, const char* name, uint8_t flag, uint16_t& length, VWA* vwa) {
  auto value = read(pcb, name);
  if (!value) return;
  vwa->option_flags |= flag;
  auto number = leading_number(value->text());
  if (number && *number < 65490) {
    length = static_cast<uint16_t>(*number);
  } else {
    vwa->option_flags &= static_cast<uint8_t>(~flag);
  }
}

// A number kept only inside [low, high]; 0 otherwise.
uint16_t number_within(PCB* pcb, const char* name, uint32_t low, uint32_t high) {
  auto value = read(pcb, name);
  if (!value) return 0;
  auto number = leading_number(value->text());
  if (!number || *number < low || *number > high) return 0;
  return static_cast<uint16_t>(*number);
}

}  // namespace

void read_access_options(PCB* pcb, VWA* vwa) {
  if (auto value = read(pcb, "@ZEV_FILE_ACCESS_TYPE")) vwa->access_type = access_type_of(value->text());
  if (auto value = read(pcb, "@AllFileExclusive"); value && value->text() == "YES") {
    vwa->option_flags |= VWA_ALL_EXCLUSIVE;
  }
  read_block_length(pcb, "@SequentialBufferSize", VWA_SEQUENTIAL_SIZE, vwa->sequential_block, vwa);
  read_block_length(pcb, "@RelativeBufferSize", VWA_RELATIVE_SIZE, vwa->relative_block, vwa);
  vwa->indexed_block = number_within(pcb, "@IndexedBufferSize", 256, 65489);
  vwa->buffer_pool_kb = number_within(pcb, "@BufferPoolSize", 32, 576);
  if (auto value = read(pcb, "@ZEV_FILE_STATUS_04"); value && value->text() == "NO") {
    vwa->status_flags |= VWA_NO_STATUS_04;
  }
}

}  // namespace recdrivers
