// What the library's fetchers do to a CQWInet beyond its public members:
// its data area with the length kept beside it, the start and the end of a
// fetch, and its trace.
#pragma once

#include <cstdint>

#include <curl/curl.h>

#include "forms/aux/netfetch/transfer/byte_buffer.h"
#include "forms/aux/netfetch/netfetch.h"

namespace netfetch {

inline constexpr char kTraceSource[] = "QWInet";

struct DataArea {
  // Frees the data area and makes `block` (of `length` bytes, a large block
  // of platform/os/memory/large_block.h) the new one.
  static void replace(CQWInet& inet, unsigned char* block, size_t length);
  static size_t length(const CQWInet& inet) { return inet.m_nDataLength; }
  // Hands the data area (a large block) to the caller; the object has none
  // afterwards.
  static unsigned char* take(CQWInet& inet, size_t& length) {
    unsigned char* block = inet.m_pData;
    length = inet.m_nDataLength;
    inet.m_pData = nullptr;
    inet.m_nDataLength = 0;
    return block;
  }

  // The start of every fetch: status and error cleared, the previous data
  // area freed, and the owner window told that a fetch begins (until the
  // returned notifier ends).
  static CVuxSendStatus begin(CQWInet& inet);

  // The end of a read loop that succeeded: the bytes become the data area
  // (a block of zero bytes for an empty body) and the result is their
  // count; with QWF_SIZEONLY the data area stays empty and the result is
  // the count. -2 with error 8 when memory runs out or the count does not
  // fit the result.
  static int32_t finish(CQWInet& inet, BodySink& body);
  // -2 with `error` in m_dwLastError.
  static int32_t fail(CQWInet& inet, uint32_t error);

  static void trace(CQWInet& inet, int16_t level, const char* function, int32_t line, const char* text) {
    inet.TraceLog(level, kTraceSource, function, line, text);
  }

  // Members the entries of other files call.
  static int32_t http_plain(CQWInet& inet, const char* server, const char* object, const char* param,
                            int paramLength, uint16_t port, int32_t flags, const char* user, const char* password) {
    return inet.GetHTTPA(server, object, param, paramLength, port, flags, user, password);
  }
  static int32_t http_raw(CQWInet& inet, const char* server, const char* object, const char* param, int paramLength,
                          uint16_t port, int32_t flags, const char* user, const char* password) {
    return inet.GetHTTPB(server, object, param, paramLength, port, flags, user, password);
  }
};

}  // namespace netfetch

namespace netfetch {

// The end of a transfer's read loop: -2 with the transfer's error (8 when
// memory ran out), else the bytes become the data area (DataArea::finish).
int32_t conclude_transfer(CQWInet& inet, CURLcode code, BodySink& body);

}  // namespace netfetch
