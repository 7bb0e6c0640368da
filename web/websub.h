// The web subroutines: the work area a COBOL program passes to every WBSUB_
// entry, the internal area the library hangs on it for one request, the
// process block of the server forms, and the detailed result codes.
//
// The same entries are built three times, one binding layer each:
// libwebserverext.so (ISAPI), libwebplugin.so (NSAPI), libwebgateway.so (CGI).
// Every entry takes the work area and returns 0 (done; WBSUB_RESULT 0 or a
// warning that was reported) or -1 (not done; WBSUB_RESULT the error code).
//
// 64-bit layout: the work area keeps every field's order and width; its
// pointer fields are native 8-byte pointers, so the offsets of the fields
// from WBSUB_SERVER_CONTEXT on differ from the 32-bit original. Code and
// tests use the field names.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::os {
class Heap;
}

// Detailed result codes (WBSUB_RESULT).
enum : int32_t {
  WBSUB_OK = 0,
  WBSUB_NO_SERVER_CONTEXT = 100,      // ISAPI, NSAPI: no server context in the work area
  WBSUB_BAD_WORK_AREA = 1100,         // not initialised, damaged, from another binding; CGI: a context
  WBSUB_CODE_NOT_SUPPORTED = 1500,    // the program's runtime code is EUC or EBCDIC
  WBSUB_RUNTIME_INFO_MISSING = 1501,  // runtime code, product information or national form not available
  WBSUB_NAME_NEGATIVE = 2050,         // warning: WBSUB_SEARCH_LENGTH negative, the trimmed length used
  WBSUB_NAME_TOO_LONG = 2051,         // warning: WBSUB_SEARCH_LENGTH above 1,024, 1,024 used
  WBSUB_NOT_POST_GET = 3000,          // warning: the request method is neither POST nor GET
  WBSUB_ALREADY_ACTIVE = 3001,        // WBSUB_INIT on an active work area
  WBSUB_OUT_OF_MEMORY = 3002,
  WBSUB_READ_FAILED = 3020,           // the body could not be read whole (failure, end or time limit)
  WBSUB_CONTENT_TOO_LARGE = 3021,     // the declared size is above the limit (@ZEV_WEB_MAX_CONTENT)
  WBSUB_MULTIPART_MALFORMED = 3040,
  WBSUB_MULTIPART_NO_BOUNDARY = 3041,
  WBSUB_MULTIPART_NOT_POST = 3042,
  WBSUB_BAD_OUT_CODE = 3065,          // warning: @ZEV_WEB_OUT_CODE is invalid
  WBSUB_CONVERT_UTF8_UCS2 = 3200,
  WBSUB_CONVERT_UCS2_OUT = 3201,
  WBSUB_CONVERT_SJIS_UCS2 = 3202,
  WBSUB_CONVERT_SJIS_UTF8 = 3203,
  WBSUB_CONVERT_UTF8_SJIS = 3210,
  WBSUB_CONVERT_UNMAPPED = 3211,      // a character had no Shift-JIS form and became "_"
  WBSUB_NOT_IN_CODE_SET = 3700,       // a name or value is in none of the input code sets (kept)
  WBSUB_COOKIE_READ_FAILED = 3850,
  WBSUB_ICONV_FAILED = 3900,          // iconv library, entry, code pair or conversion failed
  WBSUB_NO_PARAMETERS = 4000,         // the request has no parameter list
  WBSUB_COUNT_BELOW_ONE = 4006,       // warning: WBSUB_SEARCH_COUNT below 1, 1 used
  WBSUB_ICONV_CUT = 4008,             // converted text longer than 1,024 bytes, cut; a value cut to GET_DATA
  WBSUB_OLDER_DELETE_NO_NAME = 4400,  // WBSUB_CNV_DEL without a name
  WBSUB_DELETE_NAME_NEGATIVE = 4401,
  WBSUB_DELETE_NAME_TOO_LONG = 4402,
  WBSUB_DELETE_NOT_FOUND = 4450,      // store empty or name not registered
  WBSUB_REPLACE_UNKNOWN_NAME = 4470,
  WBSUB_DELETE_FAILED = 4480,
  WBSUB_COMMAND_NOT_STARTED = 5000,
  WBSUB_COMMAND_EMPTY = 5001,
  WBSUB_UPLOAD_NO_FILE_NAME = 5500,
  WBSUB_UPLOAD_NONE = 5501,            // the request has no file parts
  WBSUB_UPLOAD_NO_DIRECTORY = 5510,
  WBSUB_UPLOAD_DIRECTORY_CUT = 5511,
  WBSUB_UPLOAD_NO_FILENAME = 5520,
  WBSUB_UPLOAD_FILENAME_CUT = 5521,
  WBSUB_UPLOAD_NO_CONTENT_TYPE = 5530,
  WBSUB_UPLOAD_CONTENT_TYPE_CUT = 5531,
  WBSUB_UPLOAD_FILE_EXISTS = 5550,     // the name is taken (also by a link)
  WBSUB_UPLOAD_NOT_CREATED = 5551,     // not created, or its data not written whole (the file removed)
  WBSUB_UPLOAD_PATH_NOT_RECORDED = 5552,
  WBSUB_UPLOAD_NOT_GENERATED = 5580,   // DEL of a file GEN did not write in this request
  WBSUB_UPLOAD_NOT_DELETED = 5581,
  WBSUB_TEMPLATE_NOT_OPENED = 6100,
  WBSUB_TEMPLATE_READ_FAILED = 6101,   // also an odd byte count of a UTF-16 template
  WBSUB_TEMPLATE_EMPTY = 6102,
  WBSUB_KEYWORD_UNKNOWN = 6105,        // no such data, a repetition it cannot fill, a name too long
  WBSUB_LINE_TOO_LONG = 6106,          // a replaced line would pass its capacity
  WBSUB_KEYWORD_UNCLOSED = 6107,       // no closing keyword, an empty name, a block without END
  WBSUB_KEYWORD_NAME_TOO_LONG = 6108,  // in Shift-JIS output
  WBSUB_WRITE_FAILED = 6120,          // a write to the client failed (refused, nothing written, closed)
  WBSUB_TEMPLATE_LINE_CUT = 6130,      // reported only: a long template line is written in pieces
  WBSUB_TEMPLATE_CODE_REFUSED = 6140,  // the template's code cannot be written in the output code
  WBSUB_CNV_NO_NAME = 6300,
  WBSUB_CNV_NAME_NEGATIVE = 6301,
  WBSUB_CNV_NAME_TOO_LONG = 6302,
  WBSUB_CNV_NO_VALUE = 6303,
  WBSUB_CNV_VALUE_NEGATIVE = 6304,
  WBSUB_CNV_VALUE_TOO_LONG = 6305,
  WBSUB_ADD_EXISTING_NAME = 6310,
  WBSUB_STORE_FAILED = 6320,
  WBSUB_REGISTER_DELETE_FAILED = 6330,
  WBSUB_TEXT_NEGATIVE = 6503,
  WBSUB_TEXT_TOO_LONG = 6504,
  WBSUB_HEADER_WRITTEN = 6700,        // the response header has already been written
  WBSUB_EXTRA_HEADER_NEGATIVE = 6704,
  WBSUB_EXTRA_HEADER_TOO_LONG = 6706,
  WBSUB_NOTHING_TO_REGISTER = 6708,
  WBSUB_CONTENT_TYPE_DIFFERS = 6710,
  WBSUB_STATUS_DIFFERS = 6714,
  WBSUB_CONTENT_TYPE_REFUSED = 6730,  // not registered: no memory, or CR, LF or NUL in the value
  WBSUB_STATUS_REFUSED = 6734,        // not registered: no memory, or not three digits nor HIGH-VALUE
  WBSUB_EXTRA_HEADER_REFUSED = 6736,  // not registered: no memory, or CR, LF or NUL in the line
  WBSUB_USER_UNREADABLE = 7010,
  WBSUB_USER_CUT = 7011,
  WBSUB_PASSWORD_UNREADABLE = 7020,
  WBSUB_PASSWORD_CUT = 7021,
  WBSUB_ADDRESS_UNREADABLE = 7030,
  WBSUB_ADDRESS_CUT = 7031,
  WBSUB_AUTH_TYPE_UNREADABLE = 7040,
  WBSUB_AUTH_TYPE_CUT = 7041,
  WBSUB_NO_SESSION = 7500,             // END, ALTER, SET or GET data without an attached session
  WBSUB_SESSION_HEADER_WRITTEN = 7510,  // START after the response header was written
  WBSUB_END_HEADER_WRITTEN = 7520,      // END after the response header was written
  WBSUB_SESSION_TIMER_FAILED = 7570,    // START: the timer thread could not be started
  WBSUB_SESSION_CANCEL_FAILED = 7580,   // INIT: the timer of the attached session could not be stopped
  WBSUB_SESSION_COOKIE_REFUSED = 7584,  // INIT: the session cookie or User-Agent does not match (no session)
  WBSUB_SESSION_TABLE_FAILED = 7588,
  WBSUB_SESSION_RESUME_FAILED = 7590,
  WBSUB_SESSION_ALREADY = 7600,
  WBSUB_SESSION_TIMEOUT_ZERO = 7602,
  WBSUB_SESSION_TIMEOUT_CUT = 7604,     // warning: above 999,999, 999,999 used
  WBSUB_SESSION_BAD_KIND = 7606,
  WBSUB_SESSION_COOKIE_FAILED = 7608,   // the User-Agent, the cookie name or value could not be made
  WBSUB_SESSION_LENGTH_ZERO = 7610,     // also a negative length
  WBSUB_SESSION_LENGTH_CUT = 7614,      // warning: above 999,999,999, 999,999,999 used
  WBSUB_SESSION_NOT_OBJECT = 7618,
  WBSUB_SESSION_LENGTH_DIFFERS = 7650,
  WBSUB_SESSION_REFERENCE_NOT_NULL = 7660,
  WBSUB_SESSION_NO_DATA = 7670,
  WBSUB_ALTER_TIMEOUT_ZERO = 7680,
  WBSUB_HEADER_NAME_NEGATIVE = 8004,  // no value returned
  WBSUB_HEADER_NAME_TOO_LONG = 8006,  // no value returned
  WBSUB_HEADER_NAME_MISSING = 8008,
  WBSUB_HEADER_READ_FAILED = 8010,
  WBSUB_HEADER_TOO_LARGE = 8020,      // the value does not fit the 1,024-byte read buffer
  WBSUB_HEADER_ABSENT = 8024,         // not in the name table, or not in the request
  WBSUB_COOKIE_HEADER_WRITTEN = 8500,  // SET, DEL or INIT_COOKIE after the header was written
  WBSUB_COOKIE_NO_NAME = 8510,
  WBSUB_COOKIE_NAME_NEGATIVE = 8512,   // the trimmed length used
  WBSUB_COOKIE_NAME_TOO_LONG = 8514,   // above 64, 64 used
  WBSUB_COOKIE_NO_VALUE = 8520,
  WBSUB_COOKIE_VALUE_NEGATIVE = 8522,  // the trimmed length used
  WBSUB_COOKIE_VALUE_TOO_LONG = 8524,  // above 1,024, 1,024 used
  WBSUB_COOKIE_REPLACE_UNKNOWN = 8530,
  WBSUB_COOKIE_ADD_EXISTING = 8532,
  WBSUB_COOKIE_REMOVE_FAILED = 8534,
  WBSUB_COOKIE_EXPIRES_TOO_EARLY = 8540,  // before 15 October 1582
  WBSUB_COOKIE_EXPIRES_NO_YEAR = 8541,
  WBSUB_COOKIE_EXPIRES_BAD_MONTH = 8542,
  WBSUB_COOKIE_EXPIRES_BAD_DAY = 8543,
  WBSUB_COOKIE_EXPIRES_BAD_HOUR = 8544,
  WBSUB_COOKIE_EXPIRES_BAD_MINUTE = 8545,
  WBSUB_COOKIE_EXPIRES_BAD_SECOND = 8546,
  WBSUB_COOKIE_BAD_SECURE = 8550,      // neither "1" nor X'00': not secure
  WBSUB_COOKIE_BAD_ENTRY_MODE = 8560,
  WBSUB_COOKIE_NOT_STORED = 8570,      // no memory, or CR, LF, NUL or ";" in a name, value, path or domain
  WBSUB_COOKIE_NOT_REGISTERED = 8610,  // DEL: no such cookie registered in this request
  WBSUB_COOKIE_BAD_MODE = 8710,
  WBSUB_COOKIE_COPY_FAILED = 8720,
  WBSUB_COOKIE_VALUE_CUT = 8810,       // warning: a request cookie's value cut to 1,024 bytes
  WBSUB_COOKIE_NONE_IN_REQUEST = 8820,  // warning: the request carried no cookies
  WBSUB_INFO_UNKNOWN_TYPE = 9001,
  WBSUB_INFO_NOT_AVAILABLE = 9010,
  WBSUB_INFO_CUT = 9020,              // warning: the information was cut to fit; a header value above 512 bytes
  WBSUB_OLDER_SET_IN_UNICODE = 9500,
  WBSUB_OLDER_DELETE_IN_UNICODE = 9501,
  WBSUB_NAME_IN_UNICODE = 9502,       // WBSUB_NAME called by a Unicode program
  WBSUB_NAMEN_IN_UNICODE = 9503,
  WBSUB_VALUE_IN_UNICODE = 9504,
  WBSUB_SET_COOKIE_IN_UNICODE = 9505,
  WBSUB_DEL_COOKIE_IN_UNICODE = 9506,
  WBSUB_GET_COOKIE_IN_UNICODE = 9507,
  WBSUB_GET_COOKIEN_IN_UNICODE = 9508,
  WBSUB_NATIONAL_NOT_IN_PRODUCT = 9520,
  WBSUB_SAF_NO_TEMPORARY_AREA = 20006,
  WBSUB_SAF_NO_SERVER_CONTEXT = 21000,
  WBSUB_SAF_PARM_NOT_FOUND = 21100,      // the name empty, or no parameter of that name
  WBSUB_SAF_PARM_NAME_NEGATIVE = 21102,  // warning: the trimmed length used
  WBSUB_SAF_PARM_NAME_TOO_LONG = 21104,  // warning: above 1,024, 1,024 used
  WBSUB_SAF_NO_URI = 21210,
  WBSUB_SAF_BASENAME_CUT = 21212,
};

// Results of WBSUB_GET_CGI_ENV (returned, never stored).
enum : int32_t {
  WBSUB_ENV_ABSENT = 110010,
  WBSUB_ENV_MORE_DATA = 110020,
  WBSUB_ENV_BUFFER_SMALL = 110025,
  WBSUB_ENV_FAILED = 110030,
};

// Results of the line writer WBSUB_DISPLAY (returned, never stored).
enum : int32_t {
  WBSUB_DISPLAY_NULL_DATA = 100010,
  WBSUB_DISPLAY_NEGATIVE = 100020,
  WBSUB_DISPLAY_WRITE_FAILED = 100030,
  WBSUB_DISPLAY_NO_CONTEXT = 100110,
};

// Codes of the keyed list.
enum : int32_t {
  WBSUB_LIST_NO_LIST = 72,
  WBSUB_LIST_NO_HEAP = 520,
  WBSUB_LIST_NO_MEMORY = 528,
  WBSUB_LIST_KEY_TOO_LONG = 1560,
  WBSUB_LIST_VALUE_TOO_LONG = 1568,
};

// Binding marks (WBSUB_BINDING and the internal area's mark).
enum : uint8_t { WBSUB_BINDING_CGI = 2, WBSUB_BINDING_ISAPI = 4, WBSUB_BINDING_NSAPI = 5 };

inline constexpr char WBSUB_AREA_HEADER[] = "HTWORK API DATA AREA";  // 20 characters, no NUL in the area
inline constexpr int32_t WBSUB_LEVEL = 200;

struct WBSUB_WORK_AREA {
  int32_t WBSUB_RESULT;                    // 0     detailed result of the last call
  uint8_t WBSUB_ERR_DISPLAY;               // 4     X'00' messages to the trace only; else also to the client
  uint8_t reserved_5[15];
  int32_t WBSUB_SEARCH_COUNT;              // 20    occurrence a search returns (1 first)
  int32_t WBSUB_SEARCH_LENGTH;             // 24
  char WBSUB_SEARCH_DATA[1024];            // 28
  char GET_DATA[1024];                     // 1052
  int32_t WBSUB_GET_LENGTH;                // 2076
  char WBSUB_SEARCH_FLAG;                  // 2080  "1" found, "0" not found
  uint8_t reserved_2081[15];
  char WBSUB_HTML_FILE[256];               // 2096
  uint8_t reserved_2352[4];
  char WBSUB_CNV_NAME[30];                 // 2356
  uint8_t reserved_2386[2];
  int16_t WBSUB_CNV_NAME_LENGTH;           // 2388
  uint8_t reserved_2390[2];
  int16_t WBSUB_CNV_VALUE_LENGTH;          // 2392
  uint8_t reserved_2394[2];
  char WBSUB_CNV_VALUE[1024];              // 2396
  char WBSUB_CNV_MODE;                     // 3420
  char WBSUB_CNV_ESCAPE;                   // 3421
  char WBSUB_CNV_ESCAPED;                  // 3422
  uint8_t reserved_3423[13];
  int32_t WBSUB_HTTP_HEADER_LENGTH;        // 3436
  char WBSUB_HTTP_HEADER[512];             // 3440
  char WBSUB_CONTENT_TYPE[32];             // 3952
  char WBSUB_STATUS_CODE[3];               // 3984
  uint8_t reserved_3987[17];
  int32_t WBSUB_TEXT_LENGTH;               // 4004
  char WBSUB_TEXT[1024];                   // 4008
  uint8_t reserved_5032[12];
  int32_t WBSUB_AUTH_USER_LENGTH;          // 5044
  char WBSUB_AUTH_USER[90];                // 5048
  uint8_t reserved_5138[2];
  int32_t WBSUB_AUTH_PASSWORD_LENGTH;      // 5140
  char WBSUB_AUTH_PASSWORD[90];            // 5144
  uint8_t reserved_5234[2];
  int32_t WBSUB_CLIENT_ADDR_LENGTH;        // 5236
  char WBSUB_CLIENT_ADDR[64];              // 5240
  int32_t WBSUB_AUTH_TYPE_LENGTH;          // 5304
  char WBSUB_AUTH_TYPE[36];                // 5308
  char WBSUB_COMMAND[512];                 // 5344  command line of WBSUB_SYSTEM
  uint8_t reserved_5856[12];
  void* WBSUB_SERVER_CONTEXT;              // (5868) set by the program: see the binding layers
  uint8_t reserved_5872[24];
  char WBSUB_SESSION_DATA_KIND;
  uint8_t reserved_5897[3];
  int32_t WBSUB_SESSION_DATA_LENGTH;
  int32_t WBSUB_SESSION_TIMEOUT;
  char WBSUB_SESSION_ID[48];
  char WBSUB_SESSION_FLAG;
  uint8_t reserved_5957[655];
  platform::os::Heap* WBSUB_HEAP;          // (6612) library-owned: the heap of the internal area
  char WBSUB_AREA_MARK;                    // (6616) "4" once initialised
  uint8_t WBSUB_BINDING;                   // (6617) WBSUB_BINDING_*
  char WBSUB_AREA_STATE;                   // (6618) "1" internal area usable, "2" not
  uint8_t reserved_6619[5];
  struct WBSUB_INTERNAL_AREA* WBSUB_WORK_ADDR;  // (6624) null while no request is active
  int32_t WBSUB_VARLENGTH;                 // size of the internal area; 0 none
  int32_t WBSUB_V;                         // work-area level, 200; must exceed 100
  char WBSUB_HEADER[20];                   // "HTWORK API DATA AREA"
  int32_t WBSUB_HEADER_NAME_LENGTH;
  char WBSUB_HEADER_NAME[64];
  int32_t WBSUB_HEADER_VALUE_LENGTH;
  char WBSUB_HEADER_VALUE[512];
  uint8_t reserved_7240[12];
  char REQUEST_INFO_TYPE;
  uint8_t reserved_7253[3];
  int32_t WBSUB_REQUEST_INFO_LENGTH;
  char WBSUB_REQUEST_INFO[1024];
  uint8_t reserved_8284[12];
  char WBSUB_COOKIE_NAME[64];
  int32_t WBSUB_COOKIE_NAME_LENGTH;
  char WBSUB_COOKIE_VALUE[1024];
  int32_t WBSUB_COOKIE_VALUE_LENGTH;
  char WBSUB_COOKIE_EXPIRES[14];
  uint8_t reserved_9406[2];
  char WBSUB_COOKIE_DOMAIN[256];
  char WBSUB_COOKIE_PATH[512];
  char WBSUB_COOKIE_SECURE;
  char WBSUB_COOKIE_MODE;
  char WBSUB_COOKIE_INIT_MODE;
  uint8_t reserved_10179;
  char WBSUB_UPLOAD_DIRECTORY[128];
  int16_t WBSUB_UPLOAD_DIRECTORY_LENGTH;
  uint8_t reserved_10310[2];
  char WBSUB_UPLOAD_FILENAME[128];
  int16_t WBSUB_UPLOAD_FILENAME_LENGTH;
  uint8_t reserved_10442[2];
  char WBSUB_UPLOAD_CONTENT_TYPE[64];
  int16_t WBSUB_UPLOAD_CONTENT_TYPE_LENGTH;
  uint8_t reserved_10510[2];
  uint32_t WBSUB_UPLOAD_FILE_SIZE[2];      // 64-bit, low word first
  char WBSUB_FILE_NAME[256];
};
static_assert(offsetof(WBSUB_WORK_AREA, GET_DATA) == 1052);
static_assert(offsetof(WBSUB_WORK_AREA, WBSUB_HTML_FILE) == 2096);
static_assert(offsetof(WBSUB_WORK_AREA, WBSUB_CNV_MODE) == 3420);
static_assert(offsetof(WBSUB_WORK_AREA, WBSUB_TEXT) == 4008);
static_assert(offsetof(WBSUB_WORK_AREA, WBSUB_AUTH_TYPE) == 5308);
static_assert(offsetof(WBSUB_WORK_AREA, WBSUB_COMMAND) == 5344);
// Past the first pointer each field keeps its width and order.
static_assert(offsetof(WBSUB_WORK_AREA, WBSUB_HEADER) - offsetof(WBSUB_WORK_AREA, WBSUB_V) == 4);
static_assert(offsetof(WBSUB_WORK_AREA, WBSUB_FILE_NAME) - offsetof(WBSUB_WORK_AREA, WBSUB_UPLOAD_FILE_SIZE) == 8);

// A code-set pair of the request's code lists: the local name and the name
// the iconv library knows.
struct WBSUB_CODESET_ENTRY {
  char in_local[32];
  char iconv_para[32];
};

struct WBSUB_KEYED_LIST;

// The trace settings of a request (read once the internal area is ready).
struct WBSUB_TRACE_SETTINGS {
  int32_t level;                   // -1 not read yet; else 0 to 3 or 99
  char path[256];                  // the log file; empty: not cached
  char lock_name[256];             // the path with "\" made "-"
  uint32_t process_id;
  uint32_t thread_id;
  char line[4096];                 // scratch of the line being built
};

// Library-owned, one per active request, zero-filled on its own private heap.
struct WBSUB_INTERNAL_AREA {
  char ID_HEADER[24];              // the binding's tag, blank-padded
  int16_t version_level;           // 200
  char default_item_kind;          // "1" single-byte, "3" Shift-JIS national, "6" Unicode program
  int32_t detailed_code;           // what WBSUB_PUT_ERR reports and entries copy to WBSUB_RESULT
  uint8_t binding_mark;            // as WBSUB_BINDING
  char header_output;              // "0" once the response header is written
  char area_mark;                  // "4"
  // The request's lists (null until made).
  WBSUB_KEYED_LIST* WBSUB_CNV_TABLE;
  WBSUB_KEYED_LIST* WBSUB_PARAMETERS;
  WBSUB_KEYED_LIST* WBSUB_RESPONSE_HEADERS;
  WBSUB_KEYED_LIST* WBSUB_REQUEST_COOKIES;
  WBSUB_KEYED_LIST* WBSUB_RESPONSE_COOKIES;
  WBSUB_KEYED_LIST* WBSUB_UPLOAD_INFO;
  WBSUB_KEYED_LIST* WBSUB_UPLOAD_DATA;
  WBSUB_KEYED_LIST* WBSUB_GENERATED_FILES;  // absolute paths of the files GEN wrote (values empty)
  platform::os::Heap* upload_directories;
  platform::os::Heap* upload_base_names;
  platform::os::Heap* upload_content_types;
  char WBSUB_CONTENT_HEAD[1025];
  WBSUB_CODESET_ENTRY IN_CODESET[10];
  WBSUB_CODESET_ENTRY OUT_CODESET;
  char in_code_choice;             // "3" @ZEV_WEB_IN_CODE is SJIS, "X" otherwise
  int32_t in_codeset_count;
  int32_t input_conversion;
  int32_t output_conversion;
  char output_code;                // "1" C locale, "2" EUC, "3" SJIS, "6" UTF-8, "7" UCS-2 LE, "8" UCS-2 BE
  WBSUB_TRACE_SETTINGS trace;
  int32_t runtime_code_kind;       // 0 Shift-JIS program, 1 Unicode program
  char request_method[12];
  void* WBSUB_REPEAT_TABLE;
  void* session;                   // the attached session (server forms)
  char ended_session_cookie[24];   // the cookie name of a session END ended: sent again expired
  uint16_t national_space;
  char product_kind;               // "1" or "2" (Japanese: the Japanese message library)
};

// The value of an entry of WBSUB_UPLOAD_INFO: where the three texts of an
// uploaded part are kept (the internal area's string heaps) and the size
// of its data (kept in WBSUB_UPLOAD_DATA under the same name).
struct WBSUB_UPLOAD_RECORD {
  char* directory;                 // the sent file name up to its last "\" or "/"
  int32_t directory_length;
  char* base_name;                 // after it (the whole name without one)
  int32_t base_name_length;
  char* content_type;              // the part's Content-Type; length 0 when none
  int32_t content_type_length;
  int32_t data_length;
};

// One per process of the server forms, made by the first WBSUB_INIT and kept
// while the library is loaded.
struct WBSUB_PROCESS_BLOCK {
  void* session_table;             // null until the first session
  char session_cookie_name[24];
  uint32_t key_words[2];
  platform::os::Heap* heap;        // holds the block
};

// The parameter area of the server-application-function entries of the
// NSAPI library, which need no WBSUB_INIT. The server context addresses the
// three values the server passed to the function (NSAPI_FUNCTION_VALUES).
struct WBSUB_SAF_AREA {
  int32_t result;             // 0
  int32_t parm_name_length;   // 4     0: up to the trailing blanks
  char parm_name[1024];       // 8
  char parm_value[1024];      // 1032  filled first with the blanks of its kind
  int32_t parm_value_length;  // 2056
  char found_flag;            // 2060  "1" found, "0" not
  uint8_t reserved_2061[11];
  char base_name[1024];       // 2072  blank-filled
  int32_t base_name_length;   // 3096
  uint8_t reserved_3100[4];   // (the 32-bit context's place)
  void* server_context;       // 3104
};
static_assert(offsetof(WBSUB_SAF_AREA, base_name) == 2072 && offsetof(WBSUB_SAF_AREA, server_context) == 3104);

// Exported entries of this frame (the same names in the three libraries).
#define WBSUB_API extern "C" __attribute__((visibility("default")))
WBSUB_API int32_t WBSUB_INIT(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_FREE(WBSUB_WORK_AREA* work);
// Runs the command line of WBSUB_COMMAND and waits for it: 0, or -1 with
// 5001 (empty line) or 5000 (not started). The command's exit code is not
// returned.
WBSUB_API int32_t WBSUB_SYSTEM(WBSUB_WORK_AREA* work);

// Request parameters (read by WBSUB_INIT). Each sets WBSUB_SEARCH_FLAG "1"
// when found; by name the value goes to GET_DATA (filled first with the
// value item's blanks) and its length to WBSUB_GET_LENGTH. 0, or -1 with
// 4000 (no parameters), 9502-9504 (form not for a Unicode program), 9520
// (national form, product without it), 1501; warnings 2050, 2051, 4006,
// 4008 leave WBSUB_RESULT set with 0.
WBSUB_API int32_t WBSUB_NAME(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_NAMEN(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_GET_VALUE(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_GET_VALUE_XX(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_GET_VALUE_NX(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_GET_VALUE_XN(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_GET_VALUE_NN(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_VALUE(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_CHECK_VALUE(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_CHECK_VALUE_X(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_CHECK_VALUE_N(WBSUB_WORK_AREA* work);

// Request information (REQUEST_INFO_TYPE) into WBSUB_REQUEST_INFO: 0 (9020
// when cut), -1 with 9001 (unknown type) or 9010 (not available).
WBSUB_API int32_t WBSUB_GET_REQUEST_INFO(WBSUB_WORK_AREA* work);
// User, password, client address and authentication type: 0 (cuts 7011 to
// 7041 reported), -1 with 7010, 7020, 7030 or 7040.
WBSUB_API int32_t WBSUB_GET_AUTHORIZE(WBSUB_WORK_AREA* work);

// The response: WBSUB_PUT_HEAD registers the content type, status and one
// extra header line (6700 once written; 6704-6736 as their names say);
// WBSUB_PUT_TEXT writes the header when not yet written, then WBSUB_TEXT
// as one body line (6503, 6504, 6120, 3200).
WBSUB_API int32_t WBSUB_PUT_HEAD(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_PUT_TEXT(WBSUB_WORK_AREA* work);
// Resets the cookies the response will set (WBSUB_COOKIE_INIT_MODE X'00'
// none, "1" the request's cookies): 0, or -1 with 8500, 8710, 8720.
WBSUB_API int32_t WBSUB_INIT_COOKIE(WBSUB_WORK_AREA* work);

// Cookies. GET: a request cookie by WBSUB_COOKIE_NAME into
// WBSUB_COOKIE_VALUE and its length, WBSUB_SEARCH_FLAG "1" when found
// (0 with 8820, 8810, 8512, 8514 left in WBSUB_RESULT). SET: a cookie for
// the response with WBSUB_COOKIE_EXPIRES, _PATH, _DOMAIN, _SECURE by
// WBSUB_COOKIE_MODE. DEL: a cookie SET registered in this request. The
// letters give the kinds of the name and the value.
WBSUB_API int32_t WBSUB_GET_COOKIE(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_GET_COOKIEN(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_GET_COOKIE_XX(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_GET_COOKIE_NX(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_GET_COOKIE_XN(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_GET_COOKIE_NN(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_SET_COOKIE(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_SET_COOKIE_XX(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_SET_COOKIE_NX(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_SET_COOKIE_XN(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_SET_COOKIE_NN(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_DEL_COOKIE(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_DEL_COOKIE_X(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_DEL_COOKIE_N(WBSUB_WORK_AREA* work);

// Request headers by their HTTP names (WBSUB_HEADER_NAME) into
// WBSUB_HEADER_VALUE: 0, or -1 with 8004, 8006, 8008, 8010, 8020, 8024 or
// 9020 (no value returned).
WBSUB_API int32_t WBSUB_RECEIVE_HEADER(WBSUB_WORK_AREA* work);

// Conversion data and repeat data for the template's keywords. The letters
// give the kinds of WBSUB_CNV_NAME and WBSUB_CNV_VALUE; WBSUB_CNV_ESCAPE
// "1" registers the value HTML-escaped (register request data so).
WBSUB_API int32_t WBSUB_SET_CNV(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_SET_CNV_XX(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_SET_CNV_NX(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_SET_CNV_XN(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_SET_CNV_NN(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_SET_REPEAT(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_SET_REPEAT_XX(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_SET_REPEAT_NX(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_SET_REPEAT_XN(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_SET_REPEAT_NN(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_DEL_CNV(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_DEL_CNV_X(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_DEL_CNV_N(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_DEL_REPEAT(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_DEL_REPEAT_X(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_DEL_REPEAT_N(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_INIT_CNV(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_INIT_REPEAT(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_CNV_INIT(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_CNV_SET(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_CNV_DEL(WBSUB_WORK_AREA* work);
// The template WBSUB_HTML_FILE as the body, its keywords filled in.
WBSUB_API int32_t WBSUB_PUT_HTML(WBSUB_WORK_AREA* work);

// Uploaded files: the description of the WBSUB_SEARCH_COUNT-th file part
// named WBSUB_SEARCH_DATA, its data written to the new file
// WBSUB_FILE_NAME, and the deletion of a file GEN wrote in this request.
WBSUB_API int32_t WBSUB_GET_UPLOADFILE_INFO(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_GET_UPLOADFILE_INFO_X(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_GET_UPLOADFILE_INFO_N(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_GEN_UPLOADFILE(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_GEN_UPLOADFILE_X(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_GEN_UPLOADFILE_N(WBSUB_WORK_AREA* work);
WBSUB_API int32_t WBSUB_DEL_UPLOADEDFILE(WBSUB_WORK_AREA* work);
