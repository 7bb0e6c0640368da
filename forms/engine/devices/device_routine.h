// The device routines the engine runs through a device family, one
// enumerator a routine, named after it, listed by the device or layer
// that has them; `routine_name` gives the name a failure is logged under.
// A family's switch names every routine: those it runs, and those it does
// nothing for or passes on, a whole list at a time through
// `FORMENGINE_ROUTINE_CASE`.
#pragma once

#include <cstdint>

namespace formengine {

// The stream routing's entries (device kind 4).
#define FORMENGINE_STREAM_ROUTINES(X) \
  X(zqfop_stmopn) \
  X(zqfcl_stmcls) \
  X(zqfwr_stmwrt) \
  X(zqfwr_stmbcd) \
  X(zqfwr_stmrbcd) \
  X(zqfvd_stmksn) \
  X(zqfvd_stmbox) \
  X(zqfchrspl_linktext) \
  X(zqstm_SetPartition) \
  X(zqstm_xlsxclose) \
  X(zqstm_pgset) \
  X(zqstm_pgctl) \
  X(zqstm_csins) \
  X(zqstm_csejc) \
  X(zqstm_print) \
  X(zqstm_cr) \
  X(zqstm_hpa) \
  X(zqstm_close) \
  X(zqfmd_stmvdstr) \
  X(zqfmd_stmvdget) \
  X(zqfmd_stmvdwrt) \
  X(zqfmd_stmvdend) \
  X(zqfmd_stmvddel) \
  X(zqfmd_stmvdrst) \
  X(zqfmd_stmvuet) \
  X(zqfmt_stmdeltmpf) \
  X(zqfmd_stmgraph) \
  X(zqfol_stmole2wrt) \
  X(zqstm_vddel)

// The LW printer stream's routines.
#define FORMENGINE_LW_ROUTINES(X) \
  X(zqlwk_write) \
  X(zqlwk_ksn) \
  X(zqlwk_box) \
  X(zqlwk_wrwbcd) \
  X(zqlwk_wrrbcd) \
  X(zqlwk_pgctl) \
  X(zqlwk_pgset) \
  X(zqlwk_vdstr) \
  X(zqlwk_vdget) \
  X(zqlwk_vdend) \
  X(zqlwk_vdwrt)

// The PDF device's routines.
#define FORMENGINE_PDF_ROUTINES(X) \
  X(zqpdf_write) \
  X(zqpdf_pgset) \
  X(zqpdf_pgctl) \
  X(zqpdf_close) \
  X(zqpdf_vdstr) \
  X(zqpdf_vdend) \
  X(zqpdf_ImageKind) \
  X(zqpdf_vdwrt) \
  X(zqpdf_ksn) \
  X(zqpdf_box) \
  X(zqpdf_linktext) \
  X(zqpdf070_wrrbcd)

// The XLSX device's routines.
#define FORMENGINE_XLSX_ROUTINES(X) \
  X(zqxlsx_write) \
  X(zqxlsx_pgctl) \
  X(zqxlsx_pgset) \
  X(zqxlsx_close) \
  X(zqxlsx_BookClose) \
  X(zqxlsx_linktext) \
  X(zqxlsx_ksn) \
  X(zqxlsx_box) \
  X(zqxlsx_SetPartition) \
  X(zqxlsx_vdget)

// The XML output's routines (either device kind).
#define FORMENGINE_XML_ROUTINES(X) \
  X(zqxml_open) \
  X(zqxml_read) \
  X(zqxml_write) \
  X(zqxml_getinf) \
  X(zqxml_close)

// The Windows printer device's routines (device kinds 1 to 3).
#define FORMENGINE_PRINTER_ROUTINES(X) \
  X(zqfop_open) \
  X(zqfcl_wincls) \
  X(zqfwr_pgctl) \
  X(zqfwr_pgset) \
  X(zqfwr_cr) \
  X(zqfwr_hpa) \
  X(zqfwr_vck) \
  X(zqfwr_box) \
  X(zqfwr049_wrbcd) \
  X(zqfwr_rbcd) \
  X(zqfwr_prtflush) \
  X(zqfop_OpenInit) \
  X(zqfwr048_wrid) \
  X(zqfwr046_post) \
  X(zqfwr033_csins) \
  X(zqfwr034_csejc) \
  X(zqfwr035_print) \
  X(zqfrd040_idrd) \
  X(zqfrd041_bcdrd) \
  X(zqfwr_getpapersize)

// The Windows printer device's media routines.
#define FORMENGINE_MEDIA_ROUTINES(X) \
  X(zqfmd021_vdget) \
  X(zqfmd025_vdwrt) \
  X(zqfmd027_vddel) \
  X(zqfmd029_vdend) \
  X(zqfmd403_vdfxwrite) \
  X(zqfol_ole2wrt) \
  X(zqfmt_windeltmpf) \
  X(zqfmd_ScaleArea)

// The merge steps.
#define FORMENGINE_MERGE_ROUTINES(X) \
  X(zqdmt100_mtsetmain) \
  X(zqdmt101_mtptnchk) \
  X(zqdmt110_mtsetmrg) \
  X(zqdmt_MrgPaperArea) \
  X(zqdmt_MrgFormArea) \
  X(zqdmt_MrgScale) \
  X(zqdmt_MrgLayout) \
  X(zqdmt_mtdel) \
  X(zqdmt200_mtwrtmain) \
  X(zqdmt_MrgWriteSet) \
  X(zqdmt220_mtwrt) \
  X(zqdmt221_mtprtwrt) \
  X(zqdmt231_mtpgskp)

// A field's characters: their metrics, their output and their glyph files.
#define FORMENGINE_CHARACTER_ROUTINES(X) \
  X(zqfchrspl_charinfo) \
  X(zqfchr_charinfo) \
  X(zqfwr_CharWrite) \
  X(zqfchr_GetGlyphFile)

// The text records of the command stream, laid out by the character layout.
#define FORMENGINE_TEXT_ROUTINES(X) \
  X(zqfchr100_devwrtmain) \
  X(zqfchr300_write) \
  X(zqfchr_lineattr) \
  X(zqfchr_emphasis)

#define FORMENGINE_DEVICE_ROUTINES(X) \
  FORMENGINE_STREAM_ROUTINES(X) \
  FORMENGINE_LW_ROUTINES(X) \
  FORMENGINE_PDF_ROUTINES(X) \
  FORMENGINE_XLSX_ROUTINES(X) \
  FORMENGINE_XML_ROUTINES(X) \
  FORMENGINE_PRINTER_ROUTINES(X) \
  FORMENGINE_MEDIA_ROUTINES(X) \
  FORMENGINE_MERGE_ROUTINES(X) \
  FORMENGINE_CHARACTER_ROUTINES(X) \
  FORMENGINE_TEXT_ROUTINES(X)

enum class DeviceRoutine : uint8_t {
#define FORMENGINE_ROUTINE_ENUMERATOR(name) name,
  FORMENGINE_DEVICE_ROUTINES(FORMENGINE_ROUTINE_ENUMERATOR)
#undef FORMENGINE_ROUTINE_ENUMERATOR
};

// The case label of a routine, for a list of routines in a switch.
#define FORMENGINE_ROUTINE_CASE(name) case ::formengine::DeviceRoutine::name:

// The routine's own name ("zqstm_pgctl", ...).
const char* routine_name(DeviceRoutine routine);

}  // namespace formengine
