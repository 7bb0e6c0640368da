// Stand-in of the NSAPI server library: its function table forwards every
// call to the installed host, or fails while none is installed.
#include <atomic>

#include "outside/nsapiserver/nsapi.h"

namespace {

std::atomic<const NSAPI_HOST*> installed{nullptr};

int write_through_host(void* socket, const char* buffer, int size) {
  const NSAPI_HOST* host = installed.load();
  return host && host->net_write ? host->net_write(socket, buffer, size) : -1;
}

int read_through_host(void* socket, char* buffer, int size, int timeout) {
  const NSAPI_HOST* host = installed.load();
  return host && host->net_read ? host->net_read(socket, buffer, size, timeout) : -1;
}

}  // namespace

NSAPI_FUNCTION_TABLE __nsapi30_table = {&write_through_host, &read_through_host};

void nsapiserver_install_host(const NSAPI_HOST* host) { installed.store(host); }
