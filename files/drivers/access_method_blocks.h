// The blocks through which the file drivers talk to the access-method layer
// (QTR5VIOS): an ACB per access path of an open file, an RPL for the record
// requests on it, and the layer's own areas (the run unit's VWA and the
// process's message area). Four driver families and the run-time core fill
// the same blocks, so every field keeps its place in the system's order.
//
// "in" fields are filled by the driver before requests 12 and 16; "out"
// fields belong to the layer. Bytes named reserved_N that the layer never
// touches belong to the drivers. The blocks hold pointers: field order and
// the width of every non-pointer field are the system's, pointers are
// native. Offsets in comments are those of the 32-bit blocks.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct RCB;
struct ACB;
struct RPL;
// The database ISAM access method's parts of an ACB and an RPL and its
// routine table (files/drivers/isam/isam_access.h).
struct IsamAcbExtension;
struct IsamRplExtension;
struct IsamRoutineTable;
// The named-pipe access method's parts of an ACB and an RPL
// (files/drivers/pipe/pipe_access.h).
struct PipeAcbExtension;
struct PipeRplExtension;
// The Btrieve access method's parts of an ACB and an RPL (behind each block)
// and its routine table (files/drivers/btrieve/btrieve_access.h).
struct BtrieveAcbExtension;
struct BtrieveRplExtension;
struct BtrieveRoutineTable;
struct FileControlBlock;
struct FileWorkArea;

// ---------------------------------------------------------------------------
// Keys as compiled code describes them (byte-exact): the key descriptors of
// a file, the prime key first, and the components of each key.
#pragma pack(push, 1)
struct KeyDescriptor {
  uint32_t component_offset;            // 0   of the key's components, from the FileDescriptionBlock
  uint16_t component_count;             // 4
  uint16_t key_length;                  // 6
  uint8_t key_number;                   // 8   0 the prime key, n the n-th alternate key
  uint8_t reserved_9;                   // 9
  uint8_t duplicates;                   // 10  KEY_DUPLICATES when the key allows duplicates
  uint8_t reserved_11[3];               // 11
  uint16_t key_position;                // 14  of the first component in the record
};
struct KeyComponent {
  uint8_t reserved_0[2];                // 0
  uint16_t position;                    // 2   in the record
  uint8_t attributes;                   // 4   the data class
  uint8_t length;                       // 5
  uint8_t sign_flags;                   // 6   KEY_SIGNED, KEY_SIGN_*
  uint8_t reserved_7;                   // 7
};
// The head of an indexed file's key table (at FileDescriptionBlock +
// key_table).
struct KeyTable {
  uint16_t alternate_count;
  uint16_t component_total;             // of all keys; sizes the layer's key extract
  uint32_t descriptor_offset;           // of the key descriptors, from the FileDescriptionBlock
};
#pragma pack(pop)
static_assert(sizeof(KeyTable) == 8, "the key table's head is 8 bytes");
static_assert(sizeof(KeyDescriptor) == 16 && offsetof(KeyDescriptor, key_position) == 14, "key descriptor");
static_assert(sizeof(KeyComponent) == 8 && offsetof(KeyComponent, length) == 5, "key component");
#define KEY_DUPLICATES 0x80
// KeyComponent.sign_flags
#define KEY_SIGNED 0x80
#define KEY_SIGN_PLACE 0x60             // two bits that give the sign's place

// ---------------------------------------------------------------------------
// ACB: one per access path (the prime one of a file and, for indexed files,
// one per alternate record key).

#define ACB_NAME_UNITS 1025             // UTF-16 units of the prepared name, its NUL included
#define ACB_FILE_ID_BYTES 258           // room for the file id that OPEN answers

// The layer's part of an ACB (ACB offset 144).
struct AcbControlArea {
  char eye_catcher[4];                  // 0   "ACB "
  uint8_t interface_kind;               // 4   ACB_KIND_FILE_MANAGER or ACB_KIND_DIRECT
  uint8_t interface_level;              // 5   always 5
  uint8_t name_marker;                  // 6   where the prepared name came from: 0xFF shared standard stream,
                                        //     0xFE its second form, 0xFD own name, 0xFB printer, 0xFA, 0xFC
  uint8_t query_cache;                  // 7   ACB_CACHED_RECORD, ACB_CACHED_KEY
  char16_t* prepared_name;              // 8   points to `name`
  const void* name_source;              // 12  the text the prepared name came from
  uint8_t reserved_16[4];               // 16
  uint32_t* record_size_word;           // 20  points to `record_size`
  uint8_t reserved_24[8];               // 24
  uint8_t variable_length;              // 32  1: records of variable length
  uint8_t duplicates;                   // 33  1: the prime key allows duplicates
  uint16_t key_position;                // 34
  uint16_t key_length;                  // 36
  uint16_t half_word_38;                // 38  always 0
  uint32_t record_length;               // 40  answered by the record-length query
  uint32_t record_size;                 // 44  record size of the text buffer
  uint32_t buffer_size;                 // 48  total size of the text buffer
  uint32_t word_52;                     // 52
  uint8_t reserved_56[4];               // 56
  uint8_t open_state;                   // 60  ACB_OPEN, ACB_CLOSED, ACB_UNIT_CLOSED, ACB_UNLOCKED
  uint8_t reserved_61;                  // 61
  uint16_t file_id_length;              // 62
  uint8_t* file_id;                     // 64  points to `file_id_copy`
  uint8_t reserved_68[4];               // 68
  char16_t name[ACB_NAME_UNITS];        // 72  prepared name, UTF-16, NUL-terminated (bytes for some direct kinds)
  uint8_t file_id_copy[ACB_FILE_ID_BYTES];  // 2122 the file id OPEN returned
};

// AcbControlArea.interface_kind
#define ACB_KIND_FILE_MANAGER 9         // served by the file manager
#define ACB_KIND_DIRECT 16              // served without it (streams, devices, direct files)
#define ACB_INTERFACE_LEVEL 5

// AcbControlArea.query_cache
#define ACB_CACHED_RECORD 0x01
#define ACB_CACHED_KEY 0x02

// AcbControlArea.open_state
#define ACB_OPEN 1
#define ACB_CLOSED 2
#define ACB_UNIT_CLOSED 3
#define ACB_UNLOCKED 8

// The external handler access method's part of an ACB (in the ACB's own
// storage, in place of the layer's control area; handlerdrivers). The
// buffers are run-unit memory of a record-class ACB that is not an
// alternate key's; they go at a successful CLOSE.
struct HandlerFileRecord;
typedef void (*HandlerEntry)(const uint8_t* operation, HandlerFileRecord* record);
#define HANDLER_NAME_BYTES 1025         // library, entry and file-name buffers

struct HandlerCallBlock {
  char eye_catcher[4];                  // "ACB" and a NUL
  uint8_t access_class;                 // HANDLER_CLASS_RECORD or HANDLER_CLASS_STREAM
  uint8_t second_class;                 // 0
  uint8_t console_marker;               // 0xFF a standard stream, 0xFD a literal by length, else 0
  uint8_t flags;                        // 0x01, 0x02 (read by request 40)
  char* resolved_name;                  // points to `name`, or null
  const char* raw_name;                 // the option value or the ACB's own name, or null
  uint8_t counter_8;                    // the counters request 32 shows
  uint8_t tested_byte;                  // request 40 tests it for kind 0x71
  uint16_t counters_16[3];
  uint32_t counters_32[2];
  uint32_t words[2];
  uint32_t position;                    // of the stream class
  uint8_t open_state;                   // HANDLER_BUILT, HANDLER_OPEN, HANDLER_CLOSED
  char* library_name;                   // HANDLER_NAME_BYTES
  char* entry_name;                     // HANDLER_NAME_BYTES
  void* library;                        // the loaded handler library, or null
  HandlerEntry entry;
  uint8_t operation[2];                 // 0xFA and the operation byte
  HandlerFileRecord* record;
  uint8_t* key_definitions;             // indexed files, else null
  char* file_name;                      // HANDLER_NAME_BYTES, handed to the handler
  char name[HANDLER_NAME_BYTES + 1];    // the resolved name and a NUL
};

// HandlerCallBlock.access_class
#define HANDLER_CLASS_RECORD 6          // a handler is bound and called
#define HANDLER_CLASS_STREAM 16         // no handler

// HandlerCallBlock.open_state
#define HANDLER_BUILT 0
#define HANDLER_OPEN 1
#define HANDLER_CLOSED 2

struct ACB {
  char kind_name[4];                    // 0   in  "ESDS", "RRDS", "KSDS", "TEXT", "BINA", "FIFO", "SPCL",
                                        //         "SSIN", "SSOT", "SSER", "SSCT", "ANY " or four blanks
  RPL* rpl;                             // 4   in  the file's RPL
  uint8_t name_source;                  // 8   in  low 4 bits the name kind, high 4 bits a standard stream
                                        //         (1 SYSIN, 2 SYSOUT, 3 SYSERR, 15 a text file of the file manager)
  uint8_t own_name_length;              // 9   in
  int16_t assign_length;                // 10  in  length of the ASSIGN text
  const char* own_name;                 // 12  in  the file's own name
  const char* assign_text;              // 16  in  the ASSIGN text (ANSI)
  uint8_t change_kind;                  // 20  in  read by request 20
  uint8_t reserved_21;                  // 21
  uint8_t sub_code;                     // 22  in  of requests 32 and 40
  uint8_t type_code;                    // 23  in/out set by request 12 from the kind name; operand of request 40
  FileControlBlock* file;               // 24  in
  ACB* prime;                           // 28  in  the prime ACB of an alternate-key ACB; null for a prime ACB
  void* shared_extension;               // 32  in  never set by the drivers of this system
  uint32_t maximum_record;              // 36  in
  uint32_t options_1;                   // 40  in  ACB_DIRECTION_* and ACB_OUTPUT_OPEN
  uint32_t options_2;                   // 44  in  ACB_OPT2_*
  const KeyDescriptor* keys;            // 48  in  this path's key first; a prime ACB: the prime key, then every alternate
  const KeyComponent* key_components;   // 52  in  the components of those keys, key after key
  uint8_t record_class;                 // 56  in  high four bits
  uint8_t record_form;                  // 57  in  bits 0x80, 0x40, 0x20
  uint8_t reserved_58;                  // 58
  uint8_t attribute_byte;               // 59  in  copied from the organization extension; not read by the layer
  uint32_t attribute_word;              // 60  in  the same
  uint16_t alternate_key_count;         // 64  in
  uint16_t component_count;             // 66  in  of all keys together
  char* detail_text;                    // 68  in  where request 60 writes its 10 characters
  uint16_t open_attribute;              // 72  in  sent with OPEN when not zero
  uint8_t assign_keywords;              // 74  in/out keywords of a standard file's assignment: 0x20 DUMMY,
                                        //         0x40 NOLIMIT, 0x80 MOD
  uint8_t text_options;                 // 75  in  0x40, 0x20, 0x10 text code sets; high bits also the encoding
                                        //         mark found in an existing standard file
  uint8_t reserved_76[4];               // 76
  char reported_kind[4];                // 80  out the kind name the layer reports
  uint8_t served_type;                  // 84  out the type code actually served
  uint8_t state;                        // 85  out ACB_STATE_*
  uint16_t override_code;               // 86  out when not zero, queries answer its negative
  int32_t result;                       // 88  out of the last OPEN, CLOSE, UNLOCK or CLOSE UNIT
  intptr_t answer;                      // 92  out of request 32 (a number, or the prepared name's address)
  union {
    char16_t* prepared_name;            // 96  out
    const char* resolved_name;          //         out the external handler's name (bytes)
  };
  uint32_t* record_size_word;           // 100 out points to control_area.record_size
  uint8_t reserved_104[4];              // 104
  intptr_t handles[2];                  // 108 out operating-system handle of direct transfer, or -1
  uint16_t prepared_length;             // 116 out in bytes
  uint16_t text_record_size;            // 118 out record size of the text buffer
  uint8_t exclusive;                    // 120 in/out ACB_EXCLUSIVE
  uint8_t access_flags;                 // 121 in/out ACB_ACCESS_*
  uint16_t minimum_record;              // 122 in  the shortest record of a variable-length indexed file (Btrieve)
  union {
    AcbControlArea* control;            // 124 out points to control_area
    HandlerCallBlock* handler_call;     //         out the external handler's: points to handler_area
    IsamAcbExtension* isam;             //         out the database ISAM access method's, in control_area's storage
    PipeAcbExtension* pipe;             //         out the named-pipe access method's, in control_area's storage
    BtrieveAcbExtension* btrieve;       //         out the Btrieve access method's, right behind the ACB
  };
  // A member of a concatenation at the external handler: the member's own
  // file name, which the handler gets in place of the file's (null for
  // every other ACB).
  const char* member_name;              // 128 in
  uint16_t member_name_length;          // 132 in
  uint8_t reserved_134[2];              // 134
  uint32_t failure_detail;              // 140 out an operating-system error, a file-manager detail or a lock error
  union {
    AcbControlArea control_area;        // 144 out
    HandlerCallBlock handler_area;      //         out of the external handler access method
  };
};

// ACB.options_1 (the driver sets the whole word from its open mode and access)
#define ACB_OPT1_KEYED_ORGANIZATION 0x80000000u  // the relative and indexed drivers' words carry it
#define ACB_DIRECTION_MASK 0x03000000u  // the open direction; any value but OUTPUT or INPUT opens I-O
#define ACB_DIRECTION_OUTPUT 0x01000000u
#define ACB_DIRECTION_INPUT 0x02000000u
#define ACB_DIRECTION_INPUT_OUTPUT 0x03000000u
#define ACB_OUTPUT_OPEN 0x08u           // an OUTPUT open: the indexed block-length option, the exclusive rule

// The open direction of an ACB: ACB_DIRECTION_OUTPUT, _INPUT or another
// value of ACB_DIRECTION_MASK.
inline uint32_t acb_direction(const ACB* acb) { return acb->options_1 & ACB_DIRECTION_MASK; }

// ACB.options_2 (set by the driver from the file's description and OPEN)
#define ACB_OPT2_LINE_TEXT 0x800u       // line-oriented text records
#define ACB_OPT2_CLOSE_OPTION 0x1000u   // the CLOSE keeps the file (sent with CLOSE)
#define ACB_OPT2_OPEN_REFINEMENT_1 0x2000u  // OPEN phrase flag 0x40: asks the file manager's answer 7
#define ACB_OPT2_OPEN_REFINEMENT_2 0x4000u  // OPEN phrase flag 0x80: refines an input OPEN (0x40)
#define ACB_OPT2_EXCLUSIVE 0x8000u      // OPEN phrase flag 0x04: the file is opened exclusively
#define ACB_OPT2_VARIABLE 0x800000u     // variable-length records
#define ACB_OPT2_EXTEND 0x4000000u      // OPEN EXTEND
#define ACB_OPT2_OPTIONAL 0x8000000u    // the OPEN may create the file (OUTPUT, or OPTIONAL opened I-O or EXTEND)
// The lock mode of the file's description (code 1, 2 or 3) as one bit.
#define ACB_OPT2_LOCK_MASK 0xE0000000u
#define ACB_OPT2_LOCK_MODE_1 0x40000000u
#define ACB_OPT2_LOCK_MODE_2 0x20000000u
#define ACB_OPT2_LOCK_MODE_3 0x80000000u

// ACB.state
#define ACB_STATE_FAILED 0x80
#define ACB_STATE_DIRECT_OPEN 0x40      // opened without the file manager
#define ACB_STATE_CREATED 0x10          // with 0x20: created by an output OPEN
#define ACB_STATE_CREATED_OUTPUT 0x30
#define ACB_STATE_OPEN 0x08
#define ACB_STATE_NO_INFO_7 0x02        // the last OPEN or CLOSE answered information 7
#define ACB_STATE_MAPPED 0x01           // the result is already an AccessMethodCode

// ACB.exclusive, ACB.access_flags
#define ACB_EXCLUSIVE 0x80
#define ACB_ACCESS_DIRECT 0x80          // direct transfer through the layer's own buffer
#define ACB_ACCESS_NO_LIMIT 0x80        // the same bit for a standard file assigned with "NOLIMIT"
#define ACB_ACCESS_LINE_FILE 0x20
#define ACB_ACCESS_DUMMY 0x10

// ACB.assign_keywords: the keywords of a standard file's assignment.
#define ACB_KEYWORD_MOD 0x80
#define ACB_KEYWORD_NOLIMIT 0x40
#define ACB_KEYWORD_DUMMY 0x20

// ACB.text_options, high four bits: the encoding mark of an existing
// standard file.
#define ACB_ENCODING_NO_MARK 0x80
#define ACB_ENCODING_UTF8 0x40
#define ACB_ENCODING_UTF16LE 0x20
#define ACB_ENCODING_UTF16BE 0x10

// Type codes of the file-kind table (ACB.type_code, ACB.served_type).
#define ACB_TYPE_ANY 0
#define ACB_TYPE_ESDS 1
#define ACB_TYPE_RRDS 2
#define ACB_TYPE_KSDS 3
#define ACB_TYPE_FILE_MANAGER 9
#define ACB_TYPE_TEXT 17
#define ACB_TYPE_BINA 18
#define ACB_TYPE_FIFO 19
#define ACB_TYPE_SPCL 20
#define ACB_TYPE_CHAR 21
#define ACB_TYPE_BLOC 22
#define ACB_TYPE_SSIN 26
#define ACB_TYPE_SSOT 27
#define ACB_TYPE_SSER 28
#define ACB_TYPE_SSCT 29
#define ACB_TYPE_PRIME_KEY_TEST 113     // request 40 operand: does the prime key forbid duplicates
#define ACB_TYPE_DUMMY 114

#define ACB_SIZE_32 2524                // the size the VWA records for every ACB

// ---------------------------------------------------------------------------
// RPL: the record requests on one access path.

// An entry of the record routine table: (RCB, or the PCB for WRITE; RPL).
typedef int32_t (*AccessRecordRoutine)(void* first, RPL* rpl);

// The routine table the layer puts into an RPL at OPEN.
struct AccessRoutineTable {
  AccessRecordRoutine read;
  AccessRecordRoutine write;
  AccessRecordRoutine rewrite;
  AccessRecordRoutine remove;           // DELETE
  AccessRecordRoutine start;
};

// The layer's part of an RPL (RPL offset 132).
struct RplControlArea {
  char eye_catcher[4];                  // 0   "RPL "
  RCB* rcb;                             // 4
  int32_t* result_word_address;         // 8   ACB_KIND_DIRECT: points to `result_word`
  uint32_t word_12;                     // 12  0
  int32_t result_word;                  // 16  ACB_KIND_DIRECT: what request 36 answers
  uint8_t reserved_20[4];               // 20
  uint8_t* buffer;                      // 24  text or direct buffer
  uint32_t buffer_size;                 // 28
  uint32_t pending;                     // 32  pending bytes, or the record size
  uint32_t line_flags;                  // 36  0x10: the rest of a long line waits
  uint8_t reserved_40[4];               // 40
  uint8_t* line_rest;                   // 44  where the rest starts
  uint8_t reserved_48[4];               // 48
  uint32_t line_rest_length;            // 52
  uint8_t reserved_56[8];               // 56
};

#define RPL_KEPT_MESSAGE_BYTES 46       // room behind the RPL's fixed part for the kept WRITE message

struct RPL {
  char access_kind[4];                  // 0   in  "SEQ", "RAN" or "DYN" and a NUL
  ACB* acb;                             // 4   in
  void* record_area;                    // 8   in
  uint32_t record_area_length;          // 12  in  the largest record
  uint8_t change_code;                  // 16  in  of request 24
  uint8_t library_flags;                // 17  out RPL_LIBRARY_KVDB (database ISAM access method)
  uint8_t sub_code;                     // 18  in  of request 36
  uint8_t request_kind;                 // 19  in  0x10 READ, 0x20 WRITE, ...
  uint32_t* record_number;              // 20  in  the 32-bit record-number word (relative files)
  uint8_t reserved_24[8];               // 24
  uint32_t write_length;                // 32  in  of the record to write or rewrite
  uint32_t options_1;                   // 36  in  RPL_OPT1_*
  uint32_t options_2;                   // 40  in  RPL_OPT2_*
  uint8_t reserved_44[2];               // 44
  uint16_t start_key_length;            // 46  in
  uint8_t reserved_48;                  // 48
  uint8_t advancing;                    // 49  in  of a text WRITE
  uint16_t advancing_count;             // 50  in
  uint8_t* key_list;                    // 52  in  the key description list (request 16 fills it for KSDS)
  char* detail_text;                    // 56  in  where request 64 writes its 10 characters
  uint8_t reserved_60[4];               // 60
  char buffer_state[2];                 // 64  out "FR" free, "NO" none, "GE" in use
  uint8_t reserved_66[2];               // 66
  uint32_t length_read;                 // 68  out
  uint32_t current_options_1;           // 72  out
  uint32_t current_options_2;           // 76  out
  uint16_t key_list_length;             // 80  out
  uint16_t current_start_key_length;    // 82  out
  uint32_t record_number_done;          // 84  out record number read or written
  uint32_t* record_number_copy;         // 88  out copy of `record_number`
  uint8_t* record_read;                 // 92  out where the record read lies (text files)
  int32_t result;                       // 96  out of the last record request
  int32_t answer;                       // 100 out of request 36
  uint8_t reserved_104[8];              // 104
  union {
    const AccessRoutineTable* routines; // 112 out
    const IsamRoutineTable* isam_routines;  //     out of the database ISAM access method
    const BtrieveRoutineTable* btrieve_routines;  // out of the Btrieve access method
  };
  uint8_t reserved_116[4];              // 116
  uint8_t close_flags;                  // 120 out RPL_IGNORE_CLOSE_FAILURE
  uint8_t reserved_121[3];              // 121
  uint32_t failure_detail;              // 124 out lock error code, feedback value
  union {
    RplControlArea* control;            // 128 out points to control_area
    IsamRplExtension* isam;             //         out the database ISAM access method's, in control_area's storage
    PipeRplExtension* pipe;             //         out the named-pipe access method's, in control_area's storage
    BtrieveRplExtension* btrieve;       //         out the Btrieve access method's, right behind the RPL
  };
  RplControlArea control_area;          // 132 out
  uint16_t kept_message_length;         // 196 out low byte first; 0 none
  uint8_t kept_message[RPL_KEPT_MESSAGE_BYTES];  // 198 out the kept WRITE message
};

// RPL.library_flags
#define RPL_LIBRARY_KVDB 0x80           // the ISAM library of the database product (isamlib) is bound

// RPL.request_kind
#define RPL_REQUEST_READ 0x10
#define RPL_REQUEST_WRITE 0x20

// RPL.advancing of the standard streams' writes: the bytes leave the line
// open, or end it (with advancing_count 1).
#define RPL_WRITE_PART_OF_LINE 0x0F
#define RPL_WRITE_LINE_END 0x10

// RPL.options_1
#define RPL_OPT1_SEQUENTIAL 0x10000000u
#define RPL_OPT1_KEYED 0x8000000u
#define RPL_OPT1_BACKWARDS 0x2000u
#define RPL_OPT1_START_EQUAL 0x100000u
#define RPL_OPT1_START_NOT_LESS 0x80000u
#define RPL_OPT1_FULL_KEY 0x40000u
#define RPL_OPT1_RESTORE_KEY_LIST 0x20000u
#define RPL_OPT1_TEXT_RECORDS 0x8000u

// RPL.close_flags
#define RPL_IGNORE_CLOSE_FAILURE 0x80

// ---------------------------------------------------------------------------
// Request codes of QTR5VIOS (`AccessMethodRequestCode`).
enum AccessMethodRequestCode : int32_t {
  AM_ALLOCATE_FWA = 4,
  AM_FREE_FWA = 8,
  AM_INIT_ACB = 12,
  AM_INIT_RPL = 16,
  AM_CHANGE_ACB = 20,
  AM_CHANGE_RPL = 24,
  AM_QUERY_ACB = 32,
  AM_QUERY_RPL = 36,
  AM_TEST_ACB = 40,
  AM_OPEN = 44,
  AM_CLOSE = 48,
  AM_OPEN_ALTERNATES = 56,
  AM_ACB_ERROR_TEXT = 60,
  AM_RPL_ERROR_TEXT = 64,
  AM_CODE_TEXT = 68,
  AM_UNLOCK = 88,
  AM_CLOSE_UNIT = 92,
  AM_FORCE_DOWN = 251,
  AM_END_RUN_UNIT = 252,
  AM_INTERNAL_ERROR_PCB = 253,
  AM_INTERNAL_ERROR_RCB = 254,
  AM_END_CLIENT = 255,
};

// A counted list of ACBs (requests 44, 48, 56, 88, 92).
struct ACB_LIST {
  uint32_t count;
  ACB* acbs[1];                         // `count` of them
};

// Sub-codes of request 32 (ACB.sub_code).
#define AM_QUERY_RESULT 1
#define AM_QUERY_WORD_52 2
#define AM_QUERY_KEY_POSITION 3
#define AM_QUERY_KEY_LENGTH 4
#define AM_QUERY_RECORD_LENGTH 5
#define AM_QUERY_HALF_WORD_38 6
#define AM_QUERY_VARIABLE 7
#define AM_QUERY_RECORD_SIZE 8
#define AM_QUERY_PREPARED_NAME 33

// Sub-codes of request 40.
#define AM_TEST_KIND 0x81
#define AM_TEST_OPEN_INFO 0x82

// Results the layer leaves in an ACB or RPL (`AccessMethodCode`, 0x7F01 to
// 0x7FFE); the drivers map them to FILE STATUS.
enum AccessMethodCode : int32_t {
  AMC_END_OF_FILE = 0x7F01,
  AMC_DUPLICATE = 0x7F02,
  AMC_INVALID_STRUCTURE = 0x7F03,
  AMC_NOT_FOUND = 0x7F04,
  AMC_NOT_ASSIGNED = 0x7F05,
  AMC_NO_SPACE = 0x7F06,
  AMC_CONTINUES = 0x7F09,
  AMC_FEEDBACK = 0x7F15,
  AMC_RECORD_LOCK_ABANDONED = 0x7F19,
  AMC_RECORD_LOCK_TIME_OUT = 0x7F20,
  AMC_RECORD_LOCK_ERROR = 0x7F21,
  AMC_DETAIL_FIELD = 0x7F22,
  AMC_CONVERSION = 0x7F26,
  AMC_FILE_LOCK_ABANDONED = 0x7F27,
  AMC_FILE_LOCK_TIME_OUT = 0x7F28,
  AMC_FILE_LOCK_ERROR = 0x7F29,
};

// ---------------------------------------------------------------------------
// The layer's areas.

// A standard stream shared by a run unit's files (SSIN, SSOT, SSER).
struct VwaStandardStream {
  uint32_t use_count;
  uint8_t* buffer;                      // the shared text buffer
  AcbControlArea* acb_copy;             // the first opener's control areas, copied into the VWA
  RplControlArea* rpl_copy;
};

#define VWA_MESSAGE_BYTES 2947          // every file-manager message buffer of the layer
#define VWA_TEXT_BYTES 32

// The run unit's work area of the layer (RCB.access_method_area).
struct VWA {
  char eye_catcher[4];                  // 0   "VWA"
  RCB* rcb;                             // 4
  uint8_t reserved_8[8];                // 8
  FileWorkArea* last_fwa;               // 16  allocated or freed last
  uint32_t fwa_count;                   // 20
  uint32_t interface_kind;              // 24  ACB_KIND_FILE_MANAGER
  uint32_t interface_level;             // 28  ACB_INTERFACE_LEVEL, sent with REGISTER
  uint8_t reserved_32[16];              // 32
  VwaStandardStream streams[3];         // 48  SSIN, SSOT, SSER
  int32_t list_status;                  // 96  of the last list request: 0, -1, -2, -3
  uint8_t reserved_100[12];             // 100
  uint32_t acb_size;                    // 112 ACB_SIZE_32
  uint32_t acb_count;                   // 116 ACBs initialized
  ACB* current_prime;                   // 120
  ACB* current_alternate;               // 124
  uint8_t reserved_128[32];             // 128
  uint8_t option_flags;                 // 160 VWA_ALL_EXCLUSIVE, VWA_SEQUENTIAL_SIZE, VWA_RELATIVE_SIZE
  uint8_t access_type;                  // 161 VWA_ACCESS_*
  uint8_t status_flags;                 // 162 VWA_NO_STATUS_04
  uint8_t reserved_163;                 // 163
  uint16_t buffer_pool_kb;              // 164 @BufferPoolSize, 0 not given
  uint16_t sequential_block;            // 166 @SequentialBufferSize
  uint16_t relative_block;              // 168 @RelativeBufferSize
  uint16_t indexed_block;               // 170 @IndexedBufferSize
  uint8_t message[VWA_MESSAGE_BYTES];   // 172 message buffer of OPEN, CLOSE UNIT and UNLOCK
  AcbControlArea stream_acbs[3];        // 3176 copies of the shared streams' control areas
  RplControlArea stream_rpls[3];        // 10316
  char extra_text[VWA_TEXT_BYTES];      // 10652 extra text of the last error-text request
};
#define VWA_SIZE_32 10684

// VWA.option_flags
#define VWA_ALL_EXCLUSIVE 0x80
#define VWA_SEQUENTIAL_SIZE 0x40
#define VWA_RELATIVE_SIZE 0x20

// VWA.access_type (@ZEV_FILE_ACCESS_TYPE)
#define VWA_ACCESS_OMIT 0
#define VWA_ACCESS_BSAM 1
#define VWA_ACCESS_LBSAM 2
#define VWA_ACCESS_NORMAL 3
#define VWA_ACCESS_LFS 4

// VWA.status_flags
#define VWA_NO_STATUS_04 0x80           // @ZEV_FILE_STATUS_04 is NO

// The process's message area of the layer (PCB.access_method_messages),
// from registration with the file manager to the end of its client.
struct AccessMethodMessageArea {
  const AccessRoutineTable* file_manager_routines;  // 0  for files of ACB_KIND_FILE_MANAGER
  const AccessRoutineTable* direct_routines;        // 4  for files of ACB_KIND_DIRECT (all zero)
  uint8_t message[VWA_MESSAGE_BYTES];   // 8    message buffer of the record requests
  uint8_t reserved_2955;                // 2955
  AccessRoutineTable routine_tables[2]; // 2956 the two tables
  char extra_text[VWA_TEXT_BYTES];      // 2996 extra text of a lock failure
  uint32_t lock_error;                  // 3028 the last lock error code
  uint32_t lock_error_digits;           // 3032 its hexadecimal digits
};
