// The access-method control block (ACB) and request parameter list (RPL)
// through which the core reaches the access-method layer (vector slot 17)
// for its own files: the SYSIN and SYSOUT files, and the file assignments
// it records before they are opened.
//
// Field order and the width of every non-pointer field are those the drivers
// and the layer share; pointers are native. Offsets in comments are those of
// the 32-bit blocks, for orientation only.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct RCB;
struct RPL;

// The layer's part of the ACB, right behind it (ACB.control_area points here).
struct ACB_CONTROL_AREA {
  char eye_catcher[4];                  // 0   "ACB "
  uint8_t interface_kind;               // 4   9 file manager, 16 without it
  uint8_t interface_level;              // 5   5
  uint8_t name_source_marker;           // 6
  uint8_t query_cache;                  // 7
  char16_t* prepared_name;              // 8   points to `path`
  const void* name_source;              // 12
  uint8_t reserved_16[4];               // 16
  uint32_t* record_size_word;           // 20  points to `text_record_size`
  uint8_t reserved_24[8];               // 24
  uint8_t variable_records;             // 32
  uint8_t duplicate_keys;               // 33
  uint16_t key_position;                // 34
  uint16_t key_length;                  // 36
  uint16_t word_38;                     // 38
  uint32_t record_length;               // 40
  uint32_t text_record_size;            // 44
  uint32_t text_buffer_size;            // 48
  uint32_t word_52;                     // 52
  uint8_t reserved_56[4];               // 56
  uint8_t open_state;                   // 60
  uint8_t reserved_61;                  // 61
  uint16_t file_id_length;              // 62
  void* file_id;                        // 64
  uint8_t reserved_68[4];               // 68
  char16_t path[1025];                  // 72  the prepared name, NUL-terminated
  uint8_t file_id_copy[258];            // 2122
};

struct ACB {
  char kind[4];                         // 0   "SSIN", "SSOT", "ESDS", ...
  RPL* rpl;                             // 4
  uint8_t name_source;                  // 8   low half the name kind, high half a standard stream
  uint8_t own_name_length;              // 9
  int16_t assign_length;                // 10  length of the ASSIGN text
  const char* own_name;                 // 12
  const char* assign_text;              // 16  the assignment name, ANSI
  uint8_t change_byte;                  // 20
  uint8_t reserved_21;                  // 21
  uint8_t query_code;                   // 22  sub-code of requests 32 and 40
  uint8_t type_code;                    // 23
  void* file_control_block;             // 24
  ACB* prime;                           // 28
  uint8_t reserved_32[4];               // 32
  uint32_t maximum_record;              // 36
  uint32_t option_1;                    // 40
  uint32_t option_2;                    // 44  ACB_OPTION_EXTEND, ...
  void* key_descriptors;                // 48
  void* key_components;                 // 52
  uint8_t record_class;                 // 56
  uint8_t record_form;                  // 57
  uint8_t reserved_58;                  // 58
  uint8_t attribute_byte;               // 59
  uint32_t attribute_word;              // 60
  uint16_t alternate_keys;              // 64
  uint16_t key_component_count;         // 66
  char* detail_text;                    // 68
  uint16_t open_attribute;              // 72
  uint8_t reserved_73;                  // 73
  uint8_t keyword_flags;                // 74  ACB_KEYWORD_*
  uint8_t text_options;                 // 75  high half: ACB_ENCODING_*
  uint8_t reserved_76[4];               // 76
  char reported_kind[4];                // 80
  uint8_t served_type;                  // 84
  uint8_t state;                        // 85
  uint16_t override_code;               // 86
  uint32_t result;                      // 88
  uint32_t answer;                      // 92  of request 32
  void* prepared_name;                  // 96
  uint32_t* record_size_word;           // 100
  uint8_t reserved_104[4];              // 104
  intptr_t handles[2];                  // 108
  uint16_t name_length;                 // 116 bytes of the recorded path (UTF-16)
  uint16_t text_record_size;            // 118
  uint8_t exclusive;                    // 120
  uint8_t access_flags;                 // 121 ACB_ACCESS_*
  uint8_t reserved_122[2];              // 122
  ACB_CONTROL_AREA* control_area;       // 124 the name block
  uint8_t reserved_128[12];             // 128
  uint32_t failure_detail;              // 140
  ACB_CONTROL_AREA area;                // 144
};

#define ACB_OPTION_EXTEND 0x04000000u   // option word 2: the file is extended, not replaced
#define ACB_KEYWORD_DUMMY 0x20
#define ACB_KEYWORD_NOLIMIT 0x40
#define ACB_KEYWORD_MOD 0x80
#define ACB_ENCODING_NO_MARK 0x80
#define ACB_ENCODING_UTF8 0x40
#define ACB_ENCODING_UTF16LE 0x20
#define ACB_ENCODING_UTF16BE 0x10
#define ACB_ACCESS_NO_LIMIT 0x80
#define ACB_ACCESS_DUMMY 0x10

// The record requests of an RPL, filled by request 16: each takes the RCB
// (the PCB for WRITE) and the RPL, answers 0 or nonzero (result code then
// through request 36).
typedef int32_t (*RecordRequest)(void* first, RPL* rpl);
struct ACCESS_ROUTINE_TABLE {
  RecordRequest read;
  RecordRequest write;
  RecordRequest rewrite;
  RecordRequest remove;
  RecordRequest start;
};

struct RPL {
  char access_kind[4];                  // 0   "SEQ", "RAN", "DYN"
  ACB* acb;                             // 4
  void* record_area;                    // 8
  uint32_t area_length;                 // 12
  uint8_t change_code;                  // 16
  uint8_t reserved_17;                  // 17
  uint8_t query_code;                   // 18  sub-code of request 36
  uint8_t reserved_19;                  // 19
  uint32_t* record_number;              // 20
  uint8_t reserved_24[8];               // 24
  uint32_t write_length;                // 32
  uint32_t request_option_1;            // 36
  uint32_t request_option_2;            // 40
  uint8_t reserved_44[2];               // 44
  uint16_t start_key_length;            // 46
  uint8_t request_kind;                 // 48  RPL_REQUEST_READ, RPL_REQUEST_WRITE
  uint8_t record_kind;                  // 49  RPL_RECORD_PART, RPL_RECORD_LINE_END
  uint16_t line_end_count;              // 50
  void* key_list;                       // 52
  char* detail_text;                    // 56
  uint8_t reserved_60[4];               // 60
  char buffer_state[2];                 // 64
  uint8_t reserved_66[2];               // 66
  uint32_t read_length;                 // 68  length of the record read
  uint32_t current_option_1;            // 72
  uint32_t current_option_2;            // 76
  uint16_t key_list_length;             // 80
  uint16_t start_key_copy;              // 82
  uint32_t record_number_read;          // 84
  uint32_t* record_number_copy;         // 88
  void* record_read;                    // 92  where the record read lies
  uint32_t result;                      // 96
  uint32_t answer;                      // 100 of request 36
  uint8_t reserved_104[8];              // 104
  const ACCESS_ROUTINE_TABLE* routines; // 112
  uint8_t reserved_116[4];              // 116
  uint8_t close_ignores_failure;        // 120
  uint8_t reserved_121[3];              // 121
  uint32_t failure_detail;              // 124
  void* control_area;                   // 128
  uint8_t area[64];                     // 132
  uint16_t kept_message_length;         // 196
  uint8_t kept_message[46];             // 198
};

#define RPL_REQUEST_READ 0x10
#define RPL_REQUEST_WRITE 0x20
#define RPL_RECORD_PART 0x0F            // a write that leaves the line open
#define RPL_RECORD_LINE_END 0x10        // a write that ends the line

// Requests of the access-method layer that the core makes.
#define ACCESS_INIT_ACB 12
#define ACCESS_INIT_RPL 16
#define ACCESS_QUERY_ACB 32
#define ACCESS_QUERY_RPL 36
#define ACCESS_OPEN 44
#define ACCESS_CLOSE 48

// Result codes the core acts on.
#define ACCESS_END_OF_FILE 0x7F01
#define ACCESS_RECORD_CONTINUES 0x7F09

// A counted list of ACBs, as requests 44 and 48 take it.
struct ACB_LIST {
  uint32_t count;
  ACB* acbs[1];
};
