// The open of the XML device: its block from the module context's heap,
// the XML library loaded and bound (four entries required, the version
// entry optional), and the open block filled from the session's request.
// No library session is opened here: the first read, write or information
// request opens it.
#include <cstring>

#include "forms/engine/result/log_glue.h"
#include "forms/engine/xml/xml_device.h"

namespace formengine {
namespace {

constexpr const char* kSource = "Zqxmlopn";
constexpr uint16_t kDetailOpen = 3856;    // 0x0F10
constexpr uint16_t kDetailEntry = 3857;   // 0x0F11
constexpr uint8_t kUnicodeSession = 16;

int32_t open_failed(ZqErrCtx* ctx, uint32_t code, const char* routine, const char* callee, int32_t line,
                    uint32_t value) {
  set_error(ctx, code, callee, value);
  ZqLogEnt_CallTrace(ctx->log, kSource, line, routine, ctx, callee, value);
  return -1;
}

Devxml* get_space(ZqErrCtx* ctx, Ditbl* ditbl) {
  Devxml* dev = nullptr;
  printplatform::ZqSpgetList list[] = {{&dev, sizeof(Devxml)}, {nullptr, printplatform::kSpgetListEnd}};
  uint32_t error = 0;
  void* handle = ExZqMemHpSpget(ditbl->module, list, &error);
  if (handle == nullptr || dev == nullptr) {
    open_failed(ctx, result_code("21", kDetailOpen), "zqxml_GetSpace", "ExZqMemHpSpget", __LINE__, error);
    return nullptr;
  }
  std::memset(dev, 0, sizeof *dev);
  std::memcpy(dev->eye_catcher, kDevxmlEyeCatcher, sizeof kDevxmlEyeCatcher);
  dev->heap_handle = handle;
  dev->session = ditbl->session;
  dev->request.name_buffer = dev->name_buffer;
  dev->request.info_buffer = dev->info_buffer;
  return dev;
}

bool unicode_session(const Ditbl* ditbl) { return ditbl->xml.session_code == kUnicodeSession; }

int32_t load_library(ZqErrCtx* ctx, Ditbl* ditbl, Devxml* dev) {
  const char* name = ExZqModGetName(ditbl->module, kXmlLibraryId);
  uint32_t error = 0;
  ModHandle module = name != nullptr && *name != '\0' ? ExZqModLoad(name, &error) : nullptr;
  if (module == nullptr)
    return open_failed(ctx, result_code("9H", kDetailOpen), "zqxml_LoadXml", "ExZqModLoad", __LINE__, error);
  if (zqxml_BindXml(ctx, ditbl, dev, module) != 0) {
    ExZqModUnload(module);
    return -1;
  }
  dev->library = module;
  return 0;
}

// Option W, the session's code kind: with the extended option 1, 2 or 3
// as they are, else only 1.
uint8_t option_w(uint32_t version, uint8_t value) {
  if ((version & kXmlVersionOptionW) != 0) return value >= 1 && value <= 3 ? value : 0;
  return value == 1 ? 1 : 0;
}

// Option Y, the record mode.
uint8_t option_y(uint32_t version, uint8_t value) {
  if ((version & kXmlVersionOptionY) == 0) return 0;
  switch (value) {
    case 2: return 0;
    case 3: return 1;
    case 4: return 3;
    default: return 2;
  }
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqxml_BindXml(ZqErrCtx* ctx, Ditbl* ditbl, Devxml* dev, ModHandle module) {
  uint32_t error = 0;
  void* entries[4] = {};
  const char* const names[4] = {"ZelpXmlOpen", "ZelpXmlRead", "ZelpXmlWrite", "ZelpXmlClose"};
  for (int i = 0; i < 4; ++i) {
    entries[i] = ExZqModGetAddress(module, names[i], &error);
    if (entries[i] == nullptr)
      return open_failed(ctx, result_code("9H", kDetailEntry), "zqxml_LoadXml", names[i], __LINE__, error);
  }
  dev->open_entry = reinterpret_cast<ZelpXmlOpenEntry>(entries[0]);
  dev->read_entry = reinterpret_cast<ZelpXmlDataEntry>(entries[1]);
  dev->write_entry = reinterpret_cast<ZelpXmlDataEntry>(entries[2]);
  dev->close_entry = reinterpret_cast<ZelpXmlCloseEntry>(entries[3]);
  dev->version_entry = reinterpret_cast<ZelpXmlVersionEntry>(ExZqModGetAddress(module, "ZelpXmlVersion", &error));
  dev->version = dev->version_entry != nullptr ? dev->version_entry(0) : 0;
  // Unicode XML needs a library that says it writes it.
  if (unicode_session(ditbl) && dev->version_entry == nullptr)
    return open_failed(ctx, result_code("9P", kDetailOpen), "zqxml_LoadXml", "ZelpXmlVersion", __LINE__, 0);
  if (unicode_session(ditbl) && (dev->version & kXmlVersionUnicode) == 0)
    return open_failed(ctx, result_code("9P", kDetailEntry), "zqxml_LoadXml", "ZelpXmlVersion", __LINE__,
                       dev->version);
  return 0;
}

extern "C" void zqxml_SetOpenParam(Ditbl* ditbl, Devxml* dev) {
  const XmlParameters& x = ditbl->xml;
  XmlOpenBlock& o = dev->open_block;
  o.file_name = x.file_given != 0 ? x.file_name : x.output_file;
  const uint8_t options[11] = {x.record_mode, x.fixed_value, x.session_code, x.device_code, x.option_byte,
                               x.conversion,  x.byte_order,  x.reserved,     x.space_handling, x.initial_values,
                               x.open_option};
  std::memcpy(o.options, options, sizeof o.options);
  o.option_word = x.record_init;
  o.extension = x.form_suffix;
  o.options24[0] = x.bar128_length;
  o.options24[1] = x.barqr_length;
  o.option26 = x.record_priority;
  o.option_w = option_w(dev->version, x.session_code);
  std::memcpy(o.code, x.fnc, 2);
  std::memcpy(o.options30, x.fnc + 2, 2);
  o.unicode = unicode_session(ditbl) ? 1 : 0;
  o.option_x = (dev->version & kXmlVersionOptionX) != 0 && x.external_chars == 1 ? 1 : 0;
  o.option_y = option_y(dev->version, x.record_mode);
  o.option_z = x.initial_values;
  dev->request.name_size = kXmlNameBuffer;
  dev->request.info_size = kXmlInfoBuffer;
  dev->request.value = x.record_init;
}

extern "C" Devxml* zqxml_open(ZqErrCtx* ctx, Ditbl* ditbl) {
  Devxml* dev = get_space(ctx, ditbl);
  if (dev == nullptr) return nullptr;
  if (load_library(ctx, ditbl, dev) != 0) {
    ZqLogEnt_CallTrace(ctx->log, kSource, __LINE__, "zqxml_open", ctx, "zqxml_LoadXml", 0);
    ExZqMemHpSpdel(ditbl->module, dev->heap_handle);
    return nullptr;
  }
  zqxml_SetOpenParam(ditbl, dev);
  return dev;
}
