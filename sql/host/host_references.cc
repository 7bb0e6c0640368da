/*
 * Walks a statement's reference list, picks the entries of the wanted direction and resolves their
 * descriptors into items, indicators and bindings. A cache keeps the bytes this result was derived
 * from and compares them on the next run, so an unchanged statement skips the work. Two small
 * accessors then read and write the indicators of single rows through the resolved references.
 */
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

// Entries follow a 4-byte count and are copied out, so they need no alignment. Both layouts end in
// one form; short entries have no indicator offset and get 0.
Reference reference_at(const uint8_t* list, uint32_t index, bool long_entries) {
  Reference reference{};
  if (long_entries) {
    SqlHostReference entry;
    std::memcpy(&entry, list + sizeof(int32_t) + index * sizeof entry, sizeof entry);
    // The offset's lowest bit is dropped: 5 becomes 4.
    reference = Reference{entry.flags, entry.variable, entry.indicator, entry.indicator_offset & ~1u};
  } else {
    SqlShortHostReference entry;
    std::memcpy(&entry, list + sizeof(int32_t) + index * sizeof entry, sizeof entry);
    reference = Reference{static_cast<uint8_t>(entry.flags), entry.variable, entry.indicator, 0};
  }
  return reference;
}

bool indicator_used(const Request& request, uint32_t indicator) {
  // In mode 0 indicator 1 counts as none, just like 0. Without a process the rule of the other
  // modes holds.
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
  // A negative count would turn into an enormous size here; the loop below simply does not run for
  // it.
  if (count > 0) references.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const Reference entry = reference_at(list, static_cast<uint32_t>(i), long_entries);
    const bool output = (entry.flags & kSqlReferenceOutput) != 0;
    // Entries of the other direction are passed over before their checks, so a bad descriptor
    // there is not reported.
    if (direction != Direction::kAll && output != (direction == Direction::kOutput)) continue;
    if (entry.variable == 0 || descriptors == nullptr) {
      report_own(request, kInvalidHostReference);
      return -1;
    }
    BoundReference bound;
    // Descriptor numbers start at 1, as 0 stands for none: number 3 is descriptors[2].
    const SqlHostVariable& variable = descriptors[entry.variable - 1];
    if (!host_binding(variable, request.unicode(), bound.binding)) {
      report_own(request, kUnsupportedHostType);
      return -1;
    }
    bound.item = static_cast<uint8_t*>(variable.address);
    if (indicator_used(request, entry.indicator)) {
      const SqlHostVariable& indicator = descriptors[entry.indicator - 1];
      // The offset applies once, to the first row; later rows follow at 2-byte steps.
      bound.indicator = static_cast<uint8_t*>(indicator.address) + entry.indicator_offset;
      bound.indicator_big_endian = indicator.type != kNativeIndicatorType;
    }
    references.push_back(bound);
  }
  return 0;
}

namespace {

// Hands `take` everything collect_references reads, piece by piece.
template <typename Take>
void reference_source(const Request& request, Take take) {
  const auto* list = static_cast<const uint8_t*>(request.block->host_references);
  const auto* descriptors = static_cast<const SqlHostVariable*>(request.block->host_descriptors);
  const bool long_entries = request.thread->format_level >= kSqlLongReferenceLevel;
  // Conditions outside the list that change the outcome. A missing process is given as mode 1,
  // which indicator_used treats alike. Whatever else collect_references comes to depend on must be
  // added to these pieces, or outdated references would be taken.
  const uint8_t flags[] = {static_cast<uint8_t>(long_entries), static_cast<uint8_t>(request.unicode()),
                           static_cast<uint8_t>(request.process != nullptr ? request.process->indicator_mode : 1),
                           static_cast<uint8_t>(descriptors != nullptr), static_cast<uint8_t>(list != nullptr)};
  take(flags, sizeof flags);
  if (list == nullptr) return;
  int32_t count;
  std::memcpy(&count, list, sizeof count);
  if (count <= 0) return;
  const size_t entry_size = long_entries ? sizeof(SqlHostReference) : sizeof(SqlShortHostReference);
  take(list, sizeof count + static_cast<size_t>(count) * entry_size);
  if (descriptors == nullptr) return;
  for (int32_t i = 0; i < count; ++i) {
    const Reference entry = reference_at(list, static_cast<uint32_t>(i), long_entries);
    // The whole descriptor is handed over, address included, so an item that has moved makes the
    // kept references unfit.
    if (entry.variable != 0) take(&descriptors[entry.variable - 1], sizeof(SqlHostVariable));
    if (indicator_used(request, entry.indicator)) take(&descriptors[entry.indicator - 1], sizeof(SqlHostVariable));
  }
}

bool same_source(const Request& request, const std::string& kept) {
  size_t at = 0;
  // An empty source means nothing is kept; a filled one has at least the flag bytes.
  bool same = !kept.empty();
  reference_source(request, [&](const void* bytes, size_t size) {
    // The size test comes before the comparison and keeps it inside the kept bytes. After a
    // mismatch the remaining pieces are only counted.
    same = same && at + size <= kept.size() && std::memcmp(kept.data() + at, bytes, size) == 0;
    at += size;
  });
  // The lengths must agree too, or a kept source that runs on past the last piece would match.
  return same && at == kept.size();
}

}  // namespace

int cached_references(const Request& request, Direction direction, ReferenceCache& cache) {
  if (same_source(request, cache.source)) return 1;
  // Cleared before collecting: after a failure the source stays empty, so the next call collects
  // again instead of taking a partial list. The direction is not part of the source, so one cache
  // must serve one direction.
  cache.source.clear();
  if (collect_references(request, direction, cache.references) < 0) return -1;
  reference_source(request, [&](const void* bytes, size_t size) {
    cache.source.append(static_cast<const char*>(bytes), size);
  });
  return 0;
}

int16_t read_indicator(const BoundReference& reference, uint64_t row) {
  const uint8_t* at = reference.indicator + row * 2;
  // The cast restores the sign: 0xFF, 0xFF is 65535 and becomes -1.
  if (reference.indicator_big_endian) return static_cast<int16_t>(at[0] << 8 | at[1]);
  int16_t value;
  std::memcpy(&value, at, 2);
  return value;
}

void write_indicator(const BoundReference& reference, uint64_t row, int16_t value) {
  uint8_t* at = reference.indicator + row * 2;
  if (reference.indicator_big_endian) {
    // The shift works on the unsigned bit pattern, so -2 is stored as 0xFF, 0xFE.
    at[0] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
    at[1] = static_cast<uint8_t>(value);
  } else {
    std::memcpy(at, &value, 2);
  }
}

}  // namespace embsql
