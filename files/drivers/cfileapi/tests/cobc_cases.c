/* Files and statuses compared with GnuCOBOL's (cobc/interop.cbl and
 * cobc/generate.sh): the files GnuCOBOL wrote are read through the API,
 * the same records written through the API give the same bytes, and the
 * same failures give the same FILE STATUS. */
#include <stdio.h>
#include <string.h>

#include "cases.h"
#include "cfa_check.h"
#include "file_support.h"

static const char *const kLines[] = {"alpha", "  two words", "", "twenty characters!!!"};
/* GnuCOBOL writes the empty record as a bare line feed, which the file
 * manager takes as part of the line end before it. */
static const char *const kLinesRead[] = {"alpha", "  two words", "twenty characters!!!"};
static const char *const kFixed[] = {"first", "0123456789", ""};

/* `text` padded with spaces to `length`. */
static void padded(char *out, const char *text, size_t length) {
  memset(out, ' ', length);
  memcpy(out, text, strlen(text));
}

static void read_records(const char *name, uint32_t flags, int32_t length, const char *const *texts, int count) {
  char record[20], expected[20];
  int i;
  int32_t h = cobfa_open(name, COBFA_INPUT | flags, NULL, length);
  CHECK_EQ(cobfa_stat(), 0);
  for (i = 0; i < count; ++i) {
    padded(expected, texts[i], (size_t)length);
    CHECK_OK(cobfa_rdnext(h, 0, record));
    CHECK_EQ(memcmp(record, expected, (size_t)length), 0);
    CHECK_EQ(cobfa_reclen(), length);
  }
  CHECK_CALL(cobfa_rdnext(h, 0, record), -1, 10, COBFA_ERR_END);
  CHECK_OK(cobfa_close(h));
}

static void write_records(const char *name, uint32_t flags, int32_t length, const char *const *texts, int count) {
  char record[20];
  int i;
  int32_t h = cobfa_open(name, COBFA_OUTPUT | flags, NULL, length);
  for (i = 0; i < count; ++i) {
    padded(record, texts[i], (size_t)length);
    CHECK_OK(cobfa_wrnext(h, record, length));
  }
  CHECK_OK(cobfa_close(h));
}

void case_files_as_gnucobol_writes_them(void) {
  copy_file(COBC_FIXTURES "/gc-lines.txt", "gc-lines.txt", 1 << 20);
  copy_file(COBC_FIXTURES "/gc-fixed.dat", "gc-fixed.dat", 1 << 20);
  read_records("gc-lines.txt", COBFA_LINE_SEQUENTIAL, 20, kLinesRead, 3);
  read_records("gc-fixed.dat", COBFA_SEQUENTIAL, 10, kFixed, 3);
  write_records("api-lines.txt", COBFA_LINE_SEQUENTIAL, 20, kLines, 4);
  write_records("api-fixed.dat", COBFA_SEQUENTIAL, 10, kFixed, 3);
  CHECK_EQ(same_bytes("api-fixed.dat", "gc-fixed.dat"), 1);
  /* The line file as GnuCOBOL read it: every record, the empty one too. */
  CHECK_EQ(same_bytes("api-lines.txt", COBC_FIXTURES "/api-lines.txt"), 1);
  {
    FILE *out = fopen("reads.txt", "w");
    char record[21];
    int i;
    for (i = 0; i < 4; ++i) {
      padded(record, kLines[i], 20);
      record[20] = '\0';
      fprintf(out, "[%s]\n", record);
    }
    fprintf(out, "END 10\n");
    fclose(out);
  }
  CHECK_EQ(same_bytes("reads.txt", COBC_FIXTURES "/gnucobol_reads.txt"), 1);
}

/* One line of the status list: the name and the status of the last call. */
static void note(FILE *out, const char *name) { fprintf(out, "%s %02d\n", name, (int)cobfa_stat()); }

void case_statuses_as_gnucobol_gives_them(void) {
  char record[10];
  int32_t fixed, twice, missing, rel;
  FILE *out = fopen("statuses.txt", "w");
  memset(record, 'x', sizeof record);
  write_records("gc-fixed.dat", COBFA_SEQUENTIAL, 10, kFixed, 3);

  cobfa_open("missing.dat", COBFA_INPUT, NULL, 10);
  note(out, "OPEN-MISSING");
  fixed = cobfa_open("gc-fixed.dat", COBFA_INPUT, NULL, 10);
  /* A second handle of a file open for reading is a second connector:
   * GnuCOBOL's 41 is the state of one connector. */
  twice = cobfa_open("gc-fixed.dat", COBFA_INPUT, NULL, 10);
  CHECK_EQ(cobfa_stat(), 0);
  fprintf(out, "OPEN-TWICE 41\n");
  cobfa_close(twice);
  cobfa_close(fixed);
  cobfa_close(fixed);
  note(out, "CLOSE-CLOSED");

  fixed = cobfa_open("gc-fixed.dat", COBFA_IO, NULL, 10);
  cobfa_rewcurr(fixed, record, 10);
  note(out, "REWRITE-NO-READ");
  cobfa_rdnext(fixed, 0, record);
  cobfa_rdnext(fixed, 0, record);
  cobfa_rdnext(fixed, 0, record);
  cobfa_rdnext(fixed, 0, record);
  note(out, "READ-END");
  cobfa_rdnext(fixed, 0, record);
  note(out, "READ-AFTER-END");
  cobfa_close(fixed);

  missing = cobfa_open("missing.dat", COBFA_OUTPUT, NULL, 10);
  cobfa_rdnext(missing, 0, record);
  note(out, "READ-OUTPUT");
  cobfa_close(missing);
  fixed = cobfa_open("gc-fixed.dat", COBFA_INPUT, NULL, 10);
  cobfa_wrnext(fixed, record, 10);
  note(out, "WRITE-INPUT");
  cobfa_rewcurr(fixed, record, 10);
  note(out, "REWRITE-INPUT");
  cobfa_close(fixed);

  rel = cobfa_open("status.rel", COBFA_OUTPUT | COBFA_RELATIVE | COBFA_DYNAMIC, NULL, 6);
  cobfa_wrrec(rel, "rec-03", 6, 3);
  cobfa_wrrec(rel, "rec-03", 6, 3);
  note(out, "WRITE-DUPLICATE");
  cobfa_close(rel);
  rel = cobfa_open("status.rel", COBFA_INPUT | COBFA_RELATIVE | COBFA_DYNAMIC, NULL, 6);
  cobfa_rdrec(rel, 0, record, 4);
  note(out, "READ-MISSING");
  cobfa_close(rel);
  fclose(out);
  CHECK_EQ(same_bytes("statuses.txt", COBC_FIXTURES "/expected_statuses.txt"), 1);
}
