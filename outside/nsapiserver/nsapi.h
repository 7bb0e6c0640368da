// The NSAPI server library as the web plug-in uses it: the server's function
// table __nsapi30_table and the records it passes to a server application
// function. The stand-in answers through a host that a test harness (or a
// real server's adapter) installs.
#pragma once

#include <cstdint>

struct pblock;
struct Request;

struct Session {
  pblock* client;  // the client's parameters (ip, dns)
  void* csd;       // the client's socket
};

// What the server passes to a server application function, in this order;
// the program puts its address into WBSUB_SERVER_CONTEXT.
struct NSAPI_FUNCTION_VALUES {
  pblock* parameters;
  Session* session;
  Request* request;
};

struct NSAPI_FUNCTION_TABLE {
  // Writes up to `size` bytes to the socket; the count written, or -1.
  int (*net_write)(void* socket, const char* buffer, int size);
  // Reads up to `size` bytes; the count read, 0 at the end, -1 on failure.
  int (*net_read)(void* socket, char* buffer, int size, int timeout);
};

extern "C" __attribute__((visibility("default"))) NSAPI_FUNCTION_TABLE __nsapi30_table;

// The host that answers the table's calls; null functions fail.
struct NSAPI_HOST {
  int (*net_write)(void* socket, const char* buffer, int size);
  int (*net_read)(void* socket, char* buffer, int size, int timeout);
};
extern "C" __attribute__((visibility("default"))) void nsapiserver_install_host(const NSAPI_HOST* host);
