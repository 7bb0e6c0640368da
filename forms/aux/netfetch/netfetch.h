// The URL access library: fetches one resource named by a URL (HTTP, HTTPS,
// FTP, Gopher or a local file) into memory, directly or through a CGI relay,
// and lets callers use URLs like files.
//
// Its user is an outside library that creates CQWInet objects itself and
// calls their members, so the classes and their members are exported as
// C++: the member names and parameter types are the library's contract. The
// object keeps the documented field order; pointers and handles are native,
// so its size is sizeof(CQWInet).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/os/libraries/dynamic_library.h"
#include "platform/ui/windows/window.h"

#define NETFETCH_EXPORT __attribute__((visibility("default")))

namespace netfetch {
struct DataArea;  // the library's access to an object's data area
}

// Trace callback: level (0 information, 1 error, 3 progress), source name
// ("QWInet"), function ("CQWInet::Session", "CQWInet::GetHTTPB"), source
// line of the trace point, text in the ANSI code page.
using QWTraceProc = void (*)(int16_t level, const char* source, const char* function, int32_t line, const char* text);

// Fetch flags; other bits are ignored.
inline constexpr int32_t QWF_RELOAD = 0x0001;    // fetch from the server, keep no cached copy
inline constexpr int32_t QWF_SIZEONLY = 0x0002;  // count the bytes, keep none
inline constexpr int32_t QWF_PASSIVE = 0x0100;   // FTP in passive mode
inline constexpr int32_t QWF_POST = 0x1000;      // HTTP POST with the parameter string as body
inline constexpr int32_t QWF_ENCODE = 0x2000;    // encode the parameter string before sending it
inline constexpr int32_t QWF_CLASSES = 0x4000;   // HTTP on the plain path (no retries, no traces)
inline constexpr int32_t QWF_SECURE = 0x8000;    // HTTPS; Session sets it from the scheme

// The progress notice sent to the owner window: first parameter the
// notifier's identifier, second 1 at construction, 2 at destruction, or the
// value given to SendStatus.
inline constexpr uint32_t QWM_STATUS = platform::ui::kUserMessage + 300;

// Access types of the proxy settings.
inline constexpr uint32_t kAccessPreconfigured = 0;  // the environment's proxies
inline constexpr uint32_t kAccessDirect = 1;         // no proxy
inline constexpr uint32_t kAccessNamedProxy = 3;     // the proxy named in the object

class NETFETCH_EXPORT CQWInet {
 public:
  CQWInet();  // constructs with no owner window
  CQWInet(platform::ui::WindowHandle parent);
  // A copy owns a copy of the data area.
  CQWInet(const CQWInet& other);
  CQWInet& operator=(const CQWInet& other);
  ~CQWInet();

  void SetParent(platform::ui::WindowHandle parent);
  void SetProxyname(const char* proxy);
  void SetProxyname(const char* proxy, const char* bypass);
  void SetProxyname(uint32_t access, const char* proxy, const char* bypass);
  void SetTimeout(uint32_t minutes);
  uint32_t GetStatusCode();
  uint32_t GetLastError();

  // Results: the byte count (0 or more), -1 an HTTP status of 400 or more
  // or a declined certificate or authentication (m_dwStatusCode), -2 a
  // failed transfer (m_dwLastError), -3 a URL that cannot be used.
  int32_t Session(const char* url, const char* cgi, int32_t flags, const char* user, const char* password,
                  unsigned char** data);
  int32_t GetHTTP(const char* server, const char* object, const char* param, int paramLength, uint16_t port,
                  int32_t flags, const char* user, const char* password);
  int32_t GetFTP(const char* server, const char* file, uint16_t port, int32_t flags, const char* user,
                 const char* password);
  int32_t GetGOPHER(const char* server, const char* locator, uint16_t port, int32_t flags, const char* user,
                    const char* password);
  int32_t GetFILE(const char* path, int32_t flags);
  unsigned char* GetData();
  void InitDataArea();

  platform::ui::WindowHandle m_hParent;
  unsigned char* m_pData;
  std::string m_strProxyName;
  std::string m_strProxyBypass;
  uint32_t m_dwAccessType;
  uint32_t m_dwStatusCode;
  uint32_t m_dwLastError;
  uint32_t m_dwTimeout;
  platform::os::LibraryHandle m_hModule;
  QWTraceProc m_pfnTrace;

 protected:
  void TraceLog(int16_t level, const char* source, const char* function, int32_t line, const char* text);

 private:
  friend struct netfetch::DataArea;
  int32_t GetHTTPA(const char* server, const char* object, const char* param, int paramLength, uint16_t port,
                   int32_t flags, const char* user, const char* password);
  int32_t GetHTTPB(const char* server, const char* object, const char* param, int paramLength, uint16_t port,
                   int32_t flags, const char* user, const char* password);
  void AddParam(std::string& out, const char* object, const char* param, int length);
  void ParseObject(const char* url, const char* server, std::string& object, std::string& param);
  void ParseFtpFile(const char* path, std::string& name);

  size_t m_nDataLength;  // bytes in the data area, so that a copy can copy it
};

class NETFETCH_EXPORT CVuxSendStatus {
 public:
  CVuxSendStatus(platform::ui::WindowHandle window, uint32_t id);
  ~CVuxSendStatus();
  void SendStatus(int32_t value);
  CVuxSendStatus& operator=(const CVuxSendStatus& other);

  platform::ui::WindowHandle m_hWnd;
  uint32_t m_nID;
};

// The record of URL parameters that VuxUrlCreateFile and VuxUrlSearchPath
// take (null means all defaults). Owned by the caller; the entries write
// only m_dwStatus.
struct VuxUrlParams {
  const char* m_pszUser;             // null counts as empty
  const char* m_pszPassword;         // null counts as empty
  platform::ui::WindowHandle m_hWnd; // owner window of the fetch
  uint8_t m_bPost;                   // bit 0: HTTP POST
  uint8_t m_bReload;                 // bit 0: bypass the cache
  uint8_t m_bReserved;
  uint8_t m_bAccess;                 // 1 direct, 2 named proxy, else preconfigured
  uint32_t m_dwStatus;               // written: the HTTP status of a failed fetch
  const char* m_pszCgiBase;          // base of the CGI relay; empty or null: no relay
  const char* m_pszProxy;
  const char* m_pszProxyBypass;
};

extern "C" {

// Process-wide switches: mode 1 is browser plug-in mode of the HTTP path;
// cache switch 0 makes every HTTP fetch bypass the cache.
NETFETCH_EXPORT int32_t QWSetCtrlmode(int32_t mode);
NETFETCH_EXPORT int16_t QWSetVuxCache(int16_t cache);

// URLs used like files; failures set the thread's last error
// (platform/os/errors/system_error.h).
NETFETCH_EXPORT void* VuxUrlCreateFile(const char* name, uint32_t desiredAccess, uint32_t shareMode,
                                       void* securityAttributes, uint32_t creationDisposition,
                                       uint32_t flagsAndAttributes, void* templateFile, VuxUrlParams* params);
NETFETCH_EXPORT int32_t VuxUrlReadFile(void* handle, void* buffer, uint32_t toRead, uint32_t* read);
NETFETCH_EXPORT int32_t VuxUrlCloseHandle(void* handle);
NETFETCH_EXPORT uint32_t VuxUrlSetFilePointer(void* handle, int32_t distance, int32_t* distanceHigh,
                                              uint32_t moveMethod);
NETFETCH_EXPORT uint32_t VuxUrlGetFileSize(void* handle);
NETFETCH_EXPORT uint32_t VuxUrlSearchPath(const char* name, uint32_t bufferLength, char* buffer, char** filePart,
                                          VuxUrlParams* params);
}
