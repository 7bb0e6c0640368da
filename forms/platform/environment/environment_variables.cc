// The process's environment under the API lock, so that one thread's
// change never tears another's read.
#include <cstdlib>
#include <cstring>
#include <string>

#include "forms/platform/api_locks.h"
#include "forms/platform/text_services.h"
#include "platform/os/processes/environment.h"

extern char** environ;

using namespace printplatform;

namespace {

constexpr size_t kValueBuffer = 1040;

// The forms print engine's report list, in its order.
constexpr const char* kZeldNames[] = {
    "ALLUSERSPROFILE", "LOGONSERVER", "PROCESSOR_ARCHITECTURE", "PROCESSOR_IDENTIFIER", "PROCESSOR_LEVEL",
    "PROCESSOR_REVISION", "USERPROFILE", "USERDNSDOMAIN", "USERDOMAIN", "USERNAME", "Path", "COMPUTERNAME", "OS",
    "TEMP", "TMP", "ProgramFiles", "windir", "VANTORDIR", "ZELDTMP", "ZELDDIR", "ZELDPTCHK", "ZELDLOG", "ZELDDLG",
    "ZELDTIME", "ZELDPRE", "ZELDLWFILLER", "ZELDPREZOOM", "ZEV_JOBDATE", "ZELDPDFQRTOPDF417", "ZELDPREVSUP",
    "ZELDJISGLYPH", "ZELDLOGROOT", "ZELDLOGNUMP", "ZELDLOGSIZEP", "ZELDLOGDELNUMP", "ZELDLWOLDPOS",
    "ZELDCORRECTPOSMODE", "ZELDSTREAMOUTCHK", ""};
constexpr int32_t kZeldCount = 38;
static_assert(sizeof kZeldNames / sizeof kZeldNames[0] == kZeldCount + 1);

}  // namespace

// A value that would not fit the 1,040-byte buffer with its terminator
// gives -1 and an empty buffer, as an unset one does.
PRINTPLATFORM_API int32_t ExZqEnvGetEnv(const char* name, char* value) {
  if (value == nullptr) return -1;
  value[0] = '\0';
  if (name == nullptr || name[0] == '\0') return -1;
  ApiLockGuard hold;
  const char* found = std::getenv(name);
  // A run-time setting may be set under its shell spelling ("ZEV_JOBDATE").
  if (std::string shell(platform::os::shell_spelling(name)); found == nullptr && !shell.empty()) {
    found = std::getenv(shell.c_str());
  }
  if (found == nullptr || found[0] == '\0') return -1;
  const size_t length = std::strlen(found);
  if (length >= kValueBuffer) return -1;
  std::memcpy(value, found, length + 1);
  return 0;
}

PRINTPLATFORM_API int32_t ExZqEnvSetEnv(const char* name, const char* value) {
  if (name == nullptr || name[0] == '\0') return 0;
  ApiLockGuard hold;
  const int result = value == nullptr ? unsetenv(name) : setenv(name, value, 1);
  return result == 0 ? 0 : -1;
}

// The environment as one block: "NAME=value" texts one after another, each
// terminated, and an empty text at the end.
PRINTPLATFORM_API char* ExZqEnvGetStr() {
  ApiLockGuard hold;
  std::string block;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    block.append(*entry);
    block.push_back('\0');
  }
  block.push_back('\0');
  auto* copy = static_cast<char*>(std::malloc(block.size()));
  if (copy != nullptr) std::memcpy(copy, block.data(), block.size());
  return copy;
}

PRINTPLATFORM_API int32_t ExZqEnvFreeStr(char* block) {
  if (block == nullptr) return 0;
  ApiLockGuard hold;
  std::free(block);
  return 1;
}

PRINTPLATFORM_API int32_t ExZqEnvGetZeldEnv(char* text, int32_t* index) {
  if (text == nullptr || index == nullptr || *index < 0 || *index >= kZeldCount) return -1;
  char value[kValueBuffer];
  for (; kZeldNames[*index][0] != '\0'; ++*index) {
    if (ExZqEnvGetEnv(kZeldNames[*index], value) == 0) {
      return std::sprintf(text, "%s=%s\n", kZeldNames[*index], value);
    }
  }
  return -1;
}
