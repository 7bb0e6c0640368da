#include "setup/envsetup/file/option_names.h"

namespace envsetup {

const std::vector<OptionName>& main_option_names() {
  static const std::vector<OptionName> names = {
      {u"@AllFileExclusive", 0xF3},
      {u"@ZEV_CBRINFO", 0xF3},
      {u"@ZEV_CONSOLE", 0xF3},
      {u"@ZEV_DocumentName_xxxx", 0xF3},
      {u"@ZEV_ENTRYFILE", 0xF3},
      {u"@ZEV_EXFH_API", 0xF3},
      {u"@ZEV_EXFH_LOAD", 0xF3},
      {u"@ZEV_FILE_USE_MESSAGE", 0xF3},
      {u"@ZEV_FUNCTION_NATIONAL", 0xF3},
      {u"@ZEV_JOBDATE", 0xF3},
      {u"@ZEV_MESSAGE", 0xF3},
      {u"@ZEV_MESS_LEVEL_CONSOLE", 0xF3},
      {u"@ZEV_MESS_LEVEL_EVENTLOG", 0xF3},
      {u"@ZEV_OverlayPrintOffset", 0xF3},
      {u"@ZEV_PrinterANK_Size", 0xF3},
      {u"@ZEV_PrintFontTable", 0xF3},
      {u"@ZEV_PrintInfoFile", 0xF3},
      {u"@ZEV_PrintTextPosition", 0xF3},
      {u"@ZEV_SYSERR_EXTEND", 0xF3},
      {u"@ZEV_TextAlign", 0xF3},
      {u"@ZEV_TRAILING_BLANK_RECORD", 0xF3},
      {u"@DefaultFCB_Name", 0xF3},
      {u"@GOPT", 0xF3},
      {u"@MessOutFile", 0xF3},
      {u"@NoMessage", 0xF3},
      {u"@ODBC_Inf", 0xF3},
      {u"@PrinterFontName", 0xF3},
      {u"@PRN_FormName_xxx", 0xF3},
      {u"FCBxxxx", 0xF3},
      {u"FOVLDIR", 0xF3},
      {u"FOVLTYPE", 0xF3},
      {u"FOVLNAME", 0xF3},
      {u"OVD_SUFFIX", 0xF3},
      {u"@ZEV_APPEND_EXCEPTION_MESSAGE", 0x83},
      {u"@ZEV_DECIMAL_OPTION", 0x83},
      {u"@ZEV_DISPLAY_SYSOUT_CODE", 0x83},
      {u"@ZEV_EXTERNAL_RCS_OPTION", 0x83},
      {u"@ZEV_FILE_CODE_SET", 0x83},
      {u"@ZEV_OUTPUT_UNRECOVERABLE_MESSAGE", 0x83},
      {u"@ZEV_SQL_MESSAGE_TRACE", 0x83},
      {u"@MessOutFile_CODE", 0x83},
      {u"@ZEV_FILE_DUP_CLOSE", 0xF2},
      {u"@ZEV_OverlayPrintSPEC", 0x93},
      {u"@ZEV_ATTACH_TOOL", 0x73},
      {u"@ZEV_ClassInfFile", 0x73},
      {u"@ZEV_InstanceBlock", 0x73},
      {u"@CnslBufLine", 0x73},
      {u"@CnslFont", 0x73},
      {u"@CnslWinSize", 0x73},
      {u"@ExitSessionMSG", 0x73},
      {u"@IconDLL", 0x73},
      {u"@IconName", 0x73},
      {u"@MGPRM", 0x73},
      {u"@ShowIcon", 0x73},
      {u"@WinCloseMsg", 0x73},
      {u"SYSCOUNT", 0x73},
      {u"@ZEV_TRACE_FILE", 0x73},
      {u"@ZEV_MEMORY_CHECK", 0x73},
      {u"@ZEV_CSV_OVERFLOW_MESSAGE", 0x73},
      {u"@ZEV_CSV_TYPE", 0x73},
      {u"@ZEV_FILE_BOM_READ", 0x73},
      {u"@ZEV_CIINF", 0x13},
      {u"@ZEV_SAF_LOGFILE", 0x13},
      {u"@ZEV_SAF_SEVERITY", 0x13},
      {u"@ZEV_ISAPI_LOGFILE", 0x13},
      {u"@ZEV_ISAPI_SEVERITY", 0x13},
      {u"@ZEV_WEB_OUT_CODE", 0x13},
      {u"@ZEV_CGI_LOGFILE", 0x13},
      {u"@ZEV_CGI_SEVERITY", 0x13},
      {u"@ZEV_PSFILE_ZUB", 0x31},
      {u"@ZEV_PSFILE_PRT", 0x31},
      {u"@ZEV_PSFILE_APL", 0x11},
      {u"@ZEV_PSFILE_DSP", 0x11},
      {u"@ZEV_DPCLIB_Inf", 0x11},
      {u"@ZEV_CI_CODETYPE", 0x11},
      {u"@ZEV_SCREEN_POSITION", 0x33},
      {u"@ZEV_SCR_KEYDEFFILE", 0x33},
      {u"@ScrnFont", 0x33},
      {u"@ScrnSize", 0x33},
      {u"@ZEV_JUSTINTIME_DEBUG", 0x33},
      {u"@ZEV_COMPOSER_CONSOLE", 0x51},
      {u"@ZEV_COMPOSER_MESS", 0x51},
      {u"@ZEV_COMPOSER_SYSERR", 0x51},
      {u"@ZEV_COMPOSER_SYSOUT", 0x51},
  };
  return names;
}

const std::vector<OptionName>& thread_option_names() {
  static const std::vector<OptionName> names = {
      {u"@ZEV_DOLVENRA_THREAD", 0x73},
      {u"@ZEV_THREAD_MODE", 0x73},
      {u"@ZEV_THREAD_TIMEOUT", 0x73},
      {u"@ZEV_SSIN_FILE", 0x73},
  };
  return names;
}

std::vector<std::u16string_view> offered_option_names(uint32_t language_bit, uint32_t selection_mask,
                                                      bool multi_thread) {
  std::vector<std::u16string_view> offered;
  auto add = [&](const std::vector<OptionName>& names) {
    for (const auto& option : names) {
      if ((option.flags & language_bit) != 0 && (option.flags & selection_mask) != 0) offered.push_back(option.name);
    }
  };
  add(main_option_names());
  if (multi_thread) add(thread_option_names());
  return offered;
}

}  // namespace envsetup
