/* cfileapi: COBOL files for C programs.
 *
 * A C program opens record sequential, line sequential, relative and indexed
 * files with cobfa_open, works on them through the handle it returns and
 * reads the outcome of every call from the status accessors: the two status
 * digits (COBOL FILE STATUS), the error number, the relative record number
 * and the record length of the last call. Link with -lcfileapi.
 *
 * Results: every function taking a handle returns 0 on success and -1 on
 * failure (cobfa_open returns the handle, 1 to 1023, or -1).
 *
 * Threads: the library serializes its own calls, so its handle table stays
 * sound when several threads call it; the status, error number, record
 * number and length are one set for the whole process and describe the last
 * call of any thread. A program that must read the outcome of its own call,
 * or that uses the file manager beside other users in the process, brackets
 * its calls with LOCK_cobfa and UNLOCK_cobfa.
 */
#ifndef CFILEAPI_H
#define CFILEAPI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ----- cobfa_open flags: one value from each group, or-ed together ------- */

/* Open mode (required). */
#define COBFA_INPUT 0x1u
#define COBFA_OUTPUT 0x2u
#define COBFA_IO 0x3u
#define COBFA_EXTEND 0x4u

/* Organization. COBFA_SEQUENTIAL is the default. COBFA_INDEXED_SHORT takes
 * key entries of short parts (cobfa_shortpart), COBFA_INDEXED of long parts
 * (cobfa_longpart); COBFA_TYPED_PARTS (with COBFA_INDEXED only) makes the
 * type of a long part count: COBFA_PART_NATIONAL marks two-byte characters. */
#define COBFA_INDEXED_SHORT 0x10u
#define COBFA_RELATIVE 0x20u
#define COBFA_SEQUENTIAL 0x30u
#define COBFA_LINE_SEQUENTIAL 0x40u
#define COBFA_INDEXED 0x50u
#define COBFA_TYPED_PARTS 0x80u

/* Access mode; sequential by default. */
#define COBFA_DYNAMIC 0x100u
#define COBFA_RANDOM 0x200u
#define COBFA_SEQUENTIAL_ACCESS 0x300u

/* Lock mode; by default exclusive, except for INPUT, which locks nothing. */
#define COBFA_LOCK_AUTOMATIC 0x1000u
#define COBFA_LOCK_MANUAL 0x2000u
#define COBFA_LOCK_EXCLUSIVE 0x3000u

/* Record format; fixed by default. */
#define COBFA_FIXED 0x10000u
#define COBFA_VARIABLE 0x20000u

/* Optional file (an INPUT file that may be absent; ignored for OUTPUT). */
#define COBFA_NOT_OPTIONAL 0x100000u
#define COBFA_OPTIONAL 0x200000u

/* Text code set of a line sequential file; COBFA_CODE_DEFAULT if none. The
 * two-byte sets (UTF-16 in either byte order) need even record lengths. */
#define COBFA_CODE_DEFAULT 0x1000000u
#define COBFA_CODE_UTF8 0x2000000u
#define COBFA_CODE_UTF16LE 0x4000000u
#define COBFA_CODE_UTF16 0x6000000u
#define COBFA_CODE_UTF16BE 0x8000000u

/* The attribute option of record and line sequential files: the file's
 * record locks are shared with the other opens of this process. */
#define COBFA_ATTRIBUTE 0x10000000u

/* ----- Options of the reads and starts ----------------------------------- */

#define COBFA_NEXT 0x1u     /* cobfa_rdnext: next record (also 0) */
#define COBFA_PREVIOUS 0x2u /* cobfa_rdnext: previous record */
#define COBFA_KEYED 0x5u    /* cobfa_rdrec, cobfa_rdkey: the record named (also 0) */
#define COBFA_WITH_LOCK 0x100u
#define COBFA_NO_LOCK 0x200u

/* START conditions; cobfa_strec takes COBFA_EQUAL to COBFA_NOT_GREATER. */
#define COBFA_FIRST 0x3u
#define COBFA_LAST 0x4u
#define COBFA_EQUAL 0x5u
#define COBFA_GREATER 0x6u
#define COBFA_NOT_LESS 0x7u
#define COBFA_LESS 0x8u
#define COBFA_NOT_GREATER 0x9u
/* With FIRST, LAST, EQUAL, LESS and NOT_GREATER of cobfa_stkey: the next
 * cobfa_rdnext calls read backwards (and COBFA_PREVIOUS forwards). */
#define COBFA_REVERSE 0x10u

/* ----- Keys of indexed files --------------------------------------------- */

#define COBFA_MAX_KEYS 126
#define COBFA_MAX_KEY_PARTS 254

/* Kind of a key entry. */
#define COBFA_UNIQUE 1
#define COBFA_DUPLICATES 2

/* Type of a long part (with COBFA_TYPED_PARTS). */
#define COBFA_PART_NORMAL 1u
#define COBFA_PART_NATIONAL 2u

typedef struct cobfa_shortpart {
  uint16_t offset; /* from the start of the record, 0-based */
  uint16_t length;
} cobfa_shortpart;

typedef struct cobfa_longpart {
  uint16_t offset;
  uint16_t length;
  uint32_t type;
} cobfa_longpart;

/* A key entry: the kind, the number of parts and that many parts, short or
 * long as the file is opened. Declare entries with the maximum number of
 * parts or lay out only the parts used: the library reads `parts` of them. */
typedef struct cobfa_shortkey {
  int32_t kind; /* 0 or COBFA_UNIQUE, COBFA_DUPLICATES */
  int32_t parts;
  cobfa_shortpart part[COBFA_MAX_KEY_PARTS];
} cobfa_shortkey;

typedef struct cobfa_longkey {
  int32_t kind;
  int32_t parts;
  cobfa_longpart part[COBFA_MAX_KEY_PARTS];
} cobfa_longkey;

/* The key description of cobfa_open: the number of keys and a pointer to
 * each key entry, the primary key first. Only `count` pointers are read. */
typedef struct cobfa_keydesc {
  int32_t count;
  const void *key[COBFA_MAX_KEYS];
} cobfa_keydesc;

/* What cobfa_indexinfo returns for key number 0 (16 bytes). For key number
 * n it returns key n as a key entry: 8 bytes and 4 per part (short parts)
 * or 8 per part (long parts); a cobfa_shortkey or cobfa_longkey holds any. */
typedef struct cobfa_fileinfo {
  int32_t keys;
  int32_t record_length;
  int32_t key_lengths; /* the lengths of all keys added */
  int32_t format;      /* COBFA_FIXED or COBFA_VARIABLE */
} cobfa_fileinfo;

#define COBFA_FILEINFO_SIZE 16
#define COBFA_KEYINFO_SIZE(parts, long_parts) (8 + (parts) * ((long_parts) ? 8 : 4))

/* ----- Error numbers (cobfa_errno) --------------------------------------- */

#define COBFA_ERR_DUPLICATE 100   /* duplicate key */
#define COBFA_ERR_NOT_OPEN 101    /* handle not open, or wrong open mode */
#define COBFA_ERR_ARGUMENT 102    /* null pointer or bad length */
#define COBFA_ERR_KEY 103         /* key description or key refused */
#define COBFA_ERR_TOO_MANY 104    /* too many files open */
#define COBFA_ERR_BAD_FILE 105    /* not a sound indexed file */
#define COBFA_ERR_LOCKED 107      /* record locked */
#define COBFA_ERR_END 110         /* end of file */
#define COBFA_ERR_NOT_FOUND 111   /* record not found */
#define COBFA_ERR_NO_CURRENT 112  /* no current record or next position */
#define COBFA_ERR_SHARING 113     /* file in use elsewhere */
#define COBFA_ERR_FILE 114        /* file cannot be opened */
#define COBFA_ERR_NO_MEMORY 116
#define COBFA_ERR_SEQUENCE 117    /* keys out of sequence */
#define COBFA_ERR_MODE 118        /* operation not allowed by the open modes */
#define COBFA_ERR_FLAGS 120       /* bad flags or options */
#define COBFA_ERR_LENGTH 121      /* bad record length */
#define COBFA_ERR_NO_KEYS 122     /* no key information */
#define COBFA_ERR_BOUNDARY 28     /* boundary violation */
#define COBFA_ERR_INTERNAL 999

/* ----- Functions ----------------------------------------------------------- */

int32_t cobfa_open(const char *name, uint32_t flags, const void *keydesc, int32_t record_length);
int32_t cobfa_close(int32_t handle);
int32_t cobfa_closeall(void);

int32_t cobfa_rdnext(int32_t handle, uint32_t options, void *record);
int32_t cobfa_rdrec(int32_t handle, uint32_t options, void *record, int32_t record_number);
int32_t cobfa_rdkey(int32_t handle, uint32_t options, void *record, const void *key, int32_t key_number);

int32_t cobfa_wrnext(int32_t handle, const void *record, int32_t length);
int32_t cobfa_wrrec(int32_t handle, const void *record, int32_t length, int32_t record_number);
int32_t cobfa_wrkey(int32_t handle, const void *record, int32_t length);

int32_t cobfa_rewcurr(int32_t handle, const void *record, int32_t length);
int32_t cobfa_rewrec(int32_t handle, const void *record, int32_t length, int32_t record_number);
int32_t cobfa_rewkey(int32_t handle, const void *record, int32_t length);

int32_t cobfa_delcurr(int32_t handle);
int32_t cobfa_delrec(int32_t handle, int32_t record_number);
int32_t cobfa_delkey(int32_t handle, const void *record);

int32_t cobfa_strec(int32_t handle, uint32_t options, int32_t record_number);
int32_t cobfa_stkey(int32_t handle, uint32_t options, const void *record, const void *key, int32_t key_number,
                    int32_t length);

int32_t cobfa_release(int32_t handle);

/* Key number 0: a cobfa_fileinfo; key number n: key n as a key entry. */
int32_t cobfa_indexinfo(int32_t handle, void *result, int32_t key_number);

/* The outcome of the last call. cobfa_statx(n) is byte n (0 to 6) of the
 * status block: 0 detail kind, 1 and 2 the status digits, 3 to 6 the
 * detail code; -1 for any other n. */
int32_t cobfa_stat(void);
int32_t cobfa_stat1(void);
int32_t cobfa_stat2(void);
int32_t cobfa_statx(int32_t byte_number);
int32_t cobfa_errno(void);
int32_t cobfa_recnum(void);
int32_t cobfa_reclen(void);

/* The file manager's process-wide mutex. LOCK_cobfa waits *timeout_ms
 * milliseconds, or without limit for a null pointer, and returns 0 (owned),
 * 1 (owned; its previous owner ended without releasing it), -2 (timed out)
 * or -1 (failed); *error receives 0, 128, 258 or the system error. The
 * mutex is recursive: each LOCK_cobfa needs its UNLOCK_cobfa. */
int32_t LOCK_cobfa(const int32_t *timeout_ms, int32_t *error);
int32_t UNLOCK_cobfa(int32_t *error);

#ifdef __cplusplus
}
#endif

#endif /* CFILEAPI_H */
