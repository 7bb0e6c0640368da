// The fetches without retries or traces: HTTP on the plain path, FTP and
// local files, each running the common course of a fetch.
#include <algorithm>

#include "forms/aux/netfetch/fetcher/data_area.h"
#include "forms/aux/netfetch/fetches/http_request.h"
#include "forms/aux/netfetch/netfetch.h"
#include "forms/aux/netfetch/transfer/transfer.h"
#include "forms/aux/netfetch/fetcher/wininet_errors.h"
#include "platform/os/files/file.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"

namespace netfetch {

// Common end of GetHTTPA and GetFTP. The sink is asked about memory before the code is mapped,
// because a refused write would otherwise be reported as a cancelled operation (12017).
int32_t conclude_transfer(CQWInet& inet, CURLcode code, BodySink& body) {
  if (code != CURLE_OK) {
    uint32_t error = body.out_of_memory() ? platform::os::kErrorNotEnoughMemory : wininet_error(code);
    // Bytes received before the failure are dropped, so no partial body is left in the sink.
    body.buffer().clear();
    return DataArea::fail(inet, error);
  }
  return DataArea::finish(inet, body);
}

namespace {

// Bytes read from a local file at a time.
constexpr uint32_t kFileChunk = 32768;

// Reads the last system error, so it must be called before another system call can replace it.
uint32_t system_error() { return platform::os::windows_error_from_errno(static_cast<int>(platform::os::last_error())); }

}  // namespace

}  // namespace netfetch

using namespace netfetch;

int32_t CQWInet::GetHTTPA(const char* server, const char* object, const char* param, int paramLength, uint16_t port,
                          int32_t flags, const char* user, const char* password) {
  CVuxSendStatus notifier = DataArea::begin(*this);
  Transfer transfer;
  if (!transfer.ready()) return DataArea::fail(*this, platform::os::kErrorNotEnoughMemory);
  // The temporary request ends with this statement; its body lives on because COPYPOSTFIELDS makes
  // libcurl copy it.
  prepare_http_transfer(transfer, http_request(object, param, paramLength, flags), server, port, flags, user,
                        password, (flags & QWF_RELOAD) != 0);
  // The bypass list is not used on this path.
  transfer.set_proxy(m_dwAccessType, m_strProxyName, "");
  transfer.add_header("Accept:*/*");
  ReplyHeaders headers;
  BodySink body((flags & QWF_SIZEONLY) != 0);
  CURLcode code = transfer.run(headers, [](const ReplyHeaders& reply) { return reply.status() < 400; }, body);
  // Checked before the transfer code, since the callback turns such replies down. A 404 thus ends
  // with -1 and m_dwStatusCode 404 instead of a mapped libcurl error.
  if (headers.complete() && headers.status() >= 400) {
    m_dwStatusCode = headers.status();
    return -1;
  }
  return conclude_transfer(*this, code, body);
}

int32_t CQWInet::GetFTP(const char* server, const char* file, uint16_t port, int32_t flags, const char* user,
                        const char* password) {
  CVuxSendStatus notifier = DataArea::begin(*this);
  Transfer transfer;
  if (!transfer.ready()) return DataArea::fail(*this, platform::os::kErrorNotEnoughMemory);
  transfer.open_site("ftp", server, port, file, m_dwAccessType, m_strProxyName, user, password);
  // Active mode: the server connects back to the address of the control
  // connection.
  if (!(flags & QWF_PASSIVE)) curl_easy_setopt(transfer.handle(), CURLOPT_FTPPORT, "-");
  ReplyHeaders headers;
  BodySink body((flags & QWF_SIZEONLY) != 0);
  return conclude_transfer(*this, transfer.run(headers, {}, body), body);
}

// Once the file is open, every outcome goes through `result` to the single close at the end.
int32_t CQWInet::GetFILE(const char* path, int32_t flags) {
  CVuxSendStatus notifier = DataArea::begin(*this);
  using namespace platform::os;
  FileHandle file = file_open(path == nullptr ? "" : path, kAccessRead, kShareReadWrite, Disposition::kOpenExisting);
  if (file == kInvalidFile) return DataArea::fail(*this, system_error());
  BodySink body((flags & QWF_SIZEONLY) != 0);
  int32_t result;
  std::optional<FileStatus> status = file_status(file);
  if (!status) {
    result = DataArea::fail(*this, system_error());
  } else if (flags & QWF_SIZEONLY) {
    // The size is returned as a signed 32-bit number: 2147483647 still fits, one byte more is
    // reported as a memory error.
    result = status->size > INT32_MAX ? DataArea::fail(*this, kErrorNotEnoughMemory)
                                      : static_cast<int32_t>(status->size);
  } else {
    body.expect(0);
    // The size is only a capped hint for the reservation. The loop reads to the end of the file,
    // so one that grows meanwhile is still read whole.
    body.buffer().reserve(static_cast<size_t>(std::min<uint64_t>(status->size, kLargestReserveAhead)));
    unsigned char chunk[kFileChunk];
    uint32_t done = 0;
    bool read = true;
    // The end of the file is a successful read of 0 bytes. `read` is false only when reading
    // failed; a sink that refuses a chunk leaves it true, and the memory check below then decides.
    while ((read = file_read(file, chunk, kFileChunk, &done)) && done > 0) {
      if (!body.take(chunk, done)) break;
    }
    if (!read) result = DataArea::fail(*this, system_error());
    else if (body.out_of_memory()) result = DataArea::fail(*this, kErrorNotEnoughMemory);
    else result = DataArea::finish(*this, body);
  }
  // Closed only after system_error() has been read, so that closing cannot change the reported
  // error.
  file_close(file);
  return result;
}
