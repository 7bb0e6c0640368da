// The NSAPI server library as the web plug-in uses it: the server's function
// table __nsapi30_table and the records it passes to a server application
// function. The stand-in keeps parameter blocks itself and answers the
// network and server calls through a host that a test harness (or a real
// server's adapter) installs.
#pragma once

#include <cstdint>

// A parameter block: name-value pairs, names compared exactly.
struct pb_entry;
struct pblock {
  pb_entry* first;
};

// Bytes the server has read from the client and not yet handed on.
struct netbuf {
  char* inbuf;
  int pos;
  int cursize;
};

struct Session {
  pblock* client;  // the client's parameters (ip, dns)
  void* csd;       // the client's socket
  netbuf* inbuf;   // the body bytes the server already read (may be null)
};

struct Request {
  pblock* vars;     // request variables: path, path-info, path-translated, auth-user, auth-type ...
  pblock* reqpb;    // request line: method, uri, protocol, query
  pblock* headers;  // request headers, names in lower case
  pblock* srvhdrs;  // response headers the server set (content-type of the type lookup)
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
  // Reads up to `size` bytes waiting at most `timeout` seconds; the count
  // read, 0 at the end, -1 on failure or time out.
  int (*net_read)(void* socket, char* buffer, int size, int timeout);
  // The value of `name` in the block, or null.
  char* (*pblock_findval)(const char* name, pblock* block);
  // The request header `name` (lower case) into *value (null when absent):
  // 0 (REQ_PROCEED), or -1 when the server fails.
  int (*request_header)(const char* name, char** value, Session* session, Request* request);
  // The client's host name, or null.
  char* (*session_dns)(Session* session);
  // The server's own URL of the request (scheme, host and port) with
  // `prefix` and `suffix`; freed by the caller with free().
  char* (*http_uri2url_dynamic)(const char* prefix, const char* suffix, Session* session, Request* request);
  // The server's host name.
  char* (*util_hostname)();
  // The configured port, and whether the server listens securely.
  int (*server_port)();
  int (*security_active)();
};

extern "C" __attribute__((visibility("default"))) NSAPI_FUNCTION_TABLE __nsapi30_table;

// The host that answers the table's network and server calls; null
// functions fail (or answer nothing).
struct NSAPI_HOST {
  int (*net_write)(void* socket, const char* buffer, int size);
  int (*net_read)(void* socket, char* buffer, int size, int timeout);
  const char* host_name;
  const char* dns_name;      // of the client; null: none
  const char* server_url;    // "http://host:port"
  int port;
  int secure;
  int header_failure;        // request_header fails when set
};
extern "C" __attribute__((visibility("default"))) void nsapiserver_install_host(const NSAPI_HOST* host);

// Parameter blocks of the stand-in (the server library's own calls).
extern "C" __attribute__((visibility("default"))) pblock* pblock_create(int size);
extern "C" __attribute__((visibility("default"))) void pblock_nvinsert(const char* name, const char* value,
                                                                        pblock* block);
extern "C" __attribute__((visibility("default"))) void pblock_free(pblock* block);
