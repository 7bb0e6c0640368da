// The library session of the XML device: started at the first read, write
// or information request (on the request's file, or on the memory area
// XMEM gave), repositioned on a memory area given while it is open, its
// records read and written, its information handed back and the session
// closed. Every library call but the version query holds API lock 0, so
// that print sessions of one process never run the library at once.
#include <cstring>

#include "forms/engine/result/log_glue.h"
#include "forms/engine/xml/xml_device.h"
#include "forms/platform/files/file_services.h"

namespace formengine {
namespace {

constexpr const char* kSource = "Zqxmlctl";
constexpr uint32_t kNoInput = result_code("CC", 16304);
constexpr uint32_t kPathBuffer = 1040;

// API lock 0 of the print platform, held for one library call.
class EngineLock {
 public:
  EngineLock() { ExZqModLockThread(0); }
  ~EngineLock() { ExZqModUnlockThread(0); }
  EngineLock(const EngineLock&) = delete;
  EngineLock& operator=(const EngineLock&) = delete;
};

// The name buffer keeps the bare file name: no folder, no extension.
void bare_name(Devxml* dev) {
  dev->name_buffer[kXmlNameBuffer - 1] = '\0';
  if (dev->name_buffer[0] == '\0') return;
  char name[kPathBuffer] = {};
  ExZqFilSplitPath(dev->name_buffer, nullptr, name, nullptr, 1);
  const size_t length = strnlen(name, kXmlNameBuffer - 1);
  std::memcpy(dev->name_buffer, name, length);
  dev->name_buffer[length] = '\0';
}

// The fields of the request block each call sets again.
void prepare(Ditbl* ditbl, Devxml* dev) {
  const XmlParameters& x = ditbl->xml;
  dev->request.record_length = static_cast<int32_t>(x.data_length);
  dev->request.key = reinterpret_cast<const uint8_t*>(x.record_name);
  dev->request.name_size = kXmlNameBuffer;
  dev->request.info_size = kXmlInfoBuffer;
}

void* record_area(Ditbl* ditbl) { return const_cast<void*>(ditbl->xml.data); }

bool named(const char* name) { return name != nullptr && *name != '\0'; }

// Opens the library session on the request's file, or with `memory` on
// the memory area alone.
int32_t start(ZqErrCtx* ctx, Ditbl* ditbl, Devxml* dev, bool memory = false) {
  XmlParameters& x = ditbl->xml;
  XmlOpenBlock& o = dev->open_block;
  if (memory) o.file_name = nullptr;
  else if (x.file_given != 0) o.file_name = x.file_name;
  if (dev->request.memory == nullptr && !named(o.file_name)) {
    set_error(ctx, kNoInput, "zqxml_start");
    ZqLogEnt_CallTrace(ctx->log, kSource, __LINE__, "zqxml_start", ctx, nullptr, 0);
    return -1;
  }
  o.options[10] = x.open_option;
  dev->request.record_length = static_cast<int32_t>(x.data_length);
  {
    EngineLock hold;
    dev->library_session = dev->open_entry(&o, &dev->request);
  }
  if (dev->library_session == 0) return zqxml_SetError(ctx, dev, "zqxml_start", __LINE__);
  bare_name(dev);
  x.file_fixed = 1;
  return 0;
}

// A memory area given while the session is open: the library reads from
// it again.
int32_t reposition(ZqErrCtx* ctx, Ditbl* ditbl, Devxml* dev) {
  prepare(ditbl, dev);
  dev->request.reposition = 1;
  int32_t result = 0;
  {
    EngineLock hold;
    result = dev->read_entry(dev->library_session, &dev->request, record_area(ditbl));
  }
  dev->request.reposition = 0;
  if (result != 1) return zqxml_SetError(ctx, dev, "zqxml_start2", __LINE__);
  bare_name(dev);
  return 0;
}

int32_t set_memory(ZqErrCtx* ctx, Ditbl* ditbl, Devxml* dev) {
  XmlParameters& x = ditbl->xml;
  dev->request.memory_size = static_cast<int32_t>(x.memory_length);
  dev->request.memory = x.memory;
  x.memory_pending = 0;
  if (dev->library_session != 0) return reposition(ctx, ditbl, dev);
  return start(ctx, ditbl, dev, true);
}

// Step one of every request: the mode, then the pending memory area or,
// without a session, its start.
int32_t ready(ZqErrCtx* ctx, Ditbl* ditbl, Devxml* dev, uint8_t mode) {
  dev->open_block.mode = mode;
  if (ditbl->xml.memory_pending == 1) return set_memory(ctx, ditbl, dev);
  if (dev->library_session == 0) return start(ctx, ditbl, dev);
  return 0;
}

int32_t transfer(ZqErrCtx* ctx, Ditbl* ditbl, Devxml* dev, uint8_t mode) {
  const char* routine = mode == kXmlRead ? "zqxml_read" : "zqxml_write";
  if (dev == nullptr) return 0;
  if (ready(ctx, ditbl, dev, mode) != 0) {
    ZqLogEnt_CallTrace(ctx->log, kSource, __LINE__, routine, ctx, nullptr, 0);
    return -1;
  }
  prepare(ditbl, dev);
  int32_t result = 0;
  {
    EngineLock hold;
    ZelpXmlDataEntry entry = mode == kXmlRead ? dev->read_entry : dev->write_entry;
    result = entry(dev->library_session, &dev->request, record_area(ditbl));
  }
  if (result != 1) return zqxml_SetError(ctx, dev, routine, __LINE__);
  bare_name(dev);
  return 0;
}

// Copies a text buffer into an out area of `size` bytes, zero filled.
void copy_out(uint8_t* area, const char* text, size_t size) {
  if (area == nullptr) return;
  std::memset(area, 0, size);
  std::memcpy(area, text, strnlen(text, size));
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqxml_read(ZqErrCtx* ctx, Ditbl* ditbl, Devxml* dev) {
  return transfer(ctx, ditbl, dev, kXmlRead);
}

extern "C" int32_t zqxml_write(ZqErrCtx* ctx, Ditbl* ditbl, Devxml* dev) {
  return transfer(ctx, ditbl, dev, kXmlWrite);
}

extern "C" int32_t zqxml_getinf(ZqErrCtx* ctx, Ditbl* ditbl, Devxml* dev) {
  if (dev == nullptr) return 0;
  if (ready(ctx, ditbl, dev, kXmlRead) != 0) {
    ZqLogEnt_CallTrace(ctx->log, kSource, __LINE__, "zqxml_getinf", ctx, nullptr, 0);
    return -1;
  }
  XmlParameters& x = ditbl->xml;
  copy_out(x.info_name, dev->name_buffer, kXmlNameBuffer);
  copy_out(x.info_text, dev->info_buffer, kXmlInfoBuffer);
  if (x.info_value != nullptr) std::memcpy(x.info_value, &dev->request.info_value, sizeof(int32_t));
  return 0;
}

extern "C" int32_t zqxml_close(ZqErrCtx* ctx, Ditbl* ditbl, Devxml* dev) {
  if (dev == nullptr) return 0;
  int32_t result = 0;
  if (dev->library_session != 0) {
    std::memset(&dev->request, 0, sizeof dev->request);
    int32_t closed = 0;
    {
      EngineLock hold;
      closed = dev->close_entry(dev->library_session, &dev->request);
    }
    dev->library_session = 0;
    if (closed != 1) result = zqxml_SetError(ctx, dev, "zqxml_EndXml", __LINE__);
  }
  if (dev->library != nullptr) ExZqModUnload(dev->library);
  ExZqMemHpSpdel(ditbl->module, dev->heap_handle);
  return result;
}
