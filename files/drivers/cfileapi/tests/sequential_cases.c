/* Record and line sequential files through the C file API. */
#include <stdio.h>
#include <string.h>

#include "cases.h"
#include "cfa_check.h"
#include "file_support.h"

/* The four opens share one file and depend on each other: OUTPUT writes two records, EXTEND adds a
   third, I-O replaces the first, and INPUT reads back the sum of it all. A change to one step
   changes what the later ones must expect. */
void case_record_sequential_fixed(void) {
  char record[10];
  int32_t h = cobfa_open("fixed.dat", COBFA_OUTPUT | COBFA_SEQUENTIAL, NULL, 10);
  /* The exact handle is checked, so this open has to be the one that gets number 1; a file still
     open at this point could take it. */
  CHECK_EQ(h, 1);
  CHECK_EQ(cobfa_stat(), 0);
  CHECK_OK(cobfa_wrnext(h, "first     ", 10));
  /* Length 3 does not shorten the record: the INPUT pass expects all ten bytes of "second    ", so
     the literal must be a full ten bytes long. */
  CHECK_OK(cobfa_wrnext(h, "second    ", 3)); /* fixed records: the length is the record length */
  CHECK_OK(cobfa_close(h));

  h = cobfa_open("fixed.dat", COBFA_EXTEND, NULL, 10);
  CHECK_EQ(cobfa_stat(), 0);
  CHECK_OK(cobfa_wrnext(h, "third     ", 10));
  /* A refused request leaves the handle usable, as the successful close after it shows. */
  CHECK_CALL(cobfa_rdnext(h, 0, record), -1, 47, COBFA_ERR_NOT_OPEN);
  CHECK_OK(cobfa_close(h));

  h = cobfa_open("fixed.dat", COBFA_IO, NULL, 10);
  /* A rewrite replaces the record last read, so before the first read there is nothing to replace
     and the status is 43. After the read of "first     " the same call succeeds. */
  CHECK_CALL(cobfa_rewcurr(h, "xxxxxxxxxx", 10), -1, 43, COBFA_ERR_NO_CURRENT);
  CHECK_NEXT(h, COBFA_NEXT, record, "first     ");
  CHECK_EQ(cobfa_reclen(), 10);
  CHECK_OK(cobfa_rewcurr(h, "FIRST     ", 10));
  CHECK_CALL(cobfa_wrnext(h, "x", 1), -1, 48, COBFA_ERR_NOT_OPEN);
  CHECK_CALL(cobfa_delcurr(h), -1, 90, COBFA_ERR_MODE);
  CHECK_OK(cobfa_close(h));

  h = cobfa_open("fixed.dat", COBFA_INPUT, NULL, 10);
  CHECK_NEXT(h, 0, record, "FIRST     ");
  CHECK_NEXT(h, 0, record, "second    ");
  CHECK_NEXT(h, 0, record, "third     ");
  /* The order matters: the first read past the third record reports the end with 10, and only then
     do further reads, in either direction, give 46. */
  CHECK_CALL(cobfa_rdnext(h, 0, record), -1, 10, COBFA_ERR_END);
  CHECK_CALL(cobfa_rdnext(h, 0, record), -1, 46, COBFA_ERR_NO_CURRENT);
  CHECK_CALL(cobfa_rdnext(h, COBFA_PREVIOUS, record), -1, 46, COBFA_ERR_NO_CURRENT);
  CHECK_CALL(cobfa_wrnext(h, record, 10), -1, 48, COBFA_ERR_NOT_OPEN);
  CHECK_OK(cobfa_close(h));
  CHECK_CALL(cobfa_close(h), -1, 42, COBFA_ERR_NOT_OPEN);
}

void case_record_sequential_variable(void) {
  char record[20];
  int32_t h = cobfa_open("var.dat", COBFA_OUTPUT | COBFA_VARIABLE, NULL, 20);
  CHECK_EQ(cobfa_stat(), 0);
  CHECK_OK(cobfa_wrnext(h, "abc", 3));
  CHECK_OK(cobfa_wrnext(h, "twenty characters!!!", 20));
  /* 21 is one more than the record length of 20. The literal is shorter than 21 bytes, so the
     length has to be refused before the data is read. */
  CHECK_CALL(cobfa_wrnext(h, "too long", 21), -1, 44, COBFA_ERR_LENGTH);
  CHECK_CALL(cobfa_wrnext(h, "", 0), -1, 44, COBFA_ERR_LENGTH);
  CHECK_CALL(cobfa_wrnext(h, NULL, 3), -1, 90, COBFA_ERR_ARGUMENT);
  CHECK_OK(cobfa_close(h));

  h = cobfa_open("var.dat", COBFA_INPUT | COBFA_VARIABLE, NULL, 20);
  CHECK_OK(cobfa_rdnext(h, 0, record));
  CHECK_EQ(cobfa_reclen(), 3);
  CHECK_EQ(memcmp(record, "abc", 3), 0);
  CHECK_OK(cobfa_rdnext(h, 0, record));
  CHECK_EQ(cobfa_reclen(), 20);
  /* The end comes right after two records, which proves that the three refused writes left nothing
     in the file. */
  CHECK_CALL(cobfa_rdnext(h, 0, record), -1, 10, COBFA_ERR_END);
  CHECK_EQ(cobfa_reclen(), 0);
  CHECK_OK(cobfa_close(h));
}

/* Variable records in the layout Python's struct gives them
 * (python/variable_layout.py): written alike, read back with their lengths. */
void case_variable_layout_as_python_packs_it(void) {
  /* The lengths are 3, 20, 1 and 19, covering the shortest and longest record and one whose
     trailing spaces must survive. Texts and order must match the Python fixture, since the files
     are compared byte by byte. */
  static const char *const records[] = {"abc", "twenty characters!!!", "x", "ends with spaces   "};
  char record[20];
  int32_t h = cobfa_open("var.dat", COBFA_OUTPUT | COBFA_VARIABLE, NULL, 20);
  size_t i;
  for (i = 0; i < 4; ++i) CHECK_OK(cobfa_wrnext(h, records[i], (int32_t)strlen(records[i])));
  CHECK_OK(cobfa_close(h));
  CHECK_EQ(same_bytes("var.dat", PYTHON_FIXTURES "/variable_records.dat"), 1);
  copy_file(PYTHON_FIXTURES "/variable_records.dat", "packed.dat", 1 << 20);
  h = cobfa_open("packed.dat", COBFA_INPUT | COBFA_VARIABLE, NULL, 20);
  for (i = 0; i < 4; ++i) {
    CHECK_OK(cobfa_rdnext(h, 0, record));
    CHECK_EQ(cobfa_reclen(), strlen(records[i]));
    CHECK_EQ(memcmp(record, records[i], strlen(records[i])), 0);
  }
  CHECK_CALL(cobfa_rdnext(h, 0, record), -1, 10, COBFA_ERR_END);
  CHECK_OK(cobfa_close(h));
}

/* A line of 200 characters read through a record length of 80. */
static void read_long_line(uint32_t format, int32_t third_length) {
  char line[202];
  char record[80];
  int32_t h;
  /* Each 80-byte piece has its own letter: a in 0 to 79, b in 80 to 159, c in 160 to 199. A split
     at the wrong place shows up in the first or last byte of a record. */
  memset(line, 'a', 80);
  memset(line + 80, 'b', 80);
  memset(line + 160, 'c', 40);
  line[200] = '\n';
  line[201] = '\0';
  put_text("long.txt", line);
  h = cobfa_open("long.txt", COBFA_INPUT | COBFA_LINE_SEQUENTIAL | format, NULL, 80);
  CHECK_EQ(cobfa_stat(), 0);
  CHECK_OK(cobfa_rdnext(h, 0, record));
  CHECK_EQ(cobfa_reclen(), 80);
  CHECK_EQ(record[0] == 'a' && record[79] == 'a', 1);
  CHECK_OK(cobfa_rdnext(h, 0, record));
  CHECK_EQ(cobfa_reclen(), 80);
  CHECK_EQ(record[0] == 'b' && record[79] == 'b', 1);
  /* The third piece has only 40 characters. The x filling shows what happens to bytes 40 to 79:
     fixed format blanks them and reports 80, variable format leaves them alone and reports 40. */
  memset(record, 'x', sizeof record);
  CHECK_OK(cobfa_rdnext(h, 0, record));
  CHECK_EQ(cobfa_reclen(), third_length);
  CHECK_EQ(record[0] == 'c' && record[39] == 'c', 1);
  CHECK_EQ(record[40], format == COBFA_FIXED ? ' ' : 'x');
  CHECK_EQ(record[79], format == COBFA_FIXED ? ' ' : 'x');
  /* The newline after the third piece ends the line without producing an empty fourth record. */
  CHECK_CALL(cobfa_rdnext(h, 0, record), -1, 10, COBFA_ERR_END);
  CHECK_OK(cobfa_close(h));
}

void case_line_sequential_pieces(void) {
  char record[8];
  int32_t h;
  read_long_line(COBFA_FIXED, 80);
  read_long_line(COBFA_VARIABLE, 40);

  h = cobfa_open("lines.txt", COBFA_OUTPUT | COBFA_LINE_SEQUENTIAL | COBFA_VARIABLE, NULL, 8);
  CHECK_OK(cobfa_wrnext(h, "one", 3));
  CHECK_OK(cobfa_wrnext(h, "two two", 7));
  CHECK_OK(cobfa_close(h));
  h = cobfa_open("lines.txt", COBFA_INPUT | COBFA_LINE_SEQUENTIAL | COBFA_VARIABLE, NULL, 8);
  CHECK_OK(cobfa_rdnext(h, 0, record));
  /* The length counts the text alone, without the line's terminator. */
  CHECK_EQ(cobfa_reclen(), 3);
  CHECK_OK(cobfa_rdnext(h, 0, record));
  CHECK_EQ(cobfa_reclen(), 7);
  CHECK_EQ(memcmp(record, "two two", 7), 0);
  CHECK_CALL(cobfa_rdnext(h, 0, record), -1, 10, COBFA_ERR_END);
  CHECK_OK(cobfa_close(h));
  CHECK_CALL(cobfa_open("lines.txt", COBFA_IO | COBFA_LINE_SEQUENTIAL, NULL, 8), -1, 90, COBFA_ERR_MODE);
}

void case_absent_optional_file(void) {
  char record[10];
  int32_t h = cobfa_open("absent.dat", COBFA_INPUT | COBFA_OPTIONAL, NULL, 10);
  CHECK_EQ(h, 1);
  /* Status 5 still counts as a successful open: the handle is valid, the error number is 0, and
     the file must be closed like any other. */
  CHECK_EQ(cobfa_stat(), 5);
  CHECK_EQ(cobfa_errno(), 0);
  CHECK_CALL(cobfa_rdnext(h, 0, record), -1, 10, COBFA_ERR_END);
  CHECK_EQ(cobfa_reclen(), 0);
  CHECK_CALL(cobfa_rdnext(h, 0, record), -1, 46, COBFA_ERR_NO_CURRENT);
  CHECK_OK(cobfa_close(h));
  /* The same name without COBFA_OPTIONAL fails with 35, which also shows that the optional open
     did not create the file. */
  CHECK_CALL(cobfa_open("absent.dat", COBFA_INPUT, NULL, 10), -1, 35, COBFA_ERR_FILE);

  h = cobfa_open("absent.rel", COBFA_INPUT | COBFA_RELATIVE | COBFA_RANDOM | COBFA_OPTIONAL, NULL, 10);
  CHECK_EQ(cobfa_stat(), 5);
  /* A read by record number reports 23, not found, where the sequential read above reports the end
     with 10. */
  CHECK_CALL(cobfa_rdrec(h, 0, record, 1), -1, 23, COBFA_ERR_NOT_FOUND);
  CHECK_OK(cobfa_close(h));
}
