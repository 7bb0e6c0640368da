// The ISAPI extension control block the web server hands to an extension
// for one request, with its callbacks (the server's interface; 32-bit
// fields as the server lays them out, pointers native).
#pragma once

#include <cstdint>

struct EXTENSION_CONTROL_BLOCK {
  uint32_t cbSize;
  uint32_t dwVersion;
  void* ConnID;
  uint32_t dwHttpStatusCode;
  char lpszLogData[80];
  char* lpszMethod;
  char* lpszQueryString;
  char* lpszPathInfo;
  char* lpszPathTranslated;
  uint32_t cbTotalBytes;
  uint32_t cbAvailable;
  uint8_t* lpbData;
  char* lpszContentType;
  int32_t (*GetServerVariable)(void* connection, char* name, void* buffer, uint32_t* size);
  // Writes *bytes from buffer; the count written comes back in *bytes.
  int32_t (*WriteClient)(void* connection, void* buffer, uint32_t* bytes, uint32_t flags);
  int32_t (*ReadClient)(void* connection, void* buffer, uint32_t* size);
  int32_t (*ServerSupportFunction)(void* connection, uint32_t request, void* buffer, uint32_t* size,
                                   uint32_t* data_type);
};

inline constexpr uint32_t kWriteSynchronous = 1;
