/* What a user's external file handler receives: the record that describes
 * the file (HandlerFileRecord), the two-byte operation code, and the key
 * definitions of an indexed file. A handler library exports one entry,
 *
 *     void entry(const uint8_t operation[2], HandlerFileRecord* record);
 *
 * and answers every call with two status characters in record->status;
 * a status whose first character is '0' is success ("00", "02", "05").
 * Numbers in the record and in the key definitions are big-endian; the
 * three addresses are native 8-byte pointers. Bytes 80 to 110 belong to
 * the handler: the run-time zeroes them once and never touches them again.
 *
 * Plain C, so that handlers may be written in C as well as C++. */
#ifndef EXTERNAL_FILE_HANDLER_H
#define EXTERNAL_FILE_HANDLER_H

#include <stddef.h>
#include <stdint.h>

#pragma pack(push, 1)
typedef struct HandlerFileRecord {
  char status[2];               /* 0   the handler's answer */
  uint8_t reserved_2[2];        /* 2 */
  uint8_t byte_4;               /* 4   cleared when the file's blocks are built */
  uint8_t organization;         /* 5   EXFH_ORG_* */
  uint8_t access_mode;          /* 6   EXFH_ACCESS_* (bit 0x80 is the handler's) */
  uint8_t open_flags;           /* 7   0x80 from the first OPEN on */
  uint8_t reserved_8[3];        /* 8 */
  uint8_t file_name_length[2];  /* 11  of the name at `file_name` */
  uint8_t reserved_13[11];      /* 13 */
  uint8_t lock_mode;            /* 24  EXFH_LOCK_* (bits 0x78 are the handler's) */
  uint8_t other_flags;          /* 25  EXFH_FLAG_* */
  uint8_t reserved_26[12];      /* 26 */
  uint8_t maximum_length[2];    /* 38  of a record */
  uint8_t reserved_40[3];       /* 40 */
  uint8_t record_number[4];     /* 43  relative files */
  uint8_t record_format;        /* 47  1 records vary in length, else 0 */
  uint8_t current_length[2];    /* 48  set before WRITE and REWRITE, by the handler after READ */
  uint8_t minimum_length[2];    /* 50 */
  uint8_t key_of_reference[2];  /* 52  indexed files; the advancing count of text files */
  uint8_t key_length[2];        /* 54  of a START */
  void* record_area;            /* 56  the program's record area */
  char* file_name;              /* 64  the file's physical name (not terminated) */
  uint8_t* key_definitions;     /* 72  indexed files: the key definition block */
  uint8_t handler_own[31];      /* 80 */
} HandlerFileRecord;
#pragma pack(pop)

#define EXFH_RECORD_SIZE 111

#ifdef __cplusplus
static_assert(sizeof(HandlerFileRecord) == EXFH_RECORD_SIZE, "the handler record is 111 bytes");
static_assert(offsetof(HandlerFileRecord, record_area) == 56, "addresses from 56 on");
static_assert(offsetof(HandlerFileRecord, key_definitions) == 72, "the key definitions at 72");
#else
_Static_assert(sizeof(HandlerFileRecord) == EXFH_RECORD_SIZE, "the handler record is 111 bytes");
#endif

/* HandlerFileRecord.organization */
#define EXFH_ORG_TEXT 0
#define EXFH_ORG_SEQUENTIAL 1
#define EXFH_ORG_INDEXED 2
#define EXFH_ORG_RELATIVE 3

/* HandlerFileRecord.access_mode */
#define EXFH_ACCESS_SEQUENTIAL 0x00
#define EXFH_ACCESS_RANDOM 0x04
#define EXFH_ACCESS_DYNAMIC 0x08

/* HandlerFileRecord.lock_mode */
#define EXFH_LOCK_NONE 0x00
#define EXFH_LOCK_1 0x02
#define EXFH_LOCK_2 0x01
#define EXFH_LOCK_3 0x84
#define EXFH_LOCK_OPEN_EXCLUSIVE 0x01   /* the whole byte when OPEN asked for exclusive use */

/* HandlerFileRecord.other_flags */
#define EXFH_FLAG_NOT_OPTIONAL_UPDATE 0x20  /* OPEN I-O or EXTEND of a file that is not OPTIONAL */
#define EXFH_FLAG_OPTIONAL_INPUT 0x80       /* OPEN INPUT of an OPTIONAL file */
#define EXFH_FLAG_KEEP_OPEN 0x10

/* The operation code: EXFH_OPERATION_PREFIX, then the operation byte. */
typedef struct HandlerOperationCode {
  uint8_t prefix;
  uint8_t operation;
} HandlerOperationCode;

#define EXFH_OPERATION_PREFIX 0xFA

#define EXFH_OPEN_INPUT 0x00
#define EXFH_OPEN_INPUT_NO_REWIND 0x04       /* OPEN option 0x40 */
#define EXFH_OPEN_INPUT_REVERSED 0x08        /* OPEN option 0x80 */
#define EXFH_OPEN_OUTPUT 0x01
#define EXFH_OPEN_OUTPUT_NO_REWIND 0x05
#define EXFH_OPEN_I_O 0x02
#define EXFH_OPEN_EXTEND 0x03
#define EXFH_CLOSE 0x80
#define EXFH_CLOSE_WITH_LOCK 0x81
#define EXFH_CLOSE_NO_REWIND 0x82
#define EXFH_CLOSE_REEL 0x84
#define EXFH_CLOSE_REEL_LOCK 0x85
#define EXFH_CLOSE_UNIT 0x86
#define EXFH_UNLOCK 0x0E

#define EXFH_READ_NEXT 0xF5
#define EXFH_READ_NEXT_LOCK 0xD8
#define EXFH_WRITE 0xF3
#define EXFH_REWRITE 0xF4
#define EXFH_DELETE 0xF7

/* Key definition block of an indexed file (big-endian numbers): a global
 * part of 14 bytes (0-1 the block's length, 6-7 the number of keys), one
 * 16-byte entry per key (0-1 its component count, 2-3 the offset of its
 * first component entry from the block's start, 4 EXFH_KEY_*), then one
 * 10-byte entry per component, all keys' components in key order (0
 * EXFH_KEY_COMPONENT_DUPLICATES, 1 the type, 2-5 its offset in the record,
 * 6-9 its length). */
#define EXFH_KEY_GLOBAL_BYTES 14
#define EXFH_KEY_ENTRY_BYTES 16
#define EXFH_KEY_COMPONENT_BYTES 10
#define EXFH_KEY_DUPLICATES 0x40
#define EXFH_KEY_PRIME 0x10
#define EXFH_KEY_COMPONENT_DUPLICATES 0x80

#endif
