/* Indexed files opened without a key description: the keys are read from
 * the header block and its chained key block. Damaged headers and key
 * blocks are refused with error 105 and leave nothing open. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "cases.h"
#include "cfa_check.h"
#include "file_support.h"

#define KEYS 30
#define BLOCK 1024

/* A file of 30 one-byte keys: their 30 key entries fill block 0 (21) and
 * go on in a chained block. */
static void make_file(const char *name) {
  static cobfa_longkey keys[KEYS];
  cobfa_keydesc description;
  int32_t h;
  int i;
  description.count = KEYS;
  for (i = 0; i < KEYS; ++i) {
    keys[i].kind = i == 0 ? COBFA_UNIQUE : COBFA_DUPLICATES;
    keys[i].parts = 1;
    keys[i].part[0].offset = (uint16_t)i;
    keys[i].part[0].length = 1;
    description.key[i] = &keys[i];
  }
  h = cobfa_open(name, COBFA_OUTPUT | COBFA_INDEXED | COBFA_RANDOM, &description, 40);
  CHECK_EQ(cobfa_stat(), 0);
  CHECK_OK(cobfa_wrkey(h, "abcdefghijklmnopqrstuvwxyz0123456789ABCD", 40));
  CHECK_OK(cobfa_close(h));
}

static int32_t open_without_keys(const char *name) {
  return cobfa_open(name, COBFA_INPUT | COBFA_INDEXED | COBFA_TYPED_PARTS | COBFA_RANDOM, NULL, 0);
}

void case_keys_read_across_chain(void) {
  cobfa_fileinfo info;
  cobfa_longkey key;
  char record[41];
  int32_t h;
  make_file("good.idx");
  h = open_without_keys("good.idx");
  CHECK_EQ(h, 1);
  CHECK_EQ(cobfa_stat(), 0);
  CHECK_OK(cobfa_indexinfo(h, &info, 0));
  CHECK_EQ(info.keys, KEYS);
  CHECK_EQ(info.key_lengths, KEYS);
  CHECK_OK(cobfa_indexinfo(h, &key, KEYS));
  CHECK_EQ(key.kind, COBFA_DUPLICATES);
  CHECK_EQ(key.part[0].offset, KEYS - 1);
  memset(record, ' ', 40);
  record[29] = '3';
  CHECK_OK(cobfa_rdkey(h, 0, record, NULL, KEYS));
  CHECK_EQ(memcmp(record, "abcd", 4), 0);
  CHECK_OK(cobfa_close(h));
  CHECK_CALL(open_without_keys("missing.idx"), -1, 35, COBFA_ERR_FILE);
  CHECK_EQ(cobfa_statx(0), 208);
  CHECK_EQ(cobfa_statx(6), 2); /* the system error, most significant byte first */
}

struct damage {
  long offset;
  const char *bytes;
  size_t count;
};

void case_damaged_headers_refused(void) {
  static const struct damage damages[] = {
      {1, "\2", 1},                   /* version */
      {6, "VXKX", 4},                 /* magic */
      {16, "\0\51", 2},               /* minimum above the maximum */
      {18, "\0\0", 2},                /* maximum 0 */
      {18, "\x80\0", 2},              /* maximum above 32,760 */
      {20, "\3", 1},                  /* record form */
      {23, "\0", 1},                  /* key form */
      {25, "\0", 1},                  /* no key entries */
      {25, "\x40", 1},                /* more entries than the blocks hold */
      {26, "\0\0", 2},                /* block length 0 */
      {26, "\0\x28", 2},              /* block length too short for the header */
      {42, "\0\0\0\0", 4},            /* block count 0: the chain leaves the file */
      {2, "\0\0\0\0", 4},             /* a chain link of 0 */
      {2, "\x7F\xFF\xFF\xFF", 4},     /* a link past the block count */
      {256 + 2, "\0\0", 2},           /* key part length 0 */
      {256 + 2, "\0\xFF", 2},         /* key part length 255 */
      {256, "\0\x28", 2},             /* key part past the record */
      {256 + 4, "\x08", 1},           /* unknown key part flag */
      {256 + 4, "\x04", 1},           /* two-byte characters of odd length */
      {BLOCK + 6 + 36 * 8 + 4, "\x02", 1}, /* the last key never ends */
      {BLOCK + 1, "\5", 1},           /* the chained block is not a key block */
  };
  size_t i;
  make_file("good.idx");
  for (i = 0; i < sizeof damages / sizeof damages[0]; ++i) {
    copy_file("good.idx", "bad.idx", file_size("good.idx"));
    patch("bad.idx", damages[i].offset, damages[i].bytes, damages[i].count);
    CHECK_CALL(open_without_keys("bad.idx"), -1, 90, COBFA_ERR_BAD_FILE);
    CHECK_EQ(i, i); /* the case index shows beside a failure above */
    CHECK_CALL(cobfa_close(1), -1, 42, COBFA_ERR_NOT_OPEN);
  }
  /* A chain block of sound entries that links to itself: the walk ends at
   * the block count. */
  copy_file("good.idx", "bad.idx", file_size("good.idx"));
  {
    unsigned char entry[36];
    FILE *f = fopen("bad.idx", "rb");
    fseek(f, BLOCK + 6, SEEK_SET);
    CHECK_EQ(fread(entry, 1, sizeof entry, f), sizeof entry);
    fclose(f);
    for (i = 0; i < (BLOCK - 6) / 36; ++i) patch("bad.idx", BLOCK + 6 + 36 * (long)i, entry, sizeof entry);
  }
  patch("bad.idx", 25, "\xFF", 1);
  patch("bad.idx", 42, "\0\0\0\3", 4);
  patch("bad.idx", BLOCK + 2, "\0\0\0\1", 4);
  CHECK_CALL(open_without_keys("bad.idx"), -1, 90, COBFA_ERR_BAD_FILE);
  /* Short files. */
  copy_file("good.idx", "bad.idx", 100);
  CHECK_CALL(open_without_keys("bad.idx"), -1, 90, COBFA_ERR_BAD_FILE);
  copy_file("good.idx", "bad.idx", BLOCK + 4);
  CHECK_CALL(open_without_keys("bad.idx"), -1, 90, COBFA_ERR_BAD_FILE);
}

/* Random damage to the two header blocks: every OPEN either succeeds and
 * closes or fails, and none leaves a handle behind. */
void case_header_mutations(void) {
  long size;
  int round;
  make_file("good.idx");
  size = file_size("good.idx");
  srand(60);
  for (round = 0; round < 300; ++round) {
    int flips = 1 + rand() % 4;
    int i;
    int32_t h;
    copy_file("good.idx", "mutant.idx", size);
    for (i = 0; i < flips; ++i) {
      unsigned char byte = (unsigned char)(rand() & 0xFF);
      patch("mutant.idx", rand() % (2 * BLOCK), &byte, 1);
    }
    h = open_without_keys("mutant.idx");
    if (h > 0) cobfa_close(h);
    CHECK_CALL(cobfa_close(1), -1, 42, COBFA_ERR_NOT_OPEN);
  }
}
