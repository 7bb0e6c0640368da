// Every keyword by index, with its grammar, coded width and defaults.
#include "forms/engine/printerinfo/keyword_rows.h"

#include <array>
#include <cstring>

#include "forms/engine/print_info_table.h"

namespace printerinfo {
namespace {

// Holds the grammar, coded width, default and flags of every keyword in one constant table, and
// computes from the same rows where each keyword's text sits in PrintInfTbl::texts. Small
// constexpr builders expand a short call into a full KeywordRow, so a row states little more than
// what is particular to it. A keyword's position in the table is its index: the name lookup walks
// the rows and returns that position, and the accessors at the end take it back. The slot layout
// is worked out on the first request for an offset or size and is read-only from then on.
constexpr const char* YN10 = "Y:1,N:0";
// The two digits are the codes of Y and N in that order, so here Y is stored as 0. Swapping this
// list for YN10 in a row keeps the same letters valid but inverts the stored number: the default
// "Y" of CBLSIDE is code 0, while the default "Y" of PRTEXTLINE, which uses YN10, is code 1.
constexpr const char* YN01 = "Y:0,N:1";
// The marker lies far outside the explicit default codes used below, so a row can still give 0, -1
// or 6 as a real code.
constexpr int32_t T = kCodeFromText;

// The codes are a parameter because the pair is not limited to 0 and 1: PHYPAGE passes "Y:1,N:2",
// where neither letter is 0. The default code is not a parameter, so def must be one of the
// letters listed in codes.
constexpr KeywordRow yes_no(const char* name, const char* codes, uint8_t width, const char* def) {
  // The initializers match the fields of KeywordRow by position. A reordered or inserted field
  // there has to be carried through all these builders, as several neighbouring fields are
  // integers that would convert silently.
  return {name, Kind::kChoice, width, codes, 0, def, T, 0};
}
// Pass an explicit code when the default text is not among the listed values, since there is then
// no entry to take the code from. PRTFORM starts as "NN" with code 6, while its list holds just
// NO, PO, LA and LP with codes 0 to 3.
constexpr KeywordRow choice(const char* name, const char* values, uint8_t width, const char* def,
                            int32_t code = T) {
  return {name, Kind::kChoice, width, values, 0, def, code, 0};
}
// Ranges are inclusive and joined by a bar: "0-4|10-13" takes 4 and 10 but not 7. The default may
// lie outside them when its code is explicit, as for PRTLPI with "0" against "6-12". An explicit
// code also wins over a numeric default text: RETRYTIMES!!! has the text "200" but the code 0.
constexpr KeywordRow number(const char* name, const char* ranges, uint8_t width, const char* def,
                            int32_t code = T, int32_t digits = 0, uint8_t flags = 0) {
  // The limit field carries a count of digits here, not a text length. The flags adjust the coded
  // value: with kModulo256 an EXITPAGE!!! of 300 is coded as 44, and with kClampTo99 a MEDCNT of
  // 250 becomes 99, which is why 16 bits suffice for its wide range.
  return {name, Kind::kNumber, width, ranges, digits, def, code, flags};
}
// The limit counts bytes without the terminator. Without kRefuseLonger a value over the limit is
// cut, which suits a title; the directory and file name rows mostly carry the flag, because a cut
// path would name something else.
constexpr KeywordRow text(const char* name, int32_t limit, const char* def = "", uint8_t flags = 0) {
  // Width 0 means there is no coded value, so the default code is a plain 0 and not the marker:
  // with no list of accepted values there is nothing to derive it from.
  return {name, Kind::kText, 0, nullptr, limit, def, 0, flags};
}
// A row of this kind has no accepted list, as its rules are code and not data. A width of 0 means
// that just the text is kept, as for SCALEPER. Rows whose text may be long, such as MEDSUF with
// 518, override the short limit and must then spell out the code before it.
constexpr KeywordRow special(const char* name, uint8_t width, const char* def, int32_t code = T,
                             int32_t limit = kShortTextLimit) {
  return {name, Kind::kSpecial, width, nullptr, limit, def, code, 0};
}
// Nothing is stored for these rows, but they must exist so that the name lookup finds an index.
// The line parser then branches on that index to a line handler, a list or the include step before
// it would set a value.
constexpr KeywordRow line(const char* name) { return {name, Kind::kLine, 0, nullptr, 0, "", 0, 0}; }

// Codes are stored numbers and do not follow a simple count: NO holds 16 between H12 with 15 and
// H13 with 17. H1 is also the beginning of H10 to H15, so a name has to be compared up to its
// colon.
constexpr const char* kSuply =
    "H1:1,H2:2,MA:3,CF:4,CA:5,H3:6,H4:7,H5:8,H6:9,H7:10,H8:11,H9:12,H10:13,H11:14,H12:15,NO:16,H13:17,"
    "H14:18,H15:19,OT:240,AT:255";
constexpr const char* kFormSize =
    "NO:0,A2:2,A3:3,A4:4,A5:5,A6:6,B3:19,B4:20,B5:21,B6:22,PS:32,LT:33,LG:128,OT:240";
// Shared by three bar code rows, of 8 and 16 bits. BARQRDATALEN has the same four names with other
// codes, ALL being 2 there and 0 here, so it cannot use this list.
constexpr const char* kDataLen = "ALL:0,LEN:1,NL1:2,NL2:3";

// Order is part of the contract: other files hold indexes as numbers, such as 86 for INCLUDE, 88
// for FONTnnn and 262 to 264 for three lists, so a row inserted in the middle shifts them all. The
// nameless row at 145 keeps later positions in place. With too few rows the array still compiles
// and its tail becomes nameless kNone rows. The three names starting with "MAPINFO " contain a
// blank, where the line parser ends a keyword, so a file line reaches the MAPINFO row instead.
const std::array<KeywordRow, kKeywordCount> kRows = {{
    /*0*/ text("PRTDEV", 11), text("PRTDRV", 519), text("PRTID", 1039), text("PRTNAME", 64),
    text("PRTCAPS", 127), choice("PRTACS", "IMD:1,SCH:2,FIL:3", 16, "SCH"), choice("DRAFT", "N:1,D:2", 16, "N"),
    choice("PRTFORM", "NO:0,PO:1,LA:2,LP:3", 16, "NN", 6), choice("FORMKIND", "F:1,C:2", 16, "F"),
    choice("SUPLY", kSuply, 16, "CF"),
    /*10*/ choice("FORMSIZE", kFormSize, 16, "A4"), number("COPYG", "0-999", 16, "1"),
    number("COPYN", "0-999", 16, "0"), text("TITLE", 127), number("PRTLPI", "6-12", 16, "0", 0),
    choice("PGLENG", "01:0,12:12", 16, "01"), yes_no("ZQPSPCL", YN10, 16, "N"),
    choice("SIDE", "N:256,Y:512,D:768", 16, "N"), choice("BSUP", "L:0,U:1", 16, "U"),
    choice("UPSIZE", "0:1,1:2,2:3,3:4,4:5,5:6,6:7,7:8,8:9,F:16", 16, "0"),
    /*20*/ yes_no("CBLSIDE", YN01, 16, "Y"), text("OVLPDIR", 518, "", kRefuseLonger),
    text("OVLPNAME", 518, "", kRefuseLonger),
    text("OVLPSUF", 518, "ovd", kNoneEmpties), yes_no("OVLPENT", YN10, 16, "N"),
    number("OVLPREPEAT", "0-999", 16, "0"), yes_no("PASSTHRU", YN10, 16, "N"), text("MEDDIR", 518, "", kRefuseLonger),
    number("MEDCNT", "1-4294967295", 16, "10", T, 0, kClampTo99), special("MEDSUF", 0, "", 0, 518),
    /*30*/ number("PRTCPI", "0-999", 16, "0"), number("PRTDOT", "0-999", 16, "0"),
    choice("JALIGN", "DC:0,DL:1,UC:2,UL:3", 16, "DC"), yes_no("PRTKC", YN01, 16, "Y"),
    choice("PRTDPI", "240:240,400:400,600:600,1200:1200", 16, "0", 0),
    choice("BMPMODE", "PRT:0,DSP:1,OLD:2", 16, "PRT"), text("MEDIADIR", 518, "", kRefuseLonger),
    number("MEDIACNT", "0-4294967295", 16, "0", T, 0, kClampTo99), yes_no("FNTLOG!!!", YN10, 16, "N"),
    text("FONTFACE", 31),
    /*40*/ choice("PRTFONT", "DEV:0,FAC:1", 16, "DEV"), yes_no("ANKFONT", YN01, 16, "Y"),
    yes_no("PUTMSG", YN10, 16, "N"), yes_no("BANNER", YN01, 16, "N"), text("PUTFILE", 127),
    text("FILTER", 15), yes_no("QIDSET", YN10, 16, "N"), yes_no("PHYPAGE", "Y:1,N:2", 16, "N"),
    yes_no("OFFSET", YN10, 16, "N"), yes_no("TRCLOG!!!", YN10, 16, "N"),
    /*50*/ yes_no("PRTLOG!!!", YN10, 16, "N"), yes_no("MIXLENG", YN01, 16, "Y"),
    choice("UNLOAD", "S1:0,S2:1,MA:2,S3:3,S4:4,S5:5,S6:6,S7:7,S8:8,S9:9,S10:10,S11:11,S12:12,S13:13,S14:14,"
           "S15:15,NO:16", 16, "S1"),
    number("PRTPOSX", "0-999", 16, "", -1), number("PRTPOSY", "0-999", 16, "", -1),
    number("PRTMPOSX", "0-99999", 32, "", -1, 5, kAbsentAllowed),
    number("PRTMPOSY", "0-99999", 32, "", -1, 5, kAbsentAllowed), yes_no("PRTAREA", YN01, 16, "Y"),
    yes_no("PACIMG", YN10, 16, "N"), choice("HATCHPTN", "GRY:0,STD:1", 16, "GRY"),
    /*60*/ yes_no("YMKEXTN", YN10, 16, "N"), yes_no("JPNHFUSR", YN10, 16, "N"),
    special("EUCGAIJI", 16, "G369"), special("REPKANJI", 0, "\x81\x51"), special("REPANK", 0, "_"),
    choice("JISTYPE", "90:0,83:1,78:2", 16, "90"), yes_no("ASPEBCCONV", YN10, 16, "N"), text("FORMID", 4),
    yes_no("PRTSCALE", YN10, 16, "N"), special("SCALEPER", 0, "0"),
    /*70*/ text("COMMAND", 1023), yes_no("PRTHOLD", YN10, 16, "N"), yes_no("FONTSVR", YN01, 16, "Y"),
    yes_no("PRTDIALG", YN10, 16, "N"), yes_no("CANBTTN", YN01, 16, "Y"), yes_no("ERRLOG!!!", YN10, 16, "N"),
    yes_no("OVLSTOP", YN01, 16, "Y"), choice("METAOUT", "N:0,F:1,R:2,M:3,FP:4,RP:5,MP:6", 16, "N"),
    text("METAFILE", 518, "", kRefuseLonger), yes_no("EDITPAT", YN10, 16, "N"),
    /*80*/ choice("PRTMODE", "GDI:1", 16, "GDI"), text("BKPNAME", 518, "", kRefuseLonger),
    yes_no("CMPCTPRT", YN10, 16, "N"),
    choice("CMPCTTYPE", "NO:0,2E:1,4H:2,4V:3", 16, "NO"), text("CMPCTBKPNAME", 518, "", kRefuseLonger),
    yes_no("LPCMPCT", YN01, 16, "Y"), line("INCLUDE"), line("MAPINFO"), special("FONTnnn", 0, ""),
    yes_no("PRTCOMBOX", YN10, 16, "N"),
    /*90*/ yes_no("POSOVL", YN01, 16, "Y"), yes_no("PRTEXTLINE", YN10, 16, "Y"), yes_no("PRTVDI", YN01, 16, "Y"),
    choice("LEADING", "O:0,I:1", 16, "O"), yes_no("DEVGTC", YN10, 16, "N"), special("PRTPAGE", 0, "", 0, 511),
    choice("METADC", "PRT:0,DSP:1", 16, "PRT"), yes_no("AREASIZE", YN10, 16, "N"), line("MAPFONT"),
    choice("COMP!!!", "N:1,R:2", 16, "", 0),
    /*100*/ yes_no("TRANSLATE!!!", YN01, 16, "Y"), yes_no("QUALITYPRT", YN01, 16, "Y"),
    yes_no("PSPUTG3!!!", YN10, 16, "N"), text("FORMNAME!!!", 518, "", kRefuseLonger), text("DENAME!!!", 63),
    number("PRTSTYLE!!!", "0-3", 16, "0"), number("INITPAGE!!!", "0-999", 16, "1"),
    yes_no("AUTORECSET!!!", YN01, 16, "Y"), yes_no("PRTDLGMINBOX!!!", YN01, 16, "Y"),
    number("PAPERSIZEX", "0-99999", 32, "", -1, 5, kAbsentAllowed),
    /*110*/ number("PAPERSIZEY", "0-99999", 32, "", -1, 5, kAbsentAllowed),
    number("PAPERSIZEX!!!", "0-99999", 32, "", -1, 5, kAbsentAllowed),
    number("PAPERSIZEY!!!", "0-99999", 32, "", -1, 5, kAbsentAllowed), number("REDUCTMODE!!!", "0-2", 16, "0"),
    choice("DDOVL", "N:0,M:2", 16, "N"), number("OVLPRIOR!!!", "0-1", 16, "0"),
    number("POSPRIOR!!!", "0-1", 16, "0"), number("PAPERPRIOR!!!", "0-1", 16, "0"),
    choice("ALLLOG!!!", "N:0,Y:1,1:2,2:3", 16, "N"), number("RETRYTIMES!!!", "0-1000", 16, "200", 0),
    /*120*/ number("RETRYINTVL!!!", "1-100", 16, "10", 0), text("CGIPATH!!!", 518, "", kRefuseLonger),
    text("VUXUSERNAME!!!", 518), text("VUXPASSWORD!!!", 518), choice("VUXCASHE!!!", "Y:0,N:1", 16, "Y"),
    text("VUXPROXY!!!", 518), text("VUXPROXYBYPASS!!!", 518), number("VUXPROXYTYPE!!!", "0-2", 16, "0"),
    special("STREAM", 16, "", 0), text("STREAMENV", 518, "", kRefuseLonger),
    /*130*/ yes_no("PARTHREVISION!!!", YN01, 16, "Y"), yes_no("YSUP", YN10, 16, "N"),
    yes_no("CORRLPOS!!!", YN01, 16, "Y"), yes_no("DEVRES", YN10, 16, "N"), choice("UCSTYPE!!!", "L:1,B:2", 16, "", 0),
    yes_no("ZELICONV!!!", YN10, 16, "N"), choice("MEDIAMODE", "PRT:0,DSP:1,MDA:2", 16, "PRT"),
    text("MINCHOW", 31), text("GOTHICW", 31), text("MINCHO", 31),
    /*140*/ text("GOTHIC", 31), number("PRTPAGEDGT!!!", "3-5", 16, "3"), line("DISTRIBUTE"),
    choice("LOGICALSIZE", "F:1,U:2", 16, "", 0), special("LFCODE", 8, "", 0), {nullptr, Kind::kNone, 0, nullptr, 0, "", 0, 0},
    yes_no("LFPRINT", YN10, 16, "N"), number("BARGAP", "1-99999", 32, "", 0),
    special("BARNWRATIO", 16, "0103"), choice("BARQZONE", "I:1,O:2", 16, "", 0),
    /*150*/ number("SUPLYPRIOR!!!", "0-1", 16, "0"), number("PRTFORMPRIOR!!!", "0-1", 16, "0"),
    special("MAPINFO SUPLY,OT", 0, "", 0, 63), special("MAPINFO FORMSIZE,OT", 0, "", 0, 63),
    special("MAPINFO FORMKIND,F", 0, "", 0, 63), text("STREAMFILE", 518, "", kRefuseLonger), text("PUBLICKEY", 255),
    text("STREAMDRV!!!", 518, "", kRefuseLonger), choice("CONTSPOOL", "LV1:1,LV2:2,LVZ:35", 16, "LVZ"),
    special("BARFNC1", 8, "FB"),
    /*160*/ special("BARFNC2", 8, "FC"), special("BARFNC3", 8, "FD"), special("BARFNC4", 8, "FE"),
    choice("CODETYPE", "EUC_U90:0,EUC_S90:1", 16, "EUC_U90"), text("PRINTOPTION!!!", 127),
    choice("UNICHARWIDTH", "USR:0,DEF:1,SYS:2", 16, "USR"), yes_no("INITRESTRAINT", YN01, 16, "Y"),
    yes_no("DEFPRINTER!!!", YN01, 16, "Y"), number("SETPRTDIALOG", "0-4|10-13", 16, "0"),
    number("PREVIEW", "0-4", 16, "0"),
    /*170*/ yes_no("AUTOMEDIATYPE!!!", YN10, 16, "N"), number("XMLRECINIT", "0-3", 16, "0"),
    choice("MEDIAENGINE!!!", "YJ:0,MS:1", 16, "YJ"), yes_no("RECCNTLPRIOR", YN10, 16, "N"),
    choice("YENPRINT!!!", "S:0,Y:1,N:2", 16, "S"), yes_no("UXPOVLDIR!!!", YN01, 16, "Y"),
    choice("BAR128DATALEN", kDataLen, 16, "ALL"), choice("CORRECTPOS", "FLD:0,ALL:1,NONE:2", 16, "FLD"),
    choice("INTMEDCODE", "E:0,L:1", 16, "E"), text("EXITPROC!!!", 518, "", kRefuseLonger),
    /*180*/ text("EXITPARAM!!!", 512), choice("BINDMARGIN", "ALL:0,BOTH:1", 16, "ALL"),
    number("PRTITEMCTL", "0-9", 16, "3", T, 1), text("WINSPLTYP!!!", 32),
    choice("BARQRDATALEN", "NL1:1,ALL:2,LEN:3,NL2:4", 16, "DEF", 0), yes_no("OVLQUALITY", YN10, 16, "N"),
    yes_no("EXTERNALCHAR!!!", YN10, 16, "N"), text("TEXTAGENTURL!!!", 518, "", kRefuseLonger),
    text("CHARSETNAME!!!", 31),
    text("GLYPCTLLIB!!!", 518, "", kRefuseLonger),
    /*190*/ text("GLYPCTLPROC!!!", 518), yes_no("TEXTCOMPRESS!!!", YN10, 16, "N"), line("SERIALNUMBER!!!"),
    choice("BARQRXMLDATA", "U:0,B:1", 8, "U"), choice("LWUNDEFFONT!!!", "DEF:0,FLD:1", 8, "DEF"),
    yes_no("CMPCTEVEN2E", YN10, 8, "N"), yes_no("OVLCORRECT", YN10, 8, "N"),
    choice("FMCHARPOS!!!", "P:0,L:1", 8, "P"), choice("FNPANKZOOM!!!", "Y:0,N:1", 8, "Y"),
    choice("LWCHARPITCH!!!", "1440:0,7200:1,CPI:2,MM:3", 8, "1440"),
    /*200*/ yes_no("JPNCPITCH!!!", YN10, 8, "N"), text("GAIJIDIR!!!", 518, "", kRefuseLonger),
    choice("CHRROWMID!!!", "Y:1", 16, "", 0),
    number("ULOFFSET!!!", "0-32767", 16, "0"), choice("VRTCLWRUL!!!", "L:0,R:1", 16, "L"),
    text("EXITMOD!!!", 518, "", kRefuseLonger), text("EXITMODPARAM!!!", 512),
    number("EXITPAGE!!!", "0-99999", 32, "0", T, 5, kModulo256), yes_no("PREVIEWLINE", YN10, 8, "N"),
    number("MEDIADPIX", "1-65534", 16, "", -1, 5),
    /*210*/ number("MEDIADPIY", "1-65534", 16, "", -1, 5),
    choice("USECHARTYPE", "DEF:1,UNI:2,KRN:3,TOU:4", 8, "", 0), line("UNICODEN"), line("UNICODEW"),
    choice("FONTCHK", "Y:0,N:1", 8, "Y"), special("STAMP", 8, "NO", 0), choice("STAMPTYPE", "T2:0,T1:1", 16, "T2"),
    line("HYPHTOP"), line("HYPHEND"), yes_no("HYPHHANG", YN10, 8, "N"),
    /*220*/ yes_no("HYPHJUSTIFY", YN10, 8, "N"), choice("SETERRORMODE!!!", "Y:0,N:1", 8, "Y"),
    choice("XMLDELLEADSPACE", "Y:0,N:1", 8, "Y"), choice("XYRESOLUTION", "F:0,D:1", 8, "F"),
    special("PREVIEWZOOM", 0, "E", 0), yes_no("BARCHKNOC128", YN10, 8, "N"),
    choice("TRANSSTATICATRW", "Y:0,N:1", 8, "Y"), yes_no("TIFFEXT", YN10, 8, "N"), yes_no("UNIQDATE", YN10, 8, "N"),
    yes_no("LWOLDREDUCTION!!!", YN10, 8, "N"),
    /*230*/ choice("LWTIME!!!", "NO:0,LV1:1", 8, "NO"), choice("PRTIME!!!", "NO:0,LV1:1", 8, "NO"),
    choice("ALLTIMELOG!!!", "NO:0,LV1:1,LV2:2,LV3:3,LV1T:17,LV2T:18,LV3T:19", 8, "LV1"),
    choice("BARPDFDATALEN", kDataLen, 8, "ALL"), choice("BARMAXIDATALEN", kDataLen, 8, "ALL"),
    choice("AREAOVERFLOW", "D:0,C:1,S:2,E:3", 8, "D"), yes_no("OVERFLOWWARNING", YN10, 8, "N"),
    text("PADKANJI", 8), special("PADANK", 8, "", 0), choice("BARADJUSTEFFECTP!!!", "Y:0,N:1", 8, "Y"),
    /*240*/ choice("BAREAN128AI", "0:0,1:1", 8, "0"), number("BARCONVENIDOT", "1-255", 16, "0", 0, 3),
    choice("BARCONVENIPATTERN", "1:1,2:2", 8, "0", 0), number("BARPDFRESOLUTION", "1-65535", 32, "", 0, 5),
    yes_no("BARCONVENIIMAGE", YN10, 8, "N"), choice("BARARRANGEMENT", "C:0,L:1", 8, "C"),
    yes_no("LINEDATASIZE!!!", YN10, 8, "N"), yes_no("BARCORRECT", YN10, 8, "N"),
    choice("COLORPRINT!!!", "A:0,C:1,M:2", 8, "A"), yes_no("LWRITESIZEX", YN10, 8, "N"),
    /*250*/ choice("MIXDELBACKSPACE!!!", "Y:0,N:1", 8, "Y"), choice("LFSUP", "N:0,H:1", 8, "N"),
    yes_no("PDFFILLSPACE!!!", YN10, 8, "N"), yes_no("LISTFORMAT", YN10, 8, "N"),
    number("XLSXBASEX!!!", "144-14400", 16, "960"), number("XLSXBASEY!!!", "0|120-14400", 16, "360"),
    number("XLSXCUSTX!!!", "0-144", 16, "144"), number("XLSXCUSTY!!!", "0-144", 16, "144"),
    yes_no("BARCUST4DIR", YN10, 8, "N"), yes_no("PDFBARQRPART", YN10, 8, "N"),
    /*260*/ choice("JISGLYPH", "E:0,S:1,90:2,04:3", 8, "E"), choice("MDARESOLUTION", "STD:0,EXT:1", 8, "STD"),
    line("DISTRIBUTEP"), line("DISTRIBUTEL"), line("DISTRIBUTEW"), yes_no("LFCODEJP", YN10, 8, "N"),
    choice("LWOLDPOSITION", "E:0,N:1,Y:2", 8, "E"), choice("TRACELOG!!!", "E:0,N:1,Y:2", 8, "E"),
}};

// Both arrays are indexed by keyword, and the slots lie end to end without gaps: the offset of one
// plus its size is the offset of the next.
struct Slots {
  std::array<int32_t, kKeywordCount> offset{};
  std::array<int32_t, kKeywordCount> size{};
};

const Slots& slots() {
  // A function-local static is initialized once even when several threads make the first call
  // together, so callers need no lock.
  static const Slots laid_out = [] {
    Slots s;
    int32_t next = 0;
    for (int i = 0; i < kKeywordCount; ++i) {
      const KeywordRow& row = kRows[static_cast<size_t>(i)];
      // Stays 0 for kLine and kNone rows, which keep no text.
      int32_t limit = 0;
      // Choices and numbers use the common short limit and not row.limit, which is 0 or a count of
      // digits for them. PRTITEMCTL allows one digit, yet its slot has the full short length.
      if (row.kind == Kind::kText || row.kind == Kind::kSpecial) limit = row.limit;
      else if (row.kind == Kind::kChoice || row.kind == Kind::kNumber) limit = kShortTextLimit;
      s.offset[static_cast<size_t>(i)] = next;
      // The extra byte is for the terminator. Rows without text still get one byte, enough for an
      // empty string, so every index has a valid slot of its own.
      s.size[static_cast<size_t>(i)] = limit + 1;
      // PRTDEV with limit 11 takes bytes 0 to 11, PRTDRV starts at 12 with 520 bytes, PRTID at 532
      // with 1040, and PRTNAME at 1572. Raising one limit moves every later slot, and the final
      // sum has to fit PrintInfTbl::texts.
      next += limit + 1;
    }
    return s;
  }();
  return laid_out;
}

}  // namespace

// A failed name lookup gives -1, which the cast turns into a huge position, so callers test for a
// negative index first, as the line parser does.
const KeywordRow& keyword_row(int index) { return kRows[static_cast<size_t>(index)]; }
int32_t text_slot_offset(int index) { return slots().offset[static_cast<size_t>(index)]; }
// The longest text that fits is one byte less than this size.
int32_t text_slot_size(int index) { return slots().size[static_cast<size_t>(index)]; }

}  // namespace printerinfo
