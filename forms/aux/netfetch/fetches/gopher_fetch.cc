// CQWInet::GetGOPHER: a Gopher item fetched and saved in a file the user
// chooses in a Save As dialog; the data area stays empty.
#include <algorithm>

#include "forms/aux/netfetch/fetcher/data_area.h"
#include "forms/aux/netfetch/netfetch.h"
#include "forms/aux/netfetch/transfer/transfer.h"
#include "forms/aux/netfetch/fetcher/wininet_errors.h"
#include "platform/os/codepages/code_page.h"
#include "platform/os/files/file.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"
#include "platform/ui/common_dialogs/save_as_dialog.h"

namespace netfetch {

namespace {

// Hide read-only, prompt before overwriting, the path must exist.
constexpr uint32_t kSaveAsFlags = 0x806;
constexpr char kAllFilesFilter[] = "すべてのファイル|*.*||";
constexpr uint32_t kWriteChunk = 32768;

uint32_t file_error() { return platform::os::windows_error_from_errno(static_cast<int>(platform::os::last_error())); }

// Writes the bytes to a new file; 0 or the error number.
uint32_t save_bytes(const std::string& path, const ByteBuffer& bytes) {
  using namespace platform::os;
  FileHandle file = file_open(path, kAccessWrite, kShareNone, Disposition::kCreateAlways);
  if (file == kInvalidFile) return file_error();
  uint32_t error = 0;
  for (size_t at = 0; at < bytes.size() && error == 0;) {
    auto count = static_cast<uint32_t>(std::min<size_t>(kWriteChunk, bytes.size() - at));
    uint32_t done = 0;
    if (!file_write(file, bytes.data() + at, count, &done) || done == 0) error = done == 0 ? kErrorDiskFull : file_error();
    at += done;
  }
  if (!file_close(file) && error == 0) error = file_error();
  return error;
}

}  // namespace

}  // namespace netfetch

using namespace netfetch;

// The flags choose only between a cached and a fresh copy, and nothing here
// keeps a cache.
int32_t CQWInet::GetGOPHER(const char* server, const char* locator, uint16_t port, [[maybe_unused]] int32_t flags,
                           const char* user, const char* password) {
  CVuxSendStatus notifier = DataArea::begin(*this);
  Transfer transfer;
  if (!transfer.ready()) return DataArea::fail(*this, platform::os::kErrorNotEnoughMemory);
  transfer.open_site("gopher", server, port, locator, m_dwAccessType, m_strProxyName, user, password);
  ReplyHeaders headers;
  BodySink body(false);
  CURLcode code = transfer.run(headers, {}, body);
  if (code != CURLE_OK) {
    return DataArea::fail(*this, body.out_of_memory() ? platform::os::kErrorNotEnoughMemory : wininet_error(code));
  }
  platform::ui::SaveAsRequest request;
  request.owner = m_hParent;
  ParseFtpFile(locator, request.initial_name);
  request.filter = platform::os::utf8_to_ansi(kAllFilesFilter).value_or(kAllFilesFilter);
  request.flags = kSaveAsFlags;
  std::optional<std::string> chosen = platform::ui::save_as_dialog(request);
  if (!chosen) return 0;
  uint32_t error = save_bytes(*chosen, body.buffer());
  return error == 0 ? 0 : DataArea::fail(*this, error);
}
