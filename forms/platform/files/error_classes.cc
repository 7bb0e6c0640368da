// The class of a Windows error number that callers map to their own
// status codes: 1 disk full, 2 memory or resources, 3 file, path, sharing,
// access or device, 4 anything else.
#include <algorithm>
#include <iterator>

#include "forms/platform/files/file_services.h"

namespace {

constexpr uint32_t kDiskFull[] = {39, 112};
constexpr uint32_t kResources[] = {8, 14, 84, 147, 1130};
constexpr uint32_t kFileErrors[] = {2,   3,   5,   12,  15,  19,  21,  26,  29,   30,   32,   33,   53,  55,
                                    64,  65,  66,  67,  80,  82,  85,  106, 108,  110,  111,  123,  161, 183,
                                    206, 208, 267, 994, 1126, 1127, 1128, 1395, 1807, 1808, 1809};

template <size_t N>
bool listed(const uint32_t (&numbers)[N], uint32_t error) {
  return std::find(std::begin(numbers), std::end(numbers), error) != std::end(numbers);
}

}  // namespace

PRINTPLATFORM_API int32_t ExZqFilErrorChk(uint32_t error) {
  if (listed(kDiskFull, error)) return 1;
  if (listed(kResources, error)) return 2;
  if (listed(kFileErrors, error)) return 3;
  return 4;
}
