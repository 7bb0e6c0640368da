// The printer information table that the forms print engine shares with
// the printer information library: one zero-filled block holding every
// keyword's coded value (what the engine acts on) and text value (what a
// caller reads back), the font names and the few keywords with richer
// storage. Both libraries use this one definition.
#pragma once

#include <cstddef>
#include <cstdint>

#include "forms/platform/printplatform.h"

namespace printerinfo {

inline constexpr int kKeywordCount = 268;       // indices 0 to 267
inline constexpr int kShortTextLimit = 15;      // text value of a coded keyword
inline constexpr int kTextPoolSize = 32768;     // every keyword's text slot
inline constexpr int kFontCount = 256;
inline constexpr int kFontNameLimit = 31;
inline constexpr uint16_t kTableVersion = 257;
inline constexpr int kMapInfoSlots = 34;
inline constexpr int kMapInfoLimit = 63;
inline constexpr int kPageMapSize = 12800;   // one bit per page 0 to 99,999+
inline constexpr int kSerialSlots = 16;
inline constexpr int kSerialLimit = 519;
inline constexpr int kHyphenLimit = 512;
inline constexpr int kMapFontPairs = 255;
inline constexpr int kMapFontNameLimit = 63;
inline constexpr char kEyeCatcher[] = "YJH-Zeld/ZQ PrintInfTbl";
inline constexpr int kPathLimit = 1039;         // a found path or URL
inline constexpr int kListEntrySize = 1040;
inline constexpr int kListValueLimit = 518;
inline constexpr int kListGrowth = 16;          // entries added at a time
inline constexpr int kListMostEntries = 32767;

// Flag bits of the first flag word.
inline constexpr uint16_t kFlagParsingInclude = 0x0001;
inline constexpr uint16_t kFlagOutOfMemory = 0x0010;
inline constexpr uint16_t kFlagNotJapan = 0x0100;
// Second flag word: no MEDSUF value given yet.
inline constexpr uint16_t kFlagNoMedsuf = 0x8000;

// Marks of library names that a file found through a URL (directly or by
// INCLUDE) chose, so that the engine can refuse to load them.
inline constexpr uint8_t kUrlChoseExitProc = 0x01;     // EXITPROC!!!
inline constexpr uint8_t kUrlChoseGlyphLib = 0x02;     // GLYPCTLLIB!!!
inline constexpr uint8_t kUrlChoseExitModule = 0x04;   // EXITMOD!!!

// The lists of the table, by order of their keywords.
enum PinfListId : int { kListInclude, kListDistribute, kListDistributeP, kListDistributeL, kListDistributeW,
                        kListCount };

// One list: entries of 1,040 bytes, each a NUL-terminated text of at most
// 518 bytes, in one block that grows by 16 entries.
struct PinfList {
  int32_t count;
  int32_t capacity;
  MemHandle handle;
  char (*entries)[kListEntrySize];   // the locked array, null until the first entry
};

// What ZelpEnvRead answers for MAPFONT: the pair count and the first pair.
struct PinfMapFontPair {
  const char* font;
  const char* replacement;
};
struct PinfMapFontAnswer {
  int32_t count;
  PinfMapFontPair* pairs;
};

struct PrintInfTbl {
  char eye_catcher[24];
  printplatform::MemHandle own_handle;
  uint16_t version;
  uint16_t flags;
  uint16_t flags2;
  char font_number[4];
  // Coded value of each keyword by index, kept within the keyword's coded
  // width (8, 16 or 32 bits, sign-extended so that "not given" reads -1).
  int32_t codes[kKeywordCount];
  // BARNWRATIO's second number; STAMP's colour; SCALEPER's factor text;
  // PREVIEWZOOM's coded text; REPKANJI's two bytes.
  int32_t bar_wide_ratio;
  uint8_t stamp_rgb[3];
  char scale_factor[5];
  char preview_zoom[4];
  uint8_t replacement_kanji[2];
  uint8_t font_set[kFontCount / 8];
  char font_names[kFontCount][kFontNameLimit + 1];
  // Printer-side names of paper sizes, paper sources and the form kind.
  char map_info[kMapInfoSlots][kMapInfoLimit + 1];
  // PRTPAGE's selection: page n is bit 0x80 >> (n % 8) of byte n / 8; the
  // bit of page 0 says that a selection is held.
  uint8_t page_map[kPageMapSize];
  char serial_numbers[kSerialSlots][kSerialLimit + 1];
  char hyphen_top[kHyphenLimit + 2];
  char hyphen_end[kHyphenLimit + 2];
  // MAPFONT pairs: a font name and its replacement each.
  int32_t map_font_count;
  char map_fonts[kMapFontPairs][2][kMapFontNameLimit + 1];
  // The text values, each at its keyword's slot (see pinf_text_slot).
  char texts[kTextPoolSize];

  // The table's own module context (every file of the table is read
  // through it) and the URL access settings registered with it; the
  // settings' texts point at the table's own text values.
  ExZqTbl* context;
  VuxPara vux_para;
  // Where the file of the open was found: a full path or URL.
  char found_path[kPathLimit + 1];
  PinfList lists[kListCount];
  // The width tables that UNICODEN and UNICODEW lines build; null until the
  // first such line. Freed with the table unless the engine takes them.
  ZqUniInfo* width_info;
  ZqUniSuppleInfo* supplementary_info;
  // Library names chosen by a file found through a URL (kUrlChose*), and
  // whether the text being parsed now is such a file.
  uint8_t url_chosen;
  uint8_t parsing_url_file;
  // Answers of ZelpEnvRead, rebuilt at each call.
  const char* map_info_answer[kMapInfoSlots];
  PinfMapFontPair map_font_pairs[kMapFontPairs];
  PinfMapFontAnswer map_font_answer;
};

// The record of common printer settings an application may hand the print
// API instead of a file (little-endian, byte-exact). Texts end with a NUL
// within their width; an `*_at` field is the distance in bytes from the
// start of the record to a NUL-terminated text behind it (0: none).
#pragma pack(push, 1)
struct PrintInfRecord {
  char prtid[16];
  int16_t prtacs;
  char prtdev[12];
  int16_t draft;
  int16_t prtform;
  uint16_t copyg;
  int16_t formkind;
  uint16_t suply;
  uint16_t formsize;
  uint16_t prtlpi;
  int16_t zqpspcl;
  int16_t side;
  int16_t bsup;
  uint16_t upsize;
  uint16_t ovlpdir_at;
  uint8_t unused_54[2];
  char ovlpname[8];
  uint16_t meddir_at;
  uint8_t unused_66[2];
  uint16_t medcnt;
  uint16_t prtcpi;
  uint16_t mediadir_at;
  uint8_t unused_74[2];
  uint16_t mediacnt;
  int16_t prtdialg;
  char fontface[32];
  char medsuf[8];
  int16_t prtfont;
  int16_t banner;
  int16_t jalign;
  uint16_t putfile_at;
  char prtname[16];
  uint16_t prtdot;
  int16_t putmsg;
  char ovlpsuf[8];
  int16_t prtkc;
  int16_t ankfont;
  char filter[16];
  int16_t pacimg;
  int16_t prtscale;
  uint8_t qidset;
  uint8_t phypage;
  uint16_t prtposx;
  uint16_t prtposy;
  uint16_t title_at;
  uint8_t hatchptn;
  uint8_t ymkextn;
  int16_t eucgaiji;
  uint8_t unused_192;
  uint8_t repkanji[2];
  uint8_t repank;
  uint8_t unused_196;
  char formid[5];
  char scaleper[5];
  uint8_t unload;
  uint8_t offset;
  uint8_t pgleng;
  uint16_t command_at;
  uint8_t unused_212;
  uint8_t fontsvr;
  uint8_t prthold;
  uint8_t ovlpent;
  uint8_t flags;             // bit 0: the fields from long_prtname on are given
  uint8_t unused_217;
  uint8_t jpnhfusr;
  uint8_t unused_219[17];
  uint8_t jistype;
  uint8_t cblside;
  uint16_t prtdpi;
  uint16_t ovlprepeat;
  uint16_t copyn;
  uint8_t mixleng;
  uint8_t unused_245;
  uint16_t prtmposx;
  uint16_t prtmposy;
  int16_t alllog;
  uint8_t unused_252[4];
  char long_prtname[66];
  char prtdrv[66];
  uint8_t metaout;
  uint8_t editpat;
  uint16_t metafile_at;
};
#pragma pack(pop)
static_assert(sizeof(PrintInfRecord) == 392);
static_assert(offsetof(PrintInfRecord, ovlpname) == 56 && offsetof(PrintInfRecord, fontface) == 80);
static_assert(offsetof(PrintInfRecord, eucgaiji) == 190 && offsetof(PrintInfRecord, repkanji) == 193);
static_assert(offsetof(PrintInfRecord, command_at) == 210 && offsetof(PrintInfRecord, flags) == 216);
static_assert(offsetof(PrintInfRecord, jistype) == 236 && offsetof(PrintInfRecord, alllog) == 250);
static_assert(offsetof(PrintInfRecord, long_prtname) == 256 && offsetof(PrintInfRecord, metafile_at) == 390);

}  // namespace printerinfo

// ---- the entries of the printer information library ----
// Every entry's last argument is its out-code: 0 success, 10 memory, 11 disk
// full, 20 another file error or a short read, 21 file not found, 30 not a
// table, 40 no record, 60 a report or saved file not written whole, 50 unknown keyword, 51 value rejected, 52 no answer given.
#define PRINTERINFO_API extern "C" __attribute__((visibility("default")))

using printerinfo::PrintInfRecord;
using printerinfo::PrintInfTbl;

// A table with the defaults, the caller's URL settings (block or null, CGI
// path or null) and, when a file name is given, that file parsed into it:
// found through ZELDDIR first (search flag 1), the folders of the list and
// the default search, with ".suffix" added for a non-empty suffix. Null with
// the out-code when the file cannot be read; a returned table may still
// carry 50 or 51 from its last line.
PRINTERINFO_API PrintInfTbl* ZelpEnvOpen(void* reserved, VuxPara* settings, const char* file_name,
                                         const char* folders, const char* suffix, int32_t search_flag,
                                         int32_t* out_code, const char* cgi_path);
// As ZelpEnvOpen; a file that cannot be read gives a defaults-only table
// (out-code 0). Only a memory shortage gives null (10).
PRINTERINFO_API PrintInfTbl* ZelpEnvOpenEx(void* reserved, VuxPara* settings, const char* file_name,
                                           const char* folders, const char* suffix, int32_t search_flag,
                                           int32_t* out_code, const char* cgi_path);
// A keyword's value: plain keywords copy their text with its NUL into
// `answer` (the keyword's limit plus one byte, at most 1,040); INCLUDE with
// `extra`, MAPINFO, MAPFONT, the DISTRIBUTE lists (`extra` required, the
// count) and SERIALNUMBER!!! store an address into the slot `answer` names.
PRINTERINFO_API int32_t ZelpEnvRead(PrintInfTbl* table, const char* keyword, void* answer, int32_t* extra,
                                    int32_t* out_code);
// Sets a keyword as a file line would; INCLUDE reads the named file into
// the table, the list keywords append.
PRINTERINFO_API int32_t ZelpEnvWrite(PrintInfTbl* table, const char* keyword, const char* value, void* reserved,
                                     int32_t* out_code);
// Copies an application's printer information record into a table opened
// without a file: 40 without a record.
PRINTERINFO_API int32_t ZelpEnvConv(PrintInfTbl* table, void* reserved, const PrintInfRecord* record,
                                    void* reserved2, int32_t* out_code);
// With ZELDPTCHK "Y" (or "ALL!!!": every keyword) writes a check report on
// the table into ZELDPRT under the work folder: the name asked for (or a
// generated one) with `number` (-1: none) appended and the extension TXT;
// `report_name` (520 bytes, or null) receives the file's name. The table's
// PRTDRV becomes `printer` when that is not empty. Passwords are masked.
PRINTERINFO_API int32_t ZelpEnvCheckFile(PrintInfTbl* table, void* reserved, char* report_name, int32_t number,
                                         const char* info_file, int32_t non_file, const char* printer,
                                         int32_t* out_code);
// Writes the table's keywords as a printer information file that
// ZelpEnvOpen reads back; `file_name` (520 bytes, or null) in and out.
PRINTERINFO_API int32_t ZelpEnvSaveFile(PrintInfTbl* table, void* reserved, char* file_name, int32_t number,
                                        int32_t all_keys, int32_t skip_empty, int32_t* out_code);
// Frees the table, its lists and width tables, and closes its context.
PRINTERINFO_API int32_t ZelpEnvClose(PrintInfTbl* table, void* reserved, int32_t* out_code);
// The text of a file (search flag as for the open) in a block of its own:
// the result is the text length including the 8 line feeds that follow the
// file's bytes; the caller frees the block with ExZqMemSpdel(*handle).
PRINTERINFO_API int32_t ZelpEnvFileLoad(ExZqTbl* context, const char* file_name, int32_t search_flag,
                                        MemHandle* handle, char** text, int32_t* out_code);
