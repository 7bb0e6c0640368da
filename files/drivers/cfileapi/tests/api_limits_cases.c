/* Arguments the C file API refuses, its limits, dummy files and the status
 * block. */
#include <string.h>

#include "cases.h"
#include "cfa_check.h"

/* Each row must be refused with status 90 and its own error number. The two length rows sit just
   outside the accepted range, 0 below it and 32761 above the maximum of 32760. The UTF-16 row
   fails on its odd length, since 11 bytes cannot hold whole two-byte characters. */
void case_open_flags_refused(void) {
  static const struct {
    uint32_t flags;
    int32_t length;
    int32_t error;
  } cases[] = {
      {0, 10, COBFA_ERR_FLAGS},
      {5, 10, COBFA_ERR_FLAGS},
      {COBFA_INPUT | 0x60, 10, COBFA_ERR_FLAGS},
      {COBFA_INPUT | 0x400, 10, COBFA_ERR_FLAGS},
      {COBFA_INPUT | 0x4000, 10, COBFA_ERR_FLAGS},
      {COBFA_INPUT | 0x30000, 10, COBFA_ERR_FLAGS},
      {COBFA_INPUT | 0x300000, 10, COBFA_ERR_FLAGS},
      {COBFA_INPUT | COBFA_LINE_SEQUENTIAL | 0x3000000, 10, COBFA_ERR_FLAGS},
      {COBFA_INPUT, 0, COBFA_ERR_LENGTH},
      {COBFA_INPUT, 32761, COBFA_ERR_LENGTH},
      {COBFA_INPUT | COBFA_RELATIVE | COBFA_ATTRIBUTE, 10, COBFA_ERR_FLAGS},
      {COBFA_EXTEND | COBFA_RELATIVE | COBFA_RANDOM, 10, COBFA_ERR_MODE},
      {COBFA_IO | COBFA_LINE_SEQUENTIAL, 10, COBFA_ERR_MODE},
      {COBFA_INPUT | COBFA_SEQUENTIAL | COBFA_RANDOM, 10, COBFA_ERR_MODE},
      {COBFA_INPUT | COBFA_SEQUENTIAL | COBFA_LOCK_MANUAL, 10, COBFA_ERR_MODE},
      {COBFA_IO | COBFA_SEQUENTIAL | COBFA_ATTRIBUTE, 10, COBFA_ERR_FLAGS},
      {COBFA_INPUT | COBFA_LINE_SEQUENTIAL | COBFA_CODE_UTF16LE, 11, COBFA_ERR_LENGTH},
      {COBFA_INPUT | COBFA_INDEXED_SHORT | COBFA_TYPED_PARTS, 10, COBFA_ERR_FLAGS},
      {COBFA_INPUT | COBFA_RELATIVE | COBFA_TYPED_PARTS, 10, COBFA_ERR_MODE},
      {COBFA_INPUT | COBFA_RELATIVE | COBFA_CODE_UTF8, 10, COBFA_ERR_MODE},
  };
  size_t i;
  for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    CHECK_CALL(cobfa_open("any.dat", cases[i].flags, NULL, cases[i].length), -1, 90, cases[i].error);
    CHECK_EQ(i, i); /* the case index shows beside a failure above */
  }
}

/* A missing or empty name gives status 91 and an overlong one status 90, both with the same error
   number, so only the status tells them apart. */
void case_file_names(void) {
  char name[1100];
  int i;
  CHECK_CALL(cobfa_open(NULL, COBFA_INPUT, NULL, 10), -1, 91, COBFA_ERR_FILE);
  CHECK_CALL(cobfa_open("", COBFA_INPUT, NULL, 10), -1, 91, COBFA_ERR_FILE);
  memset(name, 'n', 1024);
  name[1024] = '\0';
  CHECK_CALL(cobfa_open(name, COBFA_OUTPUT, NULL, 10), -1, 90, COBFA_ERR_FILE);
  /* A name of 300 characters travels in the long length form. */
  for (i = 0; i < 290; i += 2) memcpy(name + i, "./", 2);
  /* 145 pairs of "./" and the 8 characters of long.dat make 298 characters that still name a file
     in the current folder, so no deep folders are needed. */
  strcpy(name + 290, "long.dat");
  CHECK_EQ(cobfa_open(name, COBFA_OUTPUT, NULL, 10), 1);
  CHECK_EQ(cobfa_stat(), 0);
  CHECK_OK(cobfa_close(1));
  /* ",DUMMY" after the first comma outside quotes makes a dummy file. */
  CHECK_EQ(cobfa_open("\"a,DUMMY\"", COBFA_OUTPUT, NULL, 10), 1);
  CHECK_OK(cobfa_close(1));
  /* The comma inside the quotes is passed over and the one after them counts. The INPUT open
     succeeds although no such file was made, which shows that the dummy was recognised. */
  CHECK_EQ(cobfa_open("\"a,b\",DUMMY", COBFA_INPUT, NULL, 10), 1);
  CHECK_OK(cobfa_close(1));
  /* The word must be in capitals: in lower case the name is taken as a real file, and its absence
     gives status 35. */
  CHECK_CALL(cobfa_open("nothing,dummy", COBFA_INPUT, NULL, 10), -1, 35, COBFA_ERR_FILE);
}

/* Handles are slot numbers given out from 1 upward, and slot 0 is never used. The first open must
   therefore return 1, which holds only if nothing was left open before this case. */
void case_handles_run_out(void) {
  int32_t i;
  for (i = 1; i <= 1023; ++i) CHECK_EQ(cobfa_open("file,DUMMY", COBFA_INPUT, NULL, 10), i);
  /* The search for a free slot stops at the table's end, so the 1024th open is refused while the
     1023 others stay open. */
  CHECK_CALL(cobfa_open("file,DUMMY", COBFA_INPUT, NULL, 10), -1, 90, COBFA_ERR_TOO_MANY);
  CHECK_OK(cobfa_close(500));
  /* Allocation takes the lowest empty slot, so the number just closed comes back at once. */
  CHECK_EQ(cobfa_open("file,DUMMY", COBFA_INPUT, NULL, 10), 500);
  CHECK_OK(cobfa_closeall());
  CHECK_CALL(cobfa_close(1), -1, 42, COBFA_ERR_NOT_OPEN);
}

/* Handle 1 stays open throughout, so that each refusal comes from the number passed. 0, -1 and
   5000 lie outside the table, while 2, 1023 and 1024 pass the range check and fail because their
   slots are empty. */
void case_forged_handles(void) {
  static const int32_t handles[] = {0, -1, 2, 1023, 1024, 5000};
  char record[10];
  size_t i;
  CHECK_EQ(cobfa_open("file,DUMMY", COBFA_IO | COBFA_RELATIVE | COBFA_DYNAMIC, NULL, 10), 1);
  for (i = 0; i < sizeof handles / sizeof handles[0]; ++i) {
    int32_t h = handles[i];
    /* The error number is the same for every call, but the status follows the kind of operation:
       47 for reading and positioning, 48 for writing, 49 for rewriting and deleting, 42 for
       closing and 90 for the rest. */
    CHECK_CALL(cobfa_rdnext(h, 0, record), -1, 47, COBFA_ERR_NOT_OPEN);
    CHECK_CALL(cobfa_rdrec(h, 0, record, 1), -1, 47, COBFA_ERR_NOT_OPEN);
    CHECK_CALL(cobfa_stkey(h, 0, record, NULL, 1, 0), -1, 47, COBFA_ERR_NOT_OPEN);
    CHECK_CALL(cobfa_wrnext(h, record, 10), -1, 48, COBFA_ERR_NOT_OPEN);
    CHECK_CALL(cobfa_rewrec(h, record, 10, 1), -1, 49, COBFA_ERR_NOT_OPEN);
    CHECK_CALL(cobfa_delcurr(h), -1, 49, COBFA_ERR_NOT_OPEN);
    CHECK_CALL(cobfa_release(h), -1, 90, COBFA_ERR_NOT_OPEN);
    CHECK_CALL(cobfa_indexinfo(h, record, 0), -1, 90, COBFA_ERR_NOT_OPEN);
    CHECK_CALL(cobfa_close(h), -1, 42, COBFA_ERR_NOT_OPEN);
  }
  /* Null areas and bad options. */
  CHECK_CALL(cobfa_rdnext(1, 0, NULL), -1, 90, COBFA_ERR_ARGUMENT);
  CHECK_CALL(cobfa_rdrec(1, 0, NULL, 1), -1, 90, COBFA_ERR_ARGUMENT);
  CHECK_CALL(cobfa_wrrec(1, NULL, 10, 1), -1, 90, COBFA_ERR_ARGUMENT);
  /* The handle and the record area are good here, so the option bits alone cause these refusals. */
  CHECK_CALL(cobfa_rdnext(1, 0x400, record), -1, 90, COBFA_ERR_FLAGS);
  CHECK_CALL(cobfa_rdnext(1, 0x300, record), -1, 90, COBFA_ERR_FLAGS);
  CHECK_CALL(cobfa_rdnext(1, 0x10000, record), -1, 90, COBFA_ERR_FLAGS);
  CHECK_CALL(cobfa_rdnext(1, 3, record), -1, 90, COBFA_ERR_FLAGS);
  CHECK_CALL(cobfa_rdnext(1, 0xF, record), -1, 90, COBFA_ERR_FLAGS);
  /* The open file is relative and has no index to describe, hence the mode error. */
  CHECK_CALL(cobfa_indexinfo(1, record, 0), -1, 90, COBFA_ERR_MODE);
  CHECK_OK(cobfa_close(1));
}

void case_dummy_files(void) {
  char record[10];
  cobfa_fileinfo info;
  int32_t h = cobfa_open("rel,DUMMY", COBFA_IO | COBFA_RELATIVE | COBFA_DYNAMIC, NULL, 10);
  CHECK_EQ(cobfa_stat(), 0);
  /* The write reports success but stores nothing: reading, rewriting or deleting record 3
     afterwards gives status 23. */
  CHECK_OK(cobfa_wrrec(h, "0123456789", 10, 3));
  CHECK_CALL(cobfa_rdrec(h, 0, record, 3), -1, 23, COBFA_ERR_NOT_FOUND);
  /* Positioning succeeds even though there is no record 3, and the next sequential read then meets
     the end of the file. */
  CHECK_OK(cobfa_strec(h, COBFA_EQUAL, 3));
  CHECK_CALL(cobfa_rdnext(h, 0, record), -1, 10, COBFA_ERR_END);
  CHECK_CALL(cobfa_rewrec(h, record, 10, 3), -1, 23, COBFA_ERR_NOT_FOUND);
  CHECK_CALL(cobfa_delrec(h, 3), -1, 23, COBFA_ERR_NOT_FOUND);
  CHECK_OK(cobfa_release(h));
  CHECK_OK(cobfa_close(h));

  /* An indexed dummy file without keys has no key information. */
  h = cobfa_open("idx,DUMMY", COBFA_INPUT | COBFA_INDEXED | COBFA_DYNAMIC, NULL, 10);
  CHECK_EQ(cobfa_stat(), 0);
  CHECK_CALL(cobfa_indexinfo(h, &info, 0), -1, 90, COBFA_ERR_NO_KEYS);
  /* A negative key number is refused as an argument, before the lack of keys matters. */
  CHECK_CALL(cobfa_indexinfo(h, &info, -1), -1, 90, COBFA_ERR_ARGUMENT);
  CHECK_CALL(cobfa_rdkey(h, 0, record, NULL, 0), -1, 90, COBFA_ERR_KEY);
  /* Key number 0 is refused outright, but 2 gets as far as a search that finds nothing, as this
     file has no key list to check it against. */
  CHECK_CALL(cobfa_rdkey(h, 0, record, NULL, 2), -1, 23, COBFA_ERR_NOT_FOUND);
  CHECK_OK(cobfa_stkey(h, COBFA_EQUAL, record, NULL, 1, 99));
  CHECK_OK(cobfa_close(h));
}

void case_status_block(void) {
  char record[4];
  int32_t h;
  /* The block has seven bytes, numbered 0 to 6, so 7 is the first number past its end. */
  CHECK_EQ(cobfa_statx(7), -1);
  CHECK_EQ(cobfa_statx(-1), -1);
  h = cobfa_open("status.rel", COBFA_OUTPUT | COBFA_RELATIVE | COBFA_RANDOM, NULL, 4);
  CHECK_OK(cobfa_wrrec(h, "abcd", 4, 1));
  /* Record 1 already exists, and the failed second write leaves the outcome that the checks below
     take apart. */
  CHECK_CALL(cobfa_wrrec(h, "abcd", 4, 1), -1, 22, COBFA_ERR_DUPLICATE);
  /* The file manager's result code 0x0022 as the detail. */
  CHECK_EQ(cobfa_statx(0), 1);
  CHECK_EQ(cobfa_statx(1), 2);
  CHECK_EQ(cobfa_statx(2), 2);
  /* The detail is stored least significant byte first, so 0x0022 puts 0x22 in byte 3 and 0 in byte
     4. */
  CHECK_EQ(cobfa_statx(3), 0x22);
  CHECK_EQ(cobfa_statx(4), 0);
  CHECK_EQ(cobfa_stat1(), 2);
  CHECK_EQ(cobfa_stat2(), 2);
  CHECK_OK(cobfa_close(h));
  (void)record;
}
