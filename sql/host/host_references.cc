#include "sql/host/host_references.h"

#include <cstring>

#include "sql/diagnostics/own_codes.h"
#include "sql/diagnostics/report.h"

namespace embsql {
namespace {

constexpr uint8_t kNativeIndicatorType = 35;
// Indicator mode 0 ("OLD_OPERATION") ignores an indicator that is the first
// descriptor.
constexpr int32_t kOldIndicatorMode = 0;

struct Reference {
  uint8_t flags;
  uint32_t variable;
  uint32_t indicator;
  uint32_t indicator_offset;
};

Reference reference_at(const uint8_t* list, uint32_t index, bool long_entries) {
  Reference reference{};
  if (long_entries) {
    SqlHostReference entry;
    std::memcpy(&entry, list + sizeof(int32_t) + index * sizeof entry, sizeof entry);
    reference = Reference{entry.flags, entry.variable, entry.indicator, entry.indicator_offset & ~1u};
  } else {
    SqlShortHostReference entry;
    std::memcpy(&entry, list + sizeof(int32_t) + index * sizeof entry, sizeof entry);
    reference = Reference{static_cast<uint8_t>(entry.flags), entry.variable, entry.indicator, 0};
  }
  return reference;
}

bool indicator_used(const Request& request, uint32_t indicator) {
  if (request.process != nullptr && request.process->indicator_mode == kOldIndicatorMode) return indicator > 1;
  return indicator != 0;
}

}  // namespace

int collect_references(const Request& request, Direction direction, std::vector<BoundReference>& references) {
  references.clear();
  const auto* list = static_cast<const uint8_t*>(request.block->host_references);
  const auto* descriptors = static_cast<const SqlHostVariable*>(request.block->host_descriptors);
  if (list == nullptr) return 0;
  int32_t count;
  std::memcpy(&count, list, sizeof count);
  const bool long_entries = request.thread->format_level >= kSqlLongReferenceLevel;
  for (int32_t i = 0; i < count; ++i) {
    const Reference entry = reference_at(list, static_cast<uint32_t>(i), long_entries);
    const bool output = (entry.flags & kSqlReferenceOutput) != 0;
    if (direction != Direction::kAll && output != (direction == Direction::kOutput)) continue;
    if (entry.variable == 0 || descriptors == nullptr) {
      report_own(request, kInvalidHostReference);
      return -1;
    }
    BoundReference bound;
    const SqlHostVariable& variable = descriptors[entry.variable - 1];
    if (!host_binding(variable, request.unicode(), bound.binding)) {
      report_own(request, kUnsupportedHostType);
      return -1;
    }
    bound.item = static_cast<uint8_t*>(variable.address);
    if (indicator_used(request, entry.indicator)) {
      const SqlHostVariable& indicator = descriptors[entry.indicator - 1];
      bound.indicator = static_cast<uint8_t*>(indicator.address) + entry.indicator_offset;
      bound.indicator_big_endian = indicator.type != kNativeIndicatorType;
    }
    references.push_back(bound);
  }
  return 0;
}

int16_t read_indicator(const BoundReference& reference, uint64_t row) {
  const uint8_t* at = reference.indicator + row * 2;
  if (reference.indicator_big_endian) return static_cast<int16_t>(at[0] << 8 | at[1]);
  int16_t value;
  std::memcpy(&value, at, 2);
  return value;
}

void write_indicator(const BoundReference& reference, uint64_t row, int16_t value) {
  uint8_t* at = reference.indicator + row * 2;
  if (reference.indicator_big_endian) {
    at[0] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
    at[1] = static_cast<uint8_t>(value);
  } else {
    std::memcpy(at, &value, 2);
  }
}

}  // namespace embsql
