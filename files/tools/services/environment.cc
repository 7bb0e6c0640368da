// The user's country (which chooses the Japanese forms of usage texts and
// shown characters) and the place of the file manager's exclusive lock
// range, which the utility's own whole-file locks use too.
#include <atomic>

#include "files/manager/filekeeper.h"
#include "files/tools/filetools.h"
#include "platform/os/codepages/user_locale.h"

namespace {

constexpr int32_t kJapan = 81;
constexpr int32_t kOtherCountry = 1;
std::atomic<int32_t> country_code{-1};

}  // namespace

int32_t GetCountryCode() {
  int32_t code = country_code.load();
  if (code == -1) {
    code = platform::os::user_language() == "ja" ? kJapan : kOtherCountry;
    country_code.store(code);
  }
  return code;
}

uint32_t FU0LOCAD() { return static_cast<uint32_t>(GetExclTableOffset()); }
