// Stand-in of the NSAPI server library: its function table forwards the
// network and server calls to the installed host, or fails while none is
// installed; parameter blocks are lists kept here.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "outside/nsapiserver/nsapi.h"

struct pb_entry {
  std::string name;
  std::string value;
  pb_entry* next;
};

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

char* find_value(const char* name, pblock* block) {
  if (block == nullptr) return nullptr;
  for (pb_entry* entry = block->first; entry; entry = entry->next) {
    if (entry->name == name) return entry->value.data();
  }
  return nullptr;
}

int header_of(const char* name, char** value, Session*, Request* request) {
  const NSAPI_HOST* host = installed.load();
  if (host && host->header_failure) return -1;
  *value = request ? find_value(name, request->headers) : nullptr;
  return 0;
}

char* dns_of(Session*) {
  const NSAPI_HOST* host = installed.load();
  return host ? const_cast<char*>(host->dns_name) : nullptr;
}

char* url_of(const char* prefix, const char* suffix, Session*, Request*) {
  const NSAPI_HOST* host = installed.load();
  std::string url = std::string(prefix) + (host && host->server_url ? host->server_url : "") + suffix;
  return strdup(url.c_str());
}

char* host_name() {
  const NSAPI_HOST* host = installed.load();
  return host ? const_cast<char*>(host->host_name) : nullptr;
}

int port() {
  const NSAPI_HOST* host = installed.load();
  return host ? host->port : 0;
}

int secure() {
  const NSAPI_HOST* host = installed.load();
  return host ? host->secure : 0;
}

}  // namespace

NSAPI_FUNCTION_TABLE __nsapi30_table = {&write_through_host, &read_through_host, &find_value, &header_of, &dns_of,
                                        &url_of,             &host_name,         &port,       &secure};

void nsapiserver_install_host(const NSAPI_HOST* host) { installed.store(host); }

pblock* pblock_create(int) { return new pblock{nullptr}; }

void pblock_nvinsert(const char* name, const char* value, pblock* block) {
  pb_entry** tail = &block->first;
  while (*tail) tail = &(*tail)->next;
  *tail = new pb_entry{name, value, nullptr};
}

void pblock_free(pblock* block) {
  if (block == nullptr) return;
  for (pb_entry* entry = block->first; entry;) {
    pb_entry* next = entry->next;
    delete entry;
    entry = next;
  }
  delete block;
}
