// The older CGI interface: the work area a COBOL CGI program passes to every
// WBSUB_CGI_ program, the internal area the library hangs on it for the
// request, and the library's programs and routines.
//
// Every program takes the address of the work area and reports through it,
// above all through CGI-STATUS (the first message number of the last call
// that raised one; the library never clears it). One request per process,
// on one thread: the programs keep their working storage in static memory.
//
// 64-bit layout: the work area keeps every field's order and width, its
// pointer fields (CGI-INTERNAL-POINTER, the four words of CGI-CONVERTER)
// are native 8-byte pointers, so offsets from CGI-INTERNAL-POINTER on
// differ from the 32-bit original. The internal area holds no pointer and
// is byte-exact.
#pragma once

#include <cstddef>
#include <cstdint>

#define OLDCGI_API extern "C" __attribute__((visibility("default")))

#pragma pack(push, 1)

// The binding of the iconv library (all four zero: none). Declared packed,
// as it lies unaligned in the work area.
struct CGI_CONVERTER_BINDING {
  void* module;
  void* iconv_open;
  void* iconv_close;
  void* iconv;
};

struct WBSUB_CGI_WORK_AREA {
  char CGI_WORK_ID[24];
  int16_t CGI_STATUS;
  int16_t ZERIR_CGI_NUMBER;
  char CGI_NAME[1024];
  int16_t CGI_NAME_LENGTH;
  char CGI_VALUE[1024];
  int16_t CGI_VALUE_LENGTH;
  char ZERIR_CGI_SEARCH_FLAG;
  char filler_1;
  char CGI_HTML_FILE_NAME[256];
  char CGI_FILE_STATUS[2];
  char CGI_CNV_NAME[30];
  int16_t CGI_CNV_NAME_LENGTH;
  char CGI_CNV_DATA[1024];
  int16_t CGI_CNV_DATA_LENGTH;
  char CGI_CNV_MODE;
  char CGI_CNV_CODE_SET;
  char filler_2;
  char CGI_TEXT[1024];
  int32_t CGI_TEXT_LENGTH;
  char CGI_CONTENT_TYPE[32];
  char CGI_COMMAND[512];
  char CGI_MESSAGE_MODE;
  void* CGI_INTERNAL_POINTER;
  int32_t CGI_DATA_SIZE;
  char CGI_PLATFORM_CODE;
  char filler_3[3];
  CGI_CONVERTER_BINDING CGI_CONVERTER;
};
static_assert(offsetof(WBSUB_CGI_WORK_AREA, CGI_STATUS) == 24);
static_assert(offsetof(WBSUB_CGI_WORK_AREA, CGI_VALUE) == 1054);
static_assert(offsetof(WBSUB_CGI_WORK_AREA, CGI_FILE_STATUS) == 2338);
static_assert(offsetof(WBSUB_CGI_WORK_AREA, CGI_TEXT) == 3401);
static_assert(offsetof(WBSUB_CGI_WORK_AREA, CGI_CONTENT_TYPE) == 4429);
static_assert(offsetof(WBSUB_CGI_WORK_AREA, CGI_MESSAGE_MODE) == 4973);
static_assert(sizeof(WBSUB_CGI_WORK_AREA) == 4974 + 8 + 4 + 1 + 3 + 32);

// Module status block: the running program's name and the message about to
// be raised, handed to the classifier and the conversion routine.
struct CGI_MODULE_STATUS_BLOCK {
  char CGI_MODULE_NAME[30];
  int16_t CGI_MODULE_STATUS;
  char messages_on;  // "1" after WBSUB_CGI_INIT when CGI-MESSAGE-MODE is not X"00"
  char CGI_TRACE_TEXT[30];
};

struct CGI_CONVERSION_BLOCK {
  char source_code;
  char target_code;
  char source[2048];
  int16_t source_length;
  char converted[2048];
  int16_t converted_length;
};

struct WBSUB_CGI_INTERNAL_AREA {
  char area_id[24];
  int16_t object_level;
  char CGI_LANG_RESULT;
  char CGI_NV_FLAG;
  char CGI_CODE_SET;
  char classification[1024];
  CGI_MODULE_STATUS_BLOCK status;
  CGI_CONVERSION_BLOCK conversion;
  char CGI_HEADER_SENT;
  char CNV_TABLE[2048];
  int16_t CNV_TABLE_LENGTH;
  char CNV_DELETE_FLAG;
  char platform_code;
  char separators[2];
  char first_error;
  char CGI_EUC_DATA[2048];
  char CGI_SJIS_DATA[2048];
  int16_t CGI_EUC_LENGTH;
  int16_t CGI_SJIS_LENGTH;
  int16_t CGI_NV_POINTER;
  struct {
    char data[2048];
    char code;
    int16_t result;
  } length_block;
  int16_t CGI_HTML_LENGTH;
  int32_t saved_return_code;
  char CGI_GET_DATA[1024];
  int16_t CGI_GET_LENGTH;
  char message_line[528];
  char CGI_MESSAGE_INSERT[40];
  char CGI_TRACE_MODE;
  struct {
    int16_t length;
    char text[2048];
  } plain;
  union {
    char decoder_input[1024];
    struct {
      char code;
      int16_t length;
      char text[2048];
    } encoder;
  } encoded;
  char reserved[20480 - 19129];
  char CGI_HTML_STRING[1];  // CGI-DATA-SIZE bytes
};
static_assert(offsetof(WBSUB_CGI_INTERNAL_AREA, encoded) + sizeof(WBSUB_CGI_INTERNAL_AREA::encoded) == 19129);
static_assert(offsetof(WBSUB_CGI_INTERNAL_AREA, CGI_HTML_STRING) == 20480);

#pragma pack(pop)

inline constexpr size_t kCgiInternalFixedSize = 20480;
inline constexpr int16_t kCgiObjectLevel = 101;

// Exported programs (one argument: the work area).
OLDCGI_API int32_t WBSUB_CGI_INIT(WBSUB_CGI_WORK_AREA* work);
OLDCGI_API int32_t WBSUB_CGI_FREE(WBSUB_CGI_WORK_AREA* work);
OLDCGI_API int32_t WBSUB_CGI_PUT_TEXT(WBSUB_CGI_WORK_AREA* work);
OLDCGI_API int32_t WBSUB_CGI_SYSTEM(WBSUB_CGI_WORK_AREA* work);
OLDCGI_API int32_t WBSUB_CGI_NAME(WBSUB_CGI_WORK_AREA* work);
OLDCGI_API int32_t WBSUB_CGI_NAMEN(WBSUB_CGI_WORK_AREA* work);
OLDCGI_API int32_t WBSUB_CGI_VALUE(WBSUB_CGI_WORK_AREA* work);
OLDCGI_API int32_t WBSUB_CGI_SET_CNV(WBSUB_CGI_WORK_AREA* work);
OLDCGI_API int32_t WBSUB_CGI_SET_CNV2(WBSUB_CGI_WORK_AREA* work);
OLDCGI_API int32_t WBSUB_CGI_DEL_CNV(WBSUB_CGI_WORK_AREA* work);
OLDCGI_API int32_t WBSUB_CGI_CNV_INIT(WBSUB_CGI_WORK_AREA* work);
OLDCGI_API int32_t WBSUB_CGI_PUT_HTML(WBSUB_CGI_WORK_AREA* work);

// Internal programs and routines, exported for the library's own tests and
// for the later programs of the interface.
OLDCGI_API int32_t WBSUB_CGI_S001(WBSUB_CGI_WORK_AREA* work);
OLDCGI_API int32_t WBSUB_CGI_A012(WBSUB_CGI_WORK_AREA* work);
OLDCGI_API int32_t WBSUB_CGI_A014(WBSUB_CGI_WORK_AREA* work);
OLDCGI_API int32_t WBSUB_CGI_A018(WBSUB_CGI_WORK_AREA* work);
OLDCGI_API int32_t WBSUB_CGI_A011(CGI_MODULE_STATUS_BLOCK* status, char* lang_result, CGI_CONVERSION_BLOCK* block);
OLDCGI_API int32_t WBSUB_CGI_A013(CGI_MODULE_STATUS_BLOCK* status, CGI_CONVERSION_BLOCK* block,
                                  CGI_CONVERTER_BINDING* converter);
OLDCGI_API int32_t WBSUB_CGI_A017(WBSUB_CGI_WORK_AREA* work);
OLDCGI_API int32_t WBSUB_CGI_A001(WBSUB_CGI_WORK_AREA* work);
OLDCGI_API int32_t WBSUB_CGI_A016(WBSUB_CGI_WORK_AREA* work);
OLDCGI_API int32_t WBSUB_CGI_E001(WBSUB_CGI_WORK_AREA* work);
OLDCGI_API int32_t WBSUB_CGI_D001(WBSUB_CGI_WORK_AREA* work);
OLDCGI_API int32_t WBSUB_CGI_D002(const int16_t* count, const void* data);
OLDCGI_API int32_t CGI_WRITE_STDOUT(const void* data, const int32_t* count);
OLDCGI_API int32_t CGI_READ_STDIN(void* buffer, const int32_t* count);
OLDCGI_API int32_t CGI_MESSAGE_TEXT(int32_t number, char* buffer, int32_t* length);
OLDCGI_API int32_t CGI_ALLOCATE_AREA(const int32_t* size, void* field);
// `pointer_field` is the address of CGI-INTERNAL-POINTER (unaligned in the
// work area, so read and written as bytes).
OLDCGI_API int32_t CGI_RELEASE_AREA(void* pointer_field, CGI_CONVERTER_BINDING* converter);
OLDCGI_API int32_t CGI_RUN_COMMAND(const char* command);
