/* Indexed files through the C file API: keys given at OPEN or read from the
 * file, each access mode, START forwards and in reverse, key information. */
#include <string.h>

#include "cases.h"
#include "cfa_check.h"

/* Records of 20 bytes: a primary key of 4 bytes at 0, an alternate key with
 * duplicates of 2 parts (bytes 10-12 and 4-5). */
static cobfa_shortkey primary = {COBFA_UNIQUE, 1, {{0, 4}}};
/* The parts join in the order listed, so bytes 10-12 lead: the record "0003xx....bbb......." has
   the alternate key "bbbxx". */
static cobfa_shortkey alternate = {COBFA_DUPLICATES, 2, {{10, 3}, {4, 2}}};

/* The order in keys.key sets the key numbers that later calls use: 1 for the primary key, 2 for
   the alternate. The caller's flags add the open mode and the access; with no access flag the file
   is opened for sequential access. */
static int32_t open_short(const char *name, uint32_t flags) {
  cobfa_keydesc keys;
  keys.count = 2;
  keys.key[0] = &primary;
  keys.key[1] = &alternate;
  return cobfa_open(name, flags | COBFA_INDEXED_SHORT, &keys, 20);
}

/* Key number 0 asks for the data of the whole file, 1 and up for that key. key_lengths is the sum
   over the keys: 4 for the primary and 3 + 2 for the alternate make the 9 that callers expect. */
static void check_file_info(int32_t h, int32_t keys, int32_t record_length, int32_t key_lengths, int32_t format) {
  cobfa_fileinfo info;
  CHECK_OK(cobfa_indexinfo(h, &info, 0));
  CHECK_EQ(info.keys, keys);
  CHECK_EQ(info.record_length, record_length);
  CHECK_EQ(info.key_lengths, key_lengths);
  CHECK_EQ(info.format, format);
}

/* Leaves the records 0001, 0002 and 0003 with the alternate keys "aaayy", "aaayy" and "bbbxx",
   which the cases below count on. They are not written in key order, so the handle must not be in
   sequential access. */
static void write_records(int32_t h) {
  CHECK_OK(cobfa_wrkey(h, "0003xx....bbb.......", 20));
  CHECK_OK(cobfa_wrkey(h, "0001yy....aaa.......", 20));
  CHECK_CALL(cobfa_wrkey(h, "0002yy....aaa.......", 20), 0, 2, 0); /* a duplicate alternate key */
  /* The primary key is taken, so the record is refused although its alternate key "ccczz" is new. */
  CHECK_CALL(cobfa_wrkey(h, "0001zz....ccc.......", 20), -1, 22, COBFA_ERR_DUPLICATE);
}

void case_indexed_keys_given(void) {
  char record[21];
  cobfa_shortkey key;
  int32_t h = open_short("keys.idx", COBFA_OUTPUT | COBFA_RANDOM);
  CHECK_EQ(h, 1);
  CHECK_EQ(cobfa_stat(), 0);
  write_records(h);
  check_file_info(h, 2, 20, 9, COBFA_FIXED);
  CHECK_OK(cobfa_indexinfo(h, &key, 2));
  CHECK_EQ(key.kind, COBFA_DUPLICATES);
  CHECK_EQ(key.parts, 2);
  CHECK_EQ(key.part[1].offset, 4);
  CHECK_EQ(key.part[1].length, 2);
  CHECK_CALL(cobfa_indexinfo(h, &key, 3), -1, 90, COBFA_ERR_ARGUMENT);
  CHECK_CALL(cobfa_rdkey(h, 0, record, NULL, 1), -1, 47, COBFA_ERR_NOT_OPEN);
  CHECK_OK(cobfa_close(h));

  h = open_short("keys.idx", COBFA_IO | COBFA_DYNAMIC);
  memcpy(record, "0002", 4);
  /* The key bytes are all that must be filled in before a READ by key; the rest of the record is
     output. */
  CHECK_OK(cobfa_rdkey(h, COBFA_KEYED, record, NULL, 1));
  CHECK_EQ(memcmp(record, "0002yy....aaa", 13), 0);
  CHECK_EQ(cobfa_reclen(), 20);
  memcpy(record, "0009", 4);
  CHECK_CALL(cobfa_rdkey(h, 0, record, NULL, 1), -1, 23, COBFA_ERR_NOT_FOUND);
  /* The failed READ by key left no position to go on from, so this gives 46 and not a record or
     the end. */
  CHECK_CALL(cobfa_rdnext(h, 0, record), -1, 46, COBFA_ERR_NO_CURRENT);
  /* By the alternate key named by its entry: the first of two "aaa". */
  memcpy(record + 10, "aaa", 3);
  memcpy(record + 4, "  ", 2);
  /* The key number is 0 because the entry names the key. Length 3 covers just the first part,
     "aaa", so the blanks in bytes 4-5 play no role in the search. */
  CHECK_OK(cobfa_stkey(h, COBFA_NOT_LESS, record, &alternate, 0, 3));
  CHECK_CALL(cobfa_rdnext(h, 0, record), 0, 2, 0); /* the next has the same key */
  CHECK_EQ(memcmp(record, "0001yy", 6), 0);
  CHECK_NEXT(h, 0, record, "0002yy");
  CHECK_NEXT(h, 0, record, "0003xx");
  CHECK_CALL(cobfa_rdnext(h, 0, record), -1, 10, COBFA_ERR_END);
  /* Rewrite and delete by the primary key. */
  CHECK_OK(cobfa_rewkey(h, "0003XX....bbb.......", 20));
  CHECK_CALL(cobfa_rewkey(h, "0007XX....bbb.......", 20), -1, 23, COBFA_ERR_NOT_FOUND);
  CHECK_OK(cobfa_delkey(h, "0001"));
  CHECK_CALL(cobfa_delkey(h, "0001"), -1, 23, COBFA_ERR_NOT_FOUND);
  /* 5 bytes are more than the 4 of the primary key. */
  CHECK_CALL(cobfa_stkey(h, COBFA_EQUAL, record, NULL, 1, 5), -1, 90, COBFA_ERR_LENGTH);
  CHECK_CALL(cobfa_stkey(h, COBFA_EQUAL, record, NULL, 3, 0), -1, 90, COBFA_ERR_KEY);
  /* EQUAL takes its key value from the record, so NULL is refused here; FIRST below needs no value
     and accepts it. */
  CHECK_CALL(cobfa_stkey(h, COBFA_EQUAL, NULL, NULL, 1, 0), -1, 90, COBFA_ERR_ARGUMENT);
  CHECK_CALL(cobfa_stkey(h, COBFA_GREATER | COBFA_REVERSE, record, NULL, 1, 0), -1, 90, COBFA_ERR_FLAGS);
  CHECK_OK(cobfa_stkey(h, COBFA_FIRST, NULL, NULL, 1, 0));
  CHECK_NEXT(h, 0, record, "0002");
  CHECK_OK(cobfa_close(h));
}

void case_indexed_reverse_start(void) {
  char record[21];
  int32_t h = open_short("rev.idx", COBFA_OUTPUT | COBFA_RANDOM);
  write_records(h);
  CHECK_OK(cobfa_close(h));

  h = open_short("rev.idx", COBFA_INPUT | COBFA_DYNAMIC);
  memcpy(record, "0002", 4);
  /* The START turns the order round, so NEXT now goes down the keys: 0002, 0001, then the end. */
  CHECK_OK(cobfa_stkey(h, COBFA_EQUAL | COBFA_REVERSE, record, NULL, 1, 0));
  CHECK_NEXT(h, COBFA_NEXT, record, "0002");
  CHECK_NEXT(h, COBFA_NEXT, record, "0001");
  CHECK_CALL(cobfa_rdnext(h, COBFA_NEXT, record), -1, 10, COBFA_ERR_END);
  /* After a reverse START from the last record, previous reads forwards. */
  CHECK_OK(cobfa_stkey(h, COBFA_LAST | COBFA_REVERSE, NULL, NULL, 1, 0));
  /* LAST counts in the reversed order 0003, 0002, 0001, so it stands on 0001. The first READ after
     a START returns the record it stands on, in either direction. */
  CHECK_NEXT(h, COBFA_PREVIOUS, record, "0001");
  /* A keyed READ ends the reverse order. */
  memcpy(record, "0002", 4);
  CHECK_OK(cobfa_rdkey(h, 0, record, NULL, 1));
  /* In the reverse order this would have been 0001. */
  CHECK_NEXT(h, 0, record, "0003");
  CHECK_OK(cobfa_close(h));

  /* After a reverse START a change by key needs the READ of its record, and
   * a WRITE leaves no next-record position. */
  h = open_short("rev.idx", COBFA_IO | COBFA_DYNAMIC);
  memcpy(record, "0003", 4);
  CHECK_OK(cobfa_stkey(h, COBFA_EQUAL | COBFA_REVERSE, record, NULL, 1, 0));
  CHECK_CALL(cobfa_rewkey(h, "0003RR....bbb.......", 20), -1, 43, COBFA_ERR_NO_CURRENT);
  CHECK_CALL(cobfa_delkey(h, "0003"), -1, 43, COBFA_ERR_NO_CURRENT);
  /* This READ makes 0003 the current record, so the same REWRITE that just failed with 43 now
     succeeds. */
  CHECK_NEXT(h, 0, record, "0003");
  CHECK_OK(cobfa_rewkey(h, "0003RR....bbb.......", 20));
  CHECK_OK(cobfa_wrkey(h, "0004ww....ddd.......", 20));
  CHECK_CALL(cobfa_rdnext(h, 0, record), -1, 46, COBFA_ERR_NO_CURRENT);
  CHECK_OK(cobfa_close(h));
}

void case_indexed_keys_from_file(void) {
  char record[21];
  cobfa_longkey key;
  /* The length counts bytes, so 4 bytes are two national characters. Bytes 4-5 belong to both keys
     of this file. */
  static cobfa_longkey national = {COBFA_UNIQUE, 1, {{2, 4, COBFA_PART_NATIONAL}}};
  static cobfa_longkey second = {COBFA_DUPLICATES, 2, {{10, 3, COBFA_PART_NORMAL}, {4, 2, COBFA_PART_NORMAL}}};
  cobfa_keydesc keys;
  int32_t h;
  keys.count = 2;
  keys.key[0] = &national;
  keys.key[1] = &second;
  h = cobfa_open("typed.idx", COBFA_OUTPUT | COBFA_INDEXED | COBFA_TYPED_PARTS | COBFA_VARIABLE | COBFA_RANDOM,
                 &keys, 20);
  CHECK_EQ(cobfa_stat(), 0);
  /* The record ends with the alternate key's first part: bytes 10-12 "yyy", 13 bytes in all. Its
     primary key is "AB.." and its alternate key "yyy..". */
  CHECK_OK(cobfa_wrkey(h, "..AB....xxyyy", 13));
  CHECK_OK(cobfa_close(h));
  /* OUTPUT makes the file anew, so there is no header to take keys from and a description is
     required. */
  CHECK_CALL(cobfa_open("typed.idx", COBFA_OUTPUT | COBFA_INDEXED, NULL, 20), -1, 90, COBFA_ERR_KEY);

  /* Without a key description the keys come from the file's header. */
  h = cobfa_open("typed.idx", COBFA_INPUT | COBFA_INDEXED | COBFA_TYPED_PARTS | COBFA_RANDOM, NULL, 0);
  CHECK_EQ(cobfa_stat(), 0);
  check_file_info(h, 2, 20, 9, COBFA_VARIABLE);
  CHECK_OK(cobfa_indexinfo(h, &key, 1));
  CHECK_EQ(key.kind, COBFA_UNIQUE);
  CHECK_EQ(key.part[0].offset, 2);
  CHECK_EQ(key.part[0].type, COBFA_PART_NATIONAL);
  CHECK_OK(cobfa_indexinfo(h, &key, 2));
  CHECK_EQ(key.kind, COBFA_DUPLICATES);
  CHECK_EQ(key.parts, 2);
  CHECK_EQ(key.part[1].offset, 4);
  memcpy(record + 10, "yyy", 3);
  memcpy(record + 4, "..", 2);
  CHECK_OK(cobfa_rdkey(h, 0, record, &second, 0));
  /* The length of the record read, not the maximum of 20. */
  CHECK_EQ(cobfa_reclen(), 13);
  CHECK_EQ(memcmp(record, "..AB", 4), 0);
  CHECK_CALL(cobfa_rdkey(h, 0, record, &primary, 0), -1, 90, COBFA_ERR_KEY);
  CHECK_OK(cobfa_close(h));
}

/* Key descriptions refused at OPEN, each with error 103. */
void case_indexed_key_description_refused(void) {
  static cobfa_shortkey k200 = {COBFA_UNIQUE, 1, {{0, 200}}};
  static cobfa_shortkey k100 = {COBFA_UNIQUE, 1, {{200, 100}}};
  /* Bytes 290-309 run past the end of a 300-byte record. */
  static cobfa_shortkey past_end = {COBFA_UNIQUE, 1, {{290, 20}}};
  /* Both parts lie within the record, but together they make one key of 260 bytes. */
  static cobfa_shortkey too_long = {COBFA_UNIQUE, 2, {{0, 200}, {200, 60}}};
  static cobfa_shortkey bad_kind = {3, 1, {{0, 4}}};
  static cobfa_shortkey no_parts = {COBFA_UNIQUE, 0, {{0, 4}}};
  /* National characters take two bytes each, so a part of 3 bytes cannot hold a whole number of
     them. */
  static cobfa_longkey odd_national = {COBFA_UNIQUE, 1, {{0, 3, COBFA_PART_NATIONAL}}};
  /* Each row is one description of one or two keys, with NULL for no second key. In the first row
     the keys fill bytes 0-199 and 200-299, so each fits the record, but together they come to 300
     key bytes. */
  const void *cases[][2] = {{&k200, &k100}, {&past_end, NULL}, {&too_long, NULL}, {&bad_kind, NULL},
                            {&no_parts, NULL}};
  cobfa_keydesc keys;
  size_t i;
  for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    keys.count = cases[i][1] != NULL ? 2 : 1;
    keys.key[0] = cases[i][0];
    keys.key[1] = cases[i][1];
    CHECK_CALL(cobfa_open("refused.idx", COBFA_OUTPUT | COBFA_INDEXED_SHORT, &keys, 300), -1, 90, COBFA_ERR_KEY);
  }
  keys.count = 1;
  /* This entry has typed parts, so it needs other open flags than the short entries in the loop. */
  keys.key[0] = &odd_national;
  CHECK_CALL(cobfa_open("refused.idx", COBFA_OUTPUT | COBFA_INDEXED | COBFA_TYPED_PARTS, &keys, 300), -1, 90,
             COBFA_ERR_KEY);
  /* A description that is present but holds no keys is refused too. */
  keys.count = 0;
  CHECK_CALL(cobfa_open("refused.idx", COBFA_OUTPUT | COBFA_INDEXED, &keys, 300), -1, 90, COBFA_ERR_KEY);
  keys.count = 1;
  keys.key[0] = &k200;
  /* Here the record length is at fault, so the error is the one for lengths and not the one for
     keys. */
  CHECK_CALL(cobfa_open("refused.idx", COBFA_OUTPUT | COBFA_INDEXED_SHORT, &keys, 32761), -1, 90,
             COBFA_ERR_LENGTH);
}

/* Sequential access: WRITE in key order, READ next, REWRITE and DELETE of
 * the record just read, START. */
void case_indexed_sequential_access(void) {
  char record[21];
  int32_t h = open_short("seq.idx", COBFA_OUTPUT);
  CHECK_OK(cobfa_wrnext(h, "0001aa....aaa.......", 20));
  CHECK_OK(cobfa_wrnext(h, "0002bb....bbb.......", 20));
  /* 0001 after 0002 breaks the key order. The refusal does not end the writing: 0003 still follows
     0002. */
  CHECK_CALL(cobfa_wrnext(h, "0001cc....ccc.......", 20), -1, 21, COBFA_ERR_SEQUENCE);
  CHECK_OK(cobfa_wrnext(h, "0003cc....ccc.......", 20));
  CHECK_CALL(cobfa_wrkey(h, "0004dd....ddd.......", 20), -1, 90, COBFA_ERR_MODE);
  CHECK_OK(cobfa_close(h));

  h = open_short("seq.idx", COBFA_IO);
  CHECK_CALL(cobfa_rdkey(h, 0, record, NULL, 1), -1, 90, COBFA_ERR_MODE);
  /* Nothing has been read since OPEN, so there is no current record to delete. */
  CHECK_CALL(cobfa_delcurr(h), -1, 43, COBFA_ERR_NO_CURRENT);
  CHECK_NEXT(h, 0, record, "0001aa");
  CHECK_OK(cobfa_rewcurr(h, "0001AA....aaa.......", 20));
  CHECK_NEXT(h, 0, record, "0002bb");
  CHECK_OK(cobfa_delcurr(h));
  CHECK_CALL(cobfa_rdnext(h, COBFA_PREVIOUS, record), -1, 90, COBFA_ERR_MODE);
  memcpy(record + 10, "ccc", 3);
  memcpy(record + 4, "cc", 2);
  /* Length 0 means the whole key, here "ccccc" from both parts. Later READs then follow key 2,
     where nothing comes after 0003. */
  CHECK_OK(cobfa_stkey(h, COBFA_EQUAL, record, NULL, 2, 0));
  CHECK_NEXT(h, 0, record, "0003cc");
  CHECK_CALL(cobfa_rdnext(h, 0, record), -1, 10, COBFA_ERR_END);
  /* Goes back to the primary key order; the READs below show 0001 rewritten and 0002 gone. */
  CHECK_OK(cobfa_stkey(h, COBFA_FIRST, NULL, NULL, 1, 0));
  CHECK_NEXT(h, 0, record, "0001AA");
  CHECK_NEXT(h, 0, record, "0003cc");
  CHECK_OK(cobfa_close(h));
}
