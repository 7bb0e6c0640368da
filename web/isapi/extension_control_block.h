// The ISAPI extension control block the web server hands to an extension
// for one request, with its callbacks (the server's interface; 32-bit
// fields as the server lays them out, pointers native). A callback that
// fails returns 0 and leaves the server's error number in the thread's
// last error (platform::os::last_error).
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
  uint32_t cbTotalBytes;          // declared size of the body; 0xFFFFFFFF: 4 GiB or more
  uint32_t cbAvailable;           // bytes of it already in lpbData
  uint8_t* lpbData;
  char* lpszContentType;
  // Copies the variable's value and a terminating zero into buffer; *size
  // in: the buffer's size, out: the bytes copied with the zero, or the size
  // needed when the buffer is too small (error 122).
  int32_t (*GetServerVariable)(void* connection, char* name, void* buffer, uint32_t* size);
  // Writes *bytes from buffer; the count written comes back in *bytes.
  int32_t (*WriteClient)(void* connection, void* buffer, uint32_t* bytes, uint32_t flags);
  // Reads up to *size bytes of the body still to come; *size out: the count
  // read (0 at the end).
  int32_t (*ReadClient)(void* connection, void* buffer, uint32_t* size);
  int32_t (*ServerSupportFunction)(void* connection, uint32_t request, void* buffer, uint32_t* size,
                                   uint32_t* data_type);
};

inline constexpr uint32_t kWriteSynchronous = 1;

// Server errors of GetServerVariable.
inline constexpr uint32_t kErrorInsufficientBuffer = 122;
inline constexpr uint32_t kErrorNoData = 232;
inline constexpr uint32_t kErrorMoreData = 234;
inline constexpr uint32_t kErrorInvalidIndex = 1413;

// ServerSupportFunction: maps the virtual path in buffer (zero-terminated)
// to its physical path, in place; *size: the buffer's size.
inline constexpr uint32_t kMapUrlToPath = 1001;
