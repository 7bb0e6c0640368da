// The network database client's seven entries, as the network database
// bridge calls them. Each call is recorded as "NAME(details);" in the text
// NetdbclientCalls gives. NETDBCLIENT_FAIL=NAME:SS makes entry NAME fail:
// it writes the status SS ("98", "99" or another) into the status area it
// works with, with an error code and a reason for "99", and answers -1
// (KXPBRDY answers the handle 0). The status area of the entries after
// READY is the one READY was given, found by the handle.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

std::string calls;
std::map<intptr_t, char*> status_areas;
intptr_t last_handle = 0;

void record(const char* name, const std::string& details) { calls += std::string(name) + "(" + details + ");"; }

// The status the script gives `name`, or nothing.
std::string scripted_status(const char* name) {
  const char* fail = std::getenv("NETDBCLIENT_FAIL");
  std::string prefix = std::string(name) + ":";
  if (fail == nullptr || std::strncmp(fail, prefix.c_str(), prefix.size()) != 0) return {};
  return std::string(fail + prefix.size());
}

// -1 (and the status written) when the script makes `name` fail, else 0.
int32_t outcome(const char* name, char* status_area) {
  std::string status = scripted_status(name);
  if (status.empty()) return 0;
  if (status_area != nullptr) {
    std::memcpy(status_area + 4, status.data(), 2);
    if (status == "99") {
      std::memset(status_area + 8, ' ', 15);
      std::memcpy(status_area + 8, "ERR-", 4);
      std::memcpy(status_area + 12, name, std::strlen(name));
      std::memset(status_area + 24, ' ', 512);
      std::memcpy(status_area + 24, "SCRIPTED", 8);
    }
  }
  return -1;
}

std::string text(const void* area) { return std::string(static_cast<const char*>(area), 2); }

}  // namespace

#define NETDB_API extern "C" __attribute__((visibility("default")))

NETDB_API int32_t KXPBINIT(char* status_area) {
  record("KXPBINIT", "");
  return outcome("KXPBINIT", status_area);
}

NETDB_API intptr_t KXPBRDY(char* communication_area, char* status_area, void* const* words) {
  record("KXPBRDY", std::to_string(words[2] != nullptr) + std::to_string(words[3] != nullptr));
  if (outcome("KXPBRDY", status_area) != 0) return 0;
  intptr_t handle = ++last_handle;
  status_areas[handle] = status_area;
  (void)communication_area;
  return handle;
}

NETDB_API int32_t KXPBMCR(intptr_t handle, char* communication_area, char* status_area) {
  record("KXPBMCR", std::to_string(handle) + ":" + std::to_string(communication_area[37]));
  return outcome("KXPBMCR", status_area);
}

NETDB_API int32_t KXPBFIN(intptr_t handle, char* communication_area, char* status_area) {
  record("KXPBFIN", std::to_string(handle) + ":" + std::to_string(communication_area[37]));
  status_areas.erase(handle);
  return outcome("KXPBFIN", status_area);
}

NETDB_API int32_t KXPBLOAD(intptr_t handle, const char* argument) {
  record("KXPBLOAD", std::to_string(handle) + ":" + text(argument));
  return outcome("KXPBLOAD", status_areas[handle]);
}

NETDB_API int32_t KXPBTRCN(intptr_t handle, const char* argument) {
  record("KXPBTRCN", std::to_string(handle) + ":" + text(argument));
  return outcome("KXPBTRCN", status_areas[handle]);
}

NETDB_API int32_t KXPBSLIT(intptr_t handle, const char* first, const char* second, const char* third,
                           const char* fourth) {
  record("KXPBSLIT", std::to_string(handle) + ":" + text(first) + text(second) + text(third) + text(fourth));
  return outcome("KXPBSLIT", status_areas[handle]);
}

NETDB_API const char* NetdbclientCalls() { return calls.c_str(); }
NETDB_API void NetdbclientClearCalls() { calls.clear(); }
