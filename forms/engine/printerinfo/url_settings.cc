// The table's URL access settings: a VuxPara block inside the table whose
// texts are the table's own values of CGIPATH!!!, VUXUSERNAME!!!,
// VUXPASSWORD!!!, VUXPROXY!!! and VUXPROXYBYPASS!!!, so that a line that
// sets one of them changes every later fetch of the table's context (the
// includes after it). VUXCASHE!!! and VUXPROXYTYPE!!! copy their code into
// the block's bytes when set. Values of EXITPROC!!!, GLYPCTLLIB!!! and
// EXITMOD!!! are marked when a file found through a URL set them.
#include <string>

#include "forms/engine/printerinfo/file_loading.h"
#include "forms/platform/files/file_services.h"

namespace printerinfo {
namespace {

enum Index : int32_t {
  kPrtId = 2, kCgiPath = 121, kUserName = 122, kPassword = 123, kCache = 124, kProxy = 125, kProxyBypass = 126,
  kProxyType = 127, kExitProc = 179, kGlyphLib = 189, kExitModule = 205,
};

uint8_t url_mark_of(int32_t index) {
  switch (index) {
    case kExitProc: return kUrlChoseExitProc;
    case kGlyphLib: return kUrlChoseGlyphLib;
    case kExitModule: return kUrlChoseExitModule;
    default: return 0;
  }
}

bool given(const char* text) { return text != nullptr && *text != '\0'; }

}  // namespace

void pinf_after_store(PrintInfTbl* table, int32_t index) {
  if (index == kCache) table->vux_para.no_cache = static_cast<uint8_t>(table->codes[index]);
  if (index == kProxyType) table->vux_para.proxy_type = static_cast<uint8_t>(table->codes[index]);
  if (const uint8_t mark = url_mark_of(index)) {
    table->url_chosen = static_cast<uint8_t>(table->parsing_url_file != 0 ? table->url_chosen | mark
                                                                          : table->url_chosen & ~mark);
  }
}

void pinf_apply_vux_params(PrintInfTbl* table, const VuxPara* caller, const char* cgi_path, int32_t* out_code) {
  VuxPara& own = table->vux_para;
  own.user = pinf_text(table, kUserName);
  own.password = pinf_text(table, kPassword);
  own.cgi_path = pinf_text(table, kCgiPath);
  own.proxy = pinf_text(table, kProxy);
  own.proxy_bypass = pinf_text(table, kProxyBypass);
  if (caller != nullptr) {
    const struct {
      const char* text;
      int32_t index;
    } texts[] = {{caller->user, kUserName},
                 {caller->password, kPassword},
                 {caller->cgi_path, kCgiPath},
                 {caller->proxy, kProxy},
                 {caller->proxy_bypass, kProxyBypass}};
    for (const auto& text : texts) {
      if (given(text.text)) pinf_set_value(table, text.index, text.text, out_code);
    }
    if (caller->no_cache != 0) pinf_set_value(table, kCache, "N", out_code);
    if (caller->proxy_type != 0) {
      const char digit[2] = {static_cast<char>('0' + caller->proxy_type % 10), '\0'};
      pinf_set_value(table, kProxyType, digit, out_code);
    }
  } else if (given(cgi_path)) {
    pinf_set_value(table, kCgiPath, cgi_path, out_code);
  }
  if (table->context != nullptr) ExZqModSetVuxpara(table->context, &own);
}

void pinf_keep_file_name(PrintInfTbl* table, const char* file_name) {
  char folder[kZqPathBuffer] = "", name[kZqPathBuffer] = "", extension[kZqPathBuffer] = "";
  ExZqFilSplitPath(file_name, folder, name, extension, 0);
  int32_t ignored = 0;
  pinf_set_value(table, kPrtId, name, &ignored);
}

}  // namespace printerinfo
