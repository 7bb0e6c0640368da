/* Relative files through the C file API in each access mode. */
#include <string.h>

#include "cases.h"
#include "cfa_check.h"

/* Options such as locking or OPTIONAL are added outside the macro. An access of 0 acts as
   sequential access, as the EXTEND below shows. */
#define RELATIVE_FLAGS(mode, access) ((mode) | COBFA_RELATIVE | (access))

/* Sequential WRITEs number the records from 1 upward, and cobfa_recnum gives the number of the
   record last dealt with. No key description is needed, so it is NULL. */
void case_relative_sequential_access(void) {
  char record[6];
  int32_t h = cobfa_open("seq.rel", RELATIVE_FLAGS(COBFA_OUTPUT, COBFA_SEQUENTIAL_ACCESS), NULL, 6);
  CHECK_OK(cobfa_wrnext(h, "rec-01", 6));
  CHECK_EQ(cobfa_recnum(), 1);
  CHECK_OK(cobfa_wrnext(h, "rec-02", 6));
  CHECK_EQ(cobfa_recnum(), 2);
  CHECK_CALL(cobfa_wrrec(h, "rec-09", 6, 9), -1, 90, COBFA_ERR_MODE);
  CHECK_OK(cobfa_close(h));

  h = cobfa_open("seq.rel", RELATIVE_FLAGS(COBFA_EXTEND, 0), NULL, 6);
  CHECK_EQ(cobfa_stat(), 0);
  /* EXTEND stands on the last record at once, before any WRITE, so the next one becomes 3. */
  CHECK_EQ(cobfa_recnum(), 2);
  CHECK_OK(cobfa_wrnext(h, "rec-03", 6));
  CHECK_EQ(cobfa_recnum(), 3);
  CHECK_OK(cobfa_close(h));

  h = cobfa_open("seq.rel", RELATIVE_FLAGS(COBFA_IO, COBFA_SEQUENTIAL_ACCESS), NULL, 6);
  CHECK_OK(cobfa_strec(h, COBFA_NOT_LESS, 2));
  /* START already sets the record number; the READ that follows returns this same record 2, not
     the one after it. */
  CHECK_EQ(cobfa_recnum(), 2);
  CHECK_OK(cobfa_rdnext(h, 0, record));
  CHECK_EQ(cobfa_recnum(), 2);
  /* The buffer has no room for a terminator, so exactly 6 bytes are compared. */
  CHECK_EQ(memcmp(record, "rec-02", 6), 0);
  CHECK_OK(cobfa_delcurr(h));
  CHECK_EQ(cobfa_recnum(), 2);
  /* The first DELETE used up the current record; a second needs another READ. The reading position
     is kept, so the READ below goes on to 3. */
  CHECK_CALL(cobfa_delcurr(h), -1, 43, COBFA_ERR_NO_CURRENT);
  CHECK_OK(cobfa_rdnext(h, 0, record));
  CHECK_EQ(cobfa_recnum(), 3);
  CHECK_OK(cobfa_rewcurr(h, "REC-03", 6));
  CHECK_CALL(cobfa_rdnext(h, 0, record), -1, 10, COBFA_ERR_END);
  /* Record 2 was deleted above, and EQUAL does not move on to a neighbour. */
  CHECK_CALL(cobfa_strec(h, COBFA_EQUAL, 2), -1, 23, COBFA_ERR_NOT_FOUND);
  CHECK_CALL(cobfa_rdnext(h, 0, record), -1, 46, COBFA_ERR_NO_CURRENT);
  /* A relative START refuses FIRST and a reverse order, both of which the indexed START accepts. */
  CHECK_CALL(cobfa_strec(h, COBFA_FIRST, 1), -1, 90, COBFA_ERR_FLAGS);
  CHECK_CALL(cobfa_strec(h, COBFA_EQUAL | COBFA_REVERSE, 1), -1, 90, COBFA_ERR_FLAGS);
  CHECK_CALL(cobfa_rdrec(h, 0, record, 1), -1, 90, COBFA_ERR_MODE);
  CHECK_OK(cobfa_close(h));
}

void case_relative_random_access(void) {
  char record[6];
  int32_t h = cobfa_open("random.rel", RELATIVE_FLAGS(COBFA_OUTPUT, COBFA_RANDOM), NULL, 6);
  /* Random WRITEs may come in any order and leave gaps: 5 goes in before 2, and 3 and 4 stay
     empty. */
  CHECK_OK(cobfa_wrrec(h, "rec-05", 6, 5));
  CHECK_EQ(cobfa_recnum(), 5);
  CHECK_OK(cobfa_wrrec(h, "rec-02", 6, 2));
  CHECK_CALL(cobfa_wrrec(h, "again!", 6, 5), -1, 22, COBFA_ERR_DUPLICATE);
  /* Record numbers begin at 1, so 0 is reported as not found. */
  CHECK_CALL(cobfa_wrrec(h, "zero!!", 6, 0), -1, 23, COBFA_ERR_NOT_FOUND);
  CHECK_CALL(cobfa_wrnext(h, "next!!", 6), -1, 90, COBFA_ERR_MODE);
  CHECK_OK(cobfa_close(h));

  h = cobfa_open("random.rel", RELATIVE_FLAGS(COBFA_IO, COBFA_RANDOM), NULL, 6);
  CHECK_OK(cobfa_rdrec(h, COBFA_KEYED, record, 5));
  CHECK_EQ(cobfa_recnum(), 5);
  CHECK_EQ(memcmp(record, "rec-05", 6), 0);
  CHECK_CALL(cobfa_rdrec(h, 0, record, 3), -1, 23, COBFA_ERR_NOT_FOUND);
  /* Record 5 exists; it is the NEXT flag that a READ by number refuses. */
  CHECK_CALL(cobfa_rdrec(h, COBFA_NEXT, record, 5), -1, 90, COBFA_ERR_FLAGS);
  CHECK_CALL(cobfa_rdnext(h, 0, record), -1, 90, COBFA_ERR_MODE);
  /* In random access a REWRITE names its record by number and needs no READ before it. */
  CHECK_OK(cobfa_rewrec(h, "REC-02", 6, 2));
  CHECK_EQ(cobfa_recnum(), 2);
  CHECK_CALL(cobfa_rewrec(h, "REC-03", 6, 3), -1, 23, COBFA_ERR_NOT_FOUND);
  CHECK_OK(cobfa_delrec(h, 5));
  CHECK_CALL(cobfa_delrec(h, 5), -1, 23, COBFA_ERR_NOT_FOUND);
  /* The file now holds the records 2 and 7, which the reading below relies on. */
  CHECK_OK(cobfa_wrrec(h, "rec-07", 6, 7));
  CHECK_OK(cobfa_close(h));

  h = cobfa_open("random.rel", RELATIVE_FLAGS(COBFA_INPUT, COBFA_DYNAMIC), NULL, 6);
  /* The search goes down from 6: 5 was deleted and 4 and 3 were never written, so it stops at 2. */
  CHECK_OK(cobfa_strec(h, COBFA_NOT_GREATER, 6));
  CHECK_EQ(cobfa_recnum(), 2);
  CHECK_NEXT(h, COBFA_NEXT, record, "REC-02");
  CHECK_OK(cobfa_rdnext(h, 0, record));
  /* READ next skips the empty numbers 3 to 6. */
  CHECK_EQ(cobfa_recnum(), 7);
  CHECK_OK(cobfa_rdnext(h, COBFA_PREVIOUS, record));
  CHECK_EQ(cobfa_recnum(), 2);
  CHECK_CALL(cobfa_rdnext(h, COBFA_PREVIOUS, record), -1, 10, COBFA_ERR_END);
  /* Record 2 exists, but INPUT allows no changes, so the status is 49 and not 23. */
  CHECK_CALL(cobfa_rewrec(h, "REC-02", 6, 2), -1, 49, COBFA_ERR_NOT_OPEN);
  CHECK_CALL(cobfa_delrec(h, 2), -1, 49, COBFA_ERR_NOT_OPEN);
  CHECK_OK(cobfa_close(h));
}

/* Record locks between two handles of one file. */
void case_record_locks(void) {
  char record[6];
  int32_t a, b;
  a = cobfa_open("locks.rel", RELATIVE_FLAGS(COBFA_OUTPUT, COBFA_RANDOM), NULL, 6);
  CHECK_OK(cobfa_wrrec(a, "rec-01", 6, 1));
  CHECK_OK(cobfa_wrrec(a, "rec-02", 6, 2));
  CHECK_OK(cobfa_close(a));

  /* Two handles on the same file stand in for two users: a locks what it reads by default, b when
     asked to. */
  a = cobfa_open("locks.rel", RELATIVE_FLAGS(COBFA_IO, COBFA_DYNAMIC) | COBFA_LOCK_AUTOMATIC, NULL, 6);
  b = cobfa_open("locks.rel", RELATIVE_FLAGS(COBFA_IO, COBFA_DYNAMIC) | COBFA_LOCK_MANUAL, NULL, 6);
  CHECK_EQ(cobfa_stat(), 0);
  CHECK_OK(cobfa_rdrec(a, 0, record, 1)); /* automatic: locks record 1 */
  CHECK_CALL(cobfa_rdrec(b, COBFA_WITH_LOCK, record, 1), -1, 99, COBFA_ERR_LOCKED);
  CHECK_OK(cobfa_rdrec(b, 0, record, 1)); /* manual without lock: reads */
  /* COBFA_NO_LOCK overrides the automatic locking, which leaves record 2 free for b to lock next. */
  CHECK_OK(cobfa_rdrec(a, COBFA_NO_LOCK, record, 2));
  CHECK_OK(cobfa_rdrec(b, COBFA_WITH_LOCK, record, 2));
  CHECK_CALL(cobfa_rdrec(a, 0, record, 2), -1, 99, COBFA_ERR_LOCKED);
  /* Frees b's lock on record 2, so the READ that just failed for a with 99 now succeeds. */
  CHECK_OK(cobfa_release(b));
  CHECK_OK(cobfa_rdrec(a, 0, record, 2));
  CHECK_OK(cobfa_close(a));
  CHECK_OK(cobfa_close(b));
}

/* OPTIONAL files that do not exist are made by I-O and EXTEND: status 05. */
void case_optional_files_created(void) {
  char record[6];
  int32_t h = cobfa_open("new.rel", RELATIVE_FLAGS(COBFA_IO, COBFA_RANDOM) | COBFA_OPTIONAL, NULL, 6);
  /* Status 05 is still a success: the handle is valid and can be written to at once. */
  CHECK_EQ(cobfa_stat(), 5);
  CHECK_OK(cobfa_wrrec(h, "rec-01", 6, 1));
  CHECK_OK(cobfa_close(h));
  h = cobfa_open("new.dat", COBFA_EXTEND | COBFA_OPTIONAL, NULL, 6);
  CHECK_EQ(cobfa_stat(), 5);
  CHECK_OK(cobfa_wrnext(h, "rec-01", 6));
  CHECK_OK(cobfa_close(h));
  /* Without OPTIONAL a missing file is not made, and OPEN fails with 35. */
  CHECK_CALL(cobfa_open("none.rel", RELATIVE_FLAGS(COBFA_IO, COBFA_RANDOM), NULL, 6), -1, 35, COBFA_ERR_FILE);
  /* Opened without OPTIONAL, which shows that the earlier OPEN really left a file with its record. */
  h = cobfa_open("new.rel", RELATIVE_FLAGS(COBFA_INPUT, COBFA_RANDOM), NULL, 6);
  CHECK_OK(cobfa_rdrec(h, 0, record, 1));
  CHECK_OK(cobfa_close(h));
}
