// The report keyword table as data. Row helpers: P plain, Q quoted, A
// listed only with the all-keys flag, N never listed, O a writer of its own.
// HYPHTOP and HYPHEND are written without quotes: their line grammar keeps
// quotes as part of the text, so a quoted value would not read back.
#include "forms/engine/printerinfo/report_keywords.h"

namespace printerinfo {
namespace {

constexpr ReportKeyword P(const char* name) { return {name, true, false, true, true}; }
constexpr ReportKeyword PQ(const char* name) { return {name, true, true, true, true}; }
constexpr ReportKeyword A(const char* name) { return {name, true, false, true, false}; }
constexpr ReportKeyword AQ(const char* name) { return {name, true, true, true, false}; }
constexpr ReportKeyword N(const char* name) { return {name, true, false, false, false}; }
constexpr ReportKeyword O(const char* name) { return {name, false, true, true, true}; }
constexpr ReportKeyword OA(const char* name) { return {name, false, true, true, false}; }

constexpr ReportKeyword kKeywords[] = {
    N("PRTDEV"), PQ("PRTDRV"), PQ("PRTID"), N("PRTNAME"), P("PRTACS"), N("DRAFT"), P("PRTFORM"), P("FORMKIND"),
    P("SUPLY"), P("FORMSIZE"), P("COPYG"), N("COPYN"), N("TITLE"), A("PRTLPI"), N("PGLENG"), N("ZQPSPCL"),
    P("SIDE"), P("BSUP"), P("UPSIZE"), A("CBLSIDE"), PQ("OVLPDIR"), PQ("OVLPNAME"), O("OVLPSUF"), A("OVLPENT"),
    N("OVLPREPEAT"), A("PASSTHRU"), PQ("MEDDIR"), P("MEDCNT"), O("MEDSUF"), A("PRTCPI"), A("PRTDOT"), P("JALIGN"),
    N("PRTKC"), N("PRTDPI"), A("BMPMODE"), PQ("MEDIADIR"), A("MEDIACNT"), A("FNTLOG!!!"), PQ("FONTFACE"),
    P("PRTFONT"), N("ANKFONT"), N("PUTMSG"), N("BANNER"), N("PUTFILE"), N("FILTER"), N("QIDSET"), P("PHYPAGE"),
    N("OFFSET"), A("TRCLOG!!!"), A("PRTLOG!!!"), P("MIXLENG"), P("UNLOAD"), P("PRTPOSX"), P("PRTPOSY"),
    P("PRTMPOSX"), P("PRTMPOSY"), N("PRTAREA"), N("PACIMG"), N("HATCHPTN"), P("YMKEXTN"), N("JPNHFUSR"),
    P("EUCGAIJI"), PQ("REPKANJI"), PQ("REPANK"), P("JISTYPE"), N("FORMID"), N("PRTSCALE"), N("SCALEPER"),
    N("COMMAND"), N("PRTHOLD"), N("FONTSVR"), P("PRTDIALG"), A("CANBTTN"), A("ERRLOG!!!"), A("OVLSTOP"),
    A("METAOUT"), AQ("METAFILE"), A("EDITPAT"), A("PRTMODE"), AQ("BKPNAME"), A("CMPCTPRT"), P("CMPCTTYPE"),
    AQ("CMPCTBKPNAME"), P("LPCMPCT"), O("INCLUDE"), O("FONT000"), O("MAPINFO"), N("PRTCAPS"), A("PRTCOMBOX"),
    N("POSOVL"), N("PRTVDI"), N("PRTEXTLINE"), P("LEADING"), P("DEVGTC"), AQ("PRTPAGE"), P("ASPEBCCONV"),
    AQ("CGIPATH!!!"), P("AREASIZE"), A("METADC"), O("MAPFONT"), A("COMP!!!"), N("SHADEORG!!!"), P("QUALITYPRT"),
    N("PSPUTG3!!!"), AQ("FORMNAME!!!"), AQ("DENAME!!!"), A("PRTSTYLE!!!"), A("INITPAGE!!!"), A("AUTORECSET!!!"),
    A("PRTDLGMINBOX!!!"), A("PAPERSIZEX!!!"), P("PAPERSIZEX"), A("PAPERSIZEY!!!"), P("PAPERSIZEY"),
    A("REDUCTMODE!!!"), P("REDUCTION"), P("DDOVL"), A("OVLPRIOR!!!"), A("POSPRIOR!!!"), A("PAPERPRIOR!!!"),
    A("ALLLOG!!!"), A("RETRYTIMES!!!"), A("RETRYINTVL!!!"), AQ("VUXUSERNAME!!!"), AQ("VUXPASSWORD!!!"),
    AQ("VUXPROXY!!!"), A("VUXCASHE!!!"), AQ("VUXPROXYBYPASS!!!"), A("VUXPROXYTYPE!!!"), P("STREAM"),
    PQ("STREAMENV"), A("PARTHREVISION!!!"), A("TRANSLATE!!!"), P("YSUP"), P("DEVRES"), A("UCSTYPE!!!"),
    P("BARGAP"), P("BARNWRATIO"), P("BARQZONE"), A("PRTPAGEDGT!!!"), A("CORRLPOS!!!"), P("MEDIAMODE"),
    A("ZELICONV!!!"), PQ("MINCHOW"), PQ("GOTHICW"), PQ("MINCHO"), PQ("GOTHIC"), O("DISTRIBUTE"),
    A("SUPLYPRIOR!!!"), A("PRTFORMPRIOR!!!"), N("MARGINT"), N("MARGINB"), N("MARGINL"), N("MARGINR"),
    P("LOGICALSIZE"), N("LWRTMODE!!!"), P("LFCODE"), N("LFCODEW"), P("LFPRINT"), N("PUBLICKEY"), PQ("STREAMFILE"),
    AQ("STREAMDRV!!!"), P("CONTSPOOL"), P("BARFNC1"), P("BARFNC2"), P("BARFNC3"), P("BARFNC4"), N("CODETYPE"),
    N("PRINTOPTION!!!"), A("UNICHARWIDTH"), A("INITRESTRAINT"), A("DEFPRINTER!!!"), A("XMLRECINIT"), P("PREVIEW"),
    P("SETPRTDIALOG"), A("AUTOMEDIATYPE!!!"), A("MEDIAENGINE!!!"), A("RECCNTLPRIOR"), A("YENPRINT!!!"),
    N("UXPOVLDIR!!!"), P("BAR128DATALEN"), P("CORRECTPOS"), N("INTMEDCODE"), AQ("EXITPROC!!!"), AQ("EXITPARAM!!!"),
    P("BINDMARGIN"), P("PRTITEMCTL"), AQ("WINSPLTYP!!!"), P("BARQRDATALEN"), P("OVLQUALITY"), A("EXTERNALCHAR!!!"),
    AQ("TEXTAGENTURL!!!"), AQ("CHARSETNAME!!!"), AQ("GLYPCTLLIB!!!"), AQ("GLYPCTLPROC!!!"), A("TEXTCOMPRESS!!!"),
    A("BARQRXMLDATA"), N("LWUNDEFFONT!!!"), P("CMPCTEVEN2E"), P("OVLCORRECT"), N("FMCHARPOS!!!"),
    N("FNPANKZOOM!!!"), A("LWCHARPITCH!!!"), A("JPNCPITCH!!!"), AQ("GAIJIDIR!!!"), A("CHRROWMID!!!"),
    A("ULOFFSET!!!"), A("VRTCLWRUL!!!"), AQ("EXITMOD!!!"), AQ("EXITMODPARAM!!!"), A("EXITPAGE!!!"),
    P("PREVIEWLINE"), P("MEDIADPIX"), P("MEDIADPIY"), P("USECHARTYPE"), O("UNICODEN"), O("UNICODEW"), P("FONTCHK"),
    P("STAMP"), P("STAMPTYPE"), P("HYPHTOP"), P("HYPHEND"), P("HYPHHANG"), P("HYPHJUSTIFY"),
    A("SETERRORMODE!!!"), P("XMLDELLEADSPACE"), P("XYRESOLUTION"), P("PREVIEWZOOM"), P("BARCHKNOC128"),
    N("TRANSSTATICATRW"), N("TIFFEXT"), P("UNIQDATE"), A("LWOLDREDUCTION!!!"), A("LWTIME!!!"), A("PRTIME!!!"),
    A("ALLTIMELOG!!!"), P("BARPDFDATALEN"), P("BARMAXIDATALEN"), P("AREAOVERFLOW"), P("OVERFLOWWARNING"),
    P("PADKANJI"), P("PADANK"), A("BARADJUSTEFFECTP!!!"), P("BAREAN128AI"), P("BARCONVENIDOT"),
    A("BARCONVENIPATTERN"), P("BARPDFRESOLUTION"), P("BARCONVENIIMAGE"), P("BARARRANGEMENT"), A("LINEDATASIZE!!!"),
    P("BARCORRECT"), A("COLORPRINT!!!"), P("LWRITESIZEX"), A("MIXDELBACKSPACE!!!"), A("LFSUP"),
    A("PDFFILLSPACE!!!"), A("LISTFORMAT"), A("XLSXBASEX!!!"), A("XLSXBASEY!!!"), A("XLSXCUSTX!!!"),
    A("XLSXCUSTY!!!"), P("BARCUST4DIR"), P("PDFBARQRPART"), P("JISGLYPH"), A("MDARESOLUTION"), OA("DISTRIBUTEP"),
    OA("DISTRIBUTEL"), OA("DISTRIBUTEW"), P("LFCODEJP"), A("LWOLDPOSITION"), A("TRACELOG!!!"),
};
static_assert(sizeof kKeywords / sizeof kKeywords[0] == 271);

constexpr ReportMapInfo kMapInfos[] = {
    {"FORMSIZE", "A2", false}, {"FORMSIZE", "A3", true}, {"FORMSIZE", "A4", true}, {"FORMSIZE", "A5", true},
    {"FORMSIZE", "A6", true}, {"FORMSIZE", "B3", false}, {"FORMSIZE", "B4", true}, {"FORMSIZE", "B5", true},
    {"FORMSIZE", "B6", false}, {"FORMSIZE", "PS", true}, {"FORMSIZE", "LT", true}, {"FORMSIZE", "LG", true},
    {"FORMSIZE", "OT", true}, {"SUPLY", "H1", true}, {"SUPLY", "H2", true}, {"SUPLY", "H3", true},
    {"SUPLY", "H4", true}, {"SUPLY", "H5", false}, {"SUPLY", "H6", false}, {"SUPLY", "H7", false},
    {"SUPLY", "H8", false}, {"SUPLY", "H9", false}, {"SUPLY", "H10", false}, {"SUPLY", "H11", false},
    {"SUPLY", "H12", false}, {"SUPLY", "H13", false}, {"SUPLY", "H14", false}, {"SUPLY", "H15", false},
    {"SUPLY", "MA", true}, {"SUPLY", "CF", true}, {"SUPLY", "CA", false}, {"SUPLY", "AT", true},
    {"SUPLY", "OT", true}, {"FORMKIND", "F", true},
};
static_assert(sizeof kMapInfos / sizeof kMapInfos[0] == 34);

}  // namespace

std::span<const ReportKeyword> pinf_report_keywords() { return kKeywords; }
std::span<const ReportMapInfo> pinf_report_map_infos() { return kMapInfos; }

}  // namespace printerinfo
