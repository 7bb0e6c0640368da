// The fetcher object: construction, copies, setters, the data area, the
// trace callback, the progress notifier and the module switches.
#include <climits>
#include <cstring>

#include "forms/aux/netfetch/fetcher/data_area.h"
#include "forms/aux/netfetch/fetcher/module_switches.h"
#include "forms/aux/netfetch/netfetch.h"
#include "platform/os/memory/large_block.h"
#include "platform/os/errors/windows_error.h"

namespace netfetch {

int32_t ctrl_mode = 0;
int16_t cache_switch = 1;

void DataArea::replace(CQWInet& inet, unsigned char* block, size_t length) {
  free_area(inet.m_pData);
  inet.m_pData = block;
  inet.m_nDataLength = block == nullptr ? 0 : length;
}

CVuxSendStatus DataArea::begin(CQWInet& inet) {
  inet.m_dwStatusCode = 0;
  inet.m_dwLastError = 0;
  inet.InitDataArea();
  return CVuxSendStatus(inet.m_hParent, 1);
}

int32_t DataArea::fail(CQWInet& inet, uint32_t error) {
  inet.m_dwLastError = error;
  return -2;
}

int32_t DataArea::finish(CQWInet& inet, BodySink& body) {
  if (body.total() > INT32_MAX) {
    body.buffer().clear();
    return fail(inet, platform::os::kErrorNotEnoughMemory);
  }
  auto count = static_cast<int32_t>(body.total());
  if (body.size_only()) return count;
  unsigned char* block = body.buffer().release();
  if (block == nullptr) return fail(inet, platform::os::kErrorNotEnoughMemory);
  replace(inet, block, static_cast<size_t>(count));
  return count;
}

namespace {

// The proxy name as the setters keep it: without one trailing "/".
std::string proxy_name(const char* proxy) {
  std::string name = proxy == nullptr ? "" : proxy;
  if (!name.empty() && name.back() == '/') name.pop_back();
  return name;
}

bool given(const char* text) { return text != nullptr && *text != '\0'; }

// The longest time-out whose milliseconds fit in 32 bits.
constexpr uint32_t kLongestTimeout = 71582;

}  // namespace

}  // namespace netfetch

using netfetch::DataArea;

CQWInet::CQWInet() : CQWInet(nullptr) {}

CQWInet::CQWInet(platform::ui::WindowHandle parent)
    : m_hParent(parent),
      m_pData(nullptr),
      m_dwAccessType(0),
      m_dwStatusCode(0),
      m_dwLastError(0),
      m_dwTimeout(0),
      m_hModule(nullptr),
      m_pfnTrace(nullptr),
      m_nDataLength(0) {}

CQWInet::CQWInet(const CQWInet& other) : CQWInet(nullptr) { *this = other; }

CQWInet& CQWInet::operator=(const CQWInet& other) {
  if (this == &other) return *this;
  m_hParent = other.m_hParent;
  m_strProxyName = other.m_strProxyName;
  m_strProxyBypass = other.m_strProxyBypass;
  m_dwAccessType = other.m_dwAccessType;
  m_dwStatusCode = other.m_dwStatusCode;
  m_dwLastError = other.m_dwLastError;
  m_dwTimeout = other.m_dwTimeout;
  m_hModule = other.m_hModule;
  m_pfnTrace = other.m_pfnTrace;
  // The copy owns a copy of the data area, so each object frees its own.
  unsigned char* copy = nullptr;
  if (other.m_pData != nullptr) {
    copy = static_cast<unsigned char*>(platform::os::large_block_allocate(other.m_nDataLength));
    if (copy == nullptr) m_dwLastError = platform::os::kErrorNotEnoughMemory;
    else std::memcpy(copy, other.m_pData, other.m_nDataLength);
  }
  DataArea::replace(*this, copy, other.m_nDataLength);
  return *this;
}

CQWInet::~CQWInet() {
  InitDataArea();
  if (m_hModule != nullptr) platform::os::free_library(m_hModule);
}

void CQWInet::SetParent(platform::ui::WindowHandle parent) { m_hParent = parent; }

void CQWInet::SetProxyname(const char* proxy) {
  if (netfetch::given(proxy)) {
    m_strProxyName = netfetch::proxy_name(proxy);
    m_dwAccessType = kAccessNamedProxy;
  } else {
    m_strProxyName.clear();
    m_dwAccessType = kAccessPreconfigured;
  }
}

void CQWInet::SetProxyname(const char* proxy, const char* bypass) {
  SetProxyname(proxy);
  if (netfetch::given(proxy)) m_strProxyBypass = netfetch::given(bypass) ? bypass : "";
}

void CQWInet::SetProxyname(uint32_t access, const char* proxy, const char* bypass) {
  if (access == 2) {
    m_strProxyName = netfetch::proxy_name(proxy);
    m_strProxyBypass = bypass == nullptr ? "" : bypass;
    m_dwAccessType = kAccessNamedProxy;
    return;
  }
  m_strProxyName.clear();
  m_strProxyBypass.clear();
  m_dwAccessType = access == 1 ? kAccessDirect : kAccessPreconfigured;
}

void CQWInet::SetTimeout(uint32_t minutes) {
  m_dwTimeout = minutes >= 1 && minutes <= netfetch::kLongestTimeout ? minutes : 0;
}

uint32_t CQWInet::GetStatusCode() { return m_dwStatusCode; }
uint32_t CQWInet::GetLastError() { return m_dwLastError; }
unsigned char* CQWInet::GetData() { return m_pData; }

void CQWInet::InitDataArea() { DataArea::replace(*this, nullptr, 0); }

void CQWInet::TraceLog(int16_t level, const char* source, const char* function, int32_t line, const char* text) {
  if (m_pfnTrace != nullptr) m_pfnTrace(level, source, function, line, text);
}

CVuxSendStatus::CVuxSendStatus(platform::ui::WindowHandle window, uint32_t id) : m_hWnd(window), m_nID(id) {
  SendStatus(1);
}

CVuxSendStatus::~CVuxSendStatus() { SendStatus(2); }

void CVuxSendStatus::SendStatus(int32_t value) {
  if (m_hWnd != nullptr) platform::ui::send_message(m_hWnd, QWM_STATUS, m_nID, value);
}

CVuxSendStatus& CVuxSendStatus::operator=(const CVuxSendStatus& other) {
  m_hWnd = other.m_hWnd;
  m_nID = other.m_nID;
  return *this;
}

extern "C" {

int32_t QWSetCtrlmode(int32_t mode) {
  netfetch::ctrl_mode = mode;
  return mode;
}

int16_t QWSetVuxCache(int16_t cache) {
  netfetch::cache_switch = cache;
  return cache;
}
}
