// XML output control: the parameter block from the session and the printer
// information, the check of the external-character settings, the fields of
// each record, and the control words that set the memory area (XMEM), ask
// for the XML information (XINF) and name the output file (XFIL).
#include "forms/engine/records/xml_control.h"

#include <cstring>

#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/records/records.h"
#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/printer_keys.h"

namespace formengine {
namespace {

constexpr const char* kSource = "Zqcxmlctl";
constexpr uint32_t kConversionOff = 0x2000;
constexpr uint32_t kOpenOptionMemory = 0x00400000;
constexpr uint32_t kReadCharset = result_code("9O", 0x0FB0);
constexpr uint32_t kWriteCharset = result_code("9O", 0x0FB1);
constexpr uint32_t kNoMemoryRecord = result_code("CC", 0x3090);
constexpr uint32_t kNoMemoryLength = result_code("CC", 0x3091);
constexpr uint32_t kNoMemoryAddress = result_code("CC", 0x3092);
constexpr uint32_t kNoInfoRecord = result_code("CC", 0x3093);
constexpr const char* kCharsets[] = {"EJ_UNICODE", "EJ_UNIYMK"};

int32_t fail(ZqErrCtx* ctx, uint32_t code, const char* routine) {
  set_error(ctx, code, routine);
  ZqLogEnt_CallTrace(ctx->log, kSource, __LINE__, routine, ctx, nullptr, 0);
  return -1;
}

void info_text(const Zelct* s, const char* keyword, char* answer, size_t size) {
  printerinfo_index::text(s->printer_info, keyword, answer, size);
}

bool yes(const Zelct* s, const char* keyword) {
  char value[8] = {};
  info_text(s, keyword, value, sizeof value);
  return value[0] == 'Y';
}

uint8_t coded(const Zelct* s, const char* keyword) {
  char value[16] = {};
  info_text(s, keyword, value, sizeof value);
  int32_t number = 0;
  for (const char* p = value; *p >= '0' && *p <= '9' && number < 256; ++p) number = number * 10 + (*p - '0');
  return static_cast<uint8_t>(number);
}

bool allowed_charset(const char* name) {
  for (const char* allowed : kCharsets)
    if (std::strcmp(name, allowed) == 0) return true;
  return false;
}

// The external-character state, decided once per session: off without the
// setting; failed when a companion setting is empty or the character set
// is not one of the two; on otherwise. A session that is not an XML one
// reads the setting here, when its first field needs the state.
void decide_external_state(Zelct* s) {
  XmlParameters& x = s->ditbl->xml;
  if (x.external_state != kXmlExternalUnset) return;
  if (s->prinf->device_type != kTypeXml) x.external_chars = yes(s, "EXTERNALCHAR!!!") ? 1 : 0;
  if (x.external_chars == 0) {
    x.external_state = kXmlExternalOff;
    return;
  }
  char value[kXmlNameSize] = {};
  bool complete = true;
  for (const char* keyword : {"TEXTAGENTURL!!!", "GLYPCTLLIB!!!", "GLYPCTLPROC!!!"}) {
    info_text(s, keyword, value, sizeof value);
    complete = complete && value[0] != '\0';
  }
  info_text(s, "CHARSETNAME!!!", value, sizeof value);
  x.external_state = complete && allowed_charset(value) ? kXmlExternalOn : kXmlExternalFailed;
  // The device stream keeps the fields' web external character mark
  // (code 102) only while the state is on.
  s->ditbl->device.value_switch = x.external_state == kXmlExternalOn ? 1 : 0;
}

// Read and write need an allowed character set while external characters
// are on.
int32_t check_codes(ZqErrCtx* ctx, Zelct* s, uint32_t code, const char* routine) {
  decide_external_state(s);
  if (s->ditbl->xml.external_chars == 0) return 0;
  char name[64] = {};
  info_text(s, "CHARSETNAME!!!", name, sizeof name);
  return allowed_charset(name) ? 0 : fail(ctx, code, routine);
}

// The record's form name, as a form change would take it: the long name
// of the extension with that option, else the 8 characters at offset 10.
void form_name_of(const Zelct* s, forms::ZelpCtlRec* ctlrec, char* target) {
  std::memset(target, 0, kXmlNameSize);
  if ((s->options & kOptionLongFormName) != 0 && ctlrec->extension != nullptr) {
    const auto* name = static_cast<const char*>(ctlrec->extension);
    std::memcpy(target, name, strnlen(name, kXmlNameSize - 1));
    return;
  }
  std::memcpy(target, forms::control_field(*ctlrec, 10), 8);
  for (int i = 7; i >= 0 && (target[i] == ' ' || target[i] == '\0'); --i) target[i] = '\0';
}

void per_record(Zelct* s, forms::ZelpCtlRec* ctlrec) {
  XmlParameters& x = s->ditbl->xml;
  x.data = s->data;
  x.data_length = s->record_length;
  form_name_of(s, ctlrec, x.form_name);
  std::memset(x.record_name, 0, sizeof x.record_name);
  std::memcpy(x.record_name, forms::control_field(*ctlrec, 2), 6);
}

void fill_parameters(Zelct* s) {
  Ditbl* d = s->ditbl;
  XmlParameters& x = d->xml;
  x = XmlParameters{};
  info_text(s, "STREAMFILE", x.output_name, sizeof x.output_name);
  x.output_file = x.output_name;
  x.record_priority = yes(s, "RECCNTLPRIOR") ? 1 : 0;
  x.record_mode = x.record_priority != 0 ? 0 : 2;
  x.fixed_value = 1;
  x.session_code = s->code_type;
  x.device_code = s->codes.record_out.to;
  x.option_byte = s->option_byte;
  x.conversion = (d->flags & kConversionOff) != 0 ? 0 : 1;
  x.byte_order = s->ucs2_little_endian != 0 ? 1 : 0;
  x.space_handling = static_cast<uint8_t>(printerinfo_index::code(s->printer_info, printerinfo_index::kXmldelleadspace));
  x.initial_values = s->read_suppressed != 0 ? 1 : 0;
  x.open_option = (s->options & kOpenOptionMemory) != 0 ? 1 : 0;
  x.form_folder = s->form_folder;
  if (s->suffix_setting[0] == '\0') std::memcpy(s->suffix_setting, "pmd", 4);
  x.form_suffix = s->suffix_setting;
  x.record_init = coded(s, "XMLRECINIT");
  x.bar128_length = coded(s, "BAR128DATALEN");
  x.barqr_length = coded(s, "BARQRDATALEN");
  x.external_chars = yes(s, "EXTERNALCHAR!!!") ? 1 : 0;
  for (int i = 0; i < 4; ++i) {
    const char keyword[] = {'B', 'A', 'R', 'F', 'N', 'C', static_cast<char>('1' + i), '\0'};
    char value[8] = {};
    info_text(s, keyword, value, sizeof value);
    x.fnc[i] = value[0];
  }
}

}  // namespace

int32_t external_character_state(Zelct* s, bool* on) {
  decide_external_state(s);
  const XmlParameters& x = s->ditbl->xml;
  *on = x.external_chars != 0;
  return x.external_state == kXmlExternalOn ? 1 : x.external_state == kXmlExternalFailed ? -1 : 0;
}

bool xml_control_word(ZqErrCtx* ctx, Zelct* s, forms::ZelpCtlRec* ctlrec, int32_t* result) {
  const uint8_t* word = forms::control_field(*ctlrec, 18);
  if (std::memcmp(word, "XMEM", 4) == 0) *result = zqcxl314_setmem(ctx, s);
  else if (std::memcmp(word, "XINF", 4) == 0) *result = zqcxl315_getinf(ctx, s, ctlrec);
  else if (std::memcmp(word, "XFIL", 4) == 0) *result = zqcxl316_setxfile(ctx, s);
  else return false;
  return true;
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqcxl000_open(ZqErrCtx* ctx, Zelct* s) {
  fill_parameters(s);
  s->records.medium = current_access_table(s);
  s->ditbl->xml.item_table = s->records.medium != nullptr ? s->records.medium->index : nullptr;
  if (zqfxl_open(ctx, s->ditbl, &s->device_work) != 0 || s->device_work == nullptr) {
    ZqLogEnt_CallTrace(ctx->log, kSource, __LINE__, "zqcxl000_open", ctx, "zqfxl_open", 0);
    return -1;
  }
  return 0;
}

extern "C" int32_t zqcxl000_read(ZqErrCtx* ctx, Zelct* s, forms::ZelpCtlRec* ctlrec) {
  if (check_codes(ctx, s, kReadCharset, "zqcxl000_read") != 0) return -1;
  per_record(s, ctlrec);
  return zqfxl000_read(ctx, s->ditbl, s->device_work);
}

extern "C" int32_t zqcxl000_write(ZqErrCtx* ctx, Zelct* s, forms::ZelpCtlRec* ctlrec) {
  if (check_codes(ctx, s, kWriteCharset, "zqcxl000_write") != 0) return -1;
  per_record(s, ctlrec);
  s->ditbl->xml.current_item = s->records.cur_field;
  return zqfxl001_write(ctx, s->ditbl, s->device_work);
}

extern "C" int32_t zqcxl314_setmem(ZqErrCtx* ctx, Zelct* s) {
  const auto* area = static_cast<const forms::ZelpXmlMemory*>(s->data);
  if (area == nullptr || (s->record_length != 0 && s->record_length < sizeof *area))
    return fail(ctx, kNoMemoryRecord, "zqcxl314_setmem");
  if (area->length == 0) return fail(ctx, kNoMemoryLength, "zqcxl314_setmem");
  if (area->address == nullptr) return fail(ctx, kNoMemoryAddress, "zqcxl314_setmem");
  XmlParameters& x = s->ditbl->xml;
  x.memory = area->address;
  x.memory_length = area->length;
  x.memory_pending = 1;
  return 0;
}

extern "C" int32_t zqcxl315_getinf(ZqErrCtx* ctx, Zelct* s, forms::ZelpCtlRec* ctlrec) {
  // The device writes 540 bytes into the record: a shorter one (or one of
  // no known length) is refused rather than written past.
  auto* record = static_cast<uint8_t*>(s->data);
  if (record == nullptr) return fail(ctx, kNoInfoRecord, "zqcwr315_getxmlinf");
  if (s->record_length < kXmlInfoSize) return fail(ctx, kNoInfoRecord, "zqcxl315_getinf");
  XmlParameters& x = s->ditbl->xml;
  form_name_of(s, ctlrec, x.info_form);
  x.info_name = record;
  x.info_text = record + kXmlInfoText;
  x.info_value = record + kXmlInfoValue;
  return zqfxl003_xinf(ctx, s->ditbl, s->device_work);
}

extern "C" int32_t zqcxl316_setxfile(ZqErrCtx* ctx, Zelct* s) {
  XmlParameters& x = s->ditbl->xml;
  const auto* name = static_cast<const char*>(s->data);
  if (x.file_fixed == 1 || name == nullptr) return fail(ctx, kNoMemoryRecord, "zqcxl316_setxfile");
  uint32_t length = s->record_length;
  while (length > 0 && (name[length - 1] == ' ' || name[length - 1] == '\0')) --length;
  // A name that does not fit the block is refused, never cut.
  if (length == 0 || length >= kXmlNameSize) return fail(ctx, kNoMemoryRecord, "zqcxl316_setxfile");
  std::memcpy(x.file_name, name, length);
  x.file_name[length] = '\0';
  x.file_given = 1;
  return 0;
}
