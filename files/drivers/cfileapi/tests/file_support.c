/*
 * Reads, copies, patches and compares whole files by name through C stdio. Copying and comparing
 * both load files through read_bytes, whose buffer the caller frees.
 */
#include "file_support.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

long file_size(const char *name) {
  FILE *f = fopen(name, "rb");
  long size;
  /* -1 marks a file that cannot be opened, apart from an empty one, which gives 0. */
  if (f == NULL) return -1;
  fseek(f, 0, SEEK_END);
  size = ftell(f);
  fclose(f);
  return size;
}

static char *read_bytes(const char *name, long *length) {
  FILE *in = fopen(name, "rb");
  char *bytes;
  *length = file_size(name);
  if (in == NULL || *length < 0) {
    if (in != NULL) fclose(in);
    return NULL;
  }
  /* The extra byte keeps the request above zero for an empty file, so two empty files compare as
     equal. */
  bytes = malloc((size_t)*length + 1);
  *length = (long)fread(bytes, 1, (size_t)*length, in);
  fclose(in);
  return bytes;
}

void copy_file(const char *from, const char *to, long length) {
  long size = 0;
  char *bytes = read_bytes(from, &size);
  FILE *out = fopen(to, "wb");
  if (length > size) length = size;
  fwrite(bytes, 1, (size_t)length, out);
  free(bytes);
  fclose(out);
}

void patch(const char *name, long offset, const void *bytes, size_t count) {
  /* This mode overwrites in place and keeps the remaining bytes. */
  FILE *f = fopen(name, "r+b");
  fseek(f, offset, SEEK_SET);
  fwrite(bytes, 1, count, f);
  fclose(f);
}

void put_text(const char *name, const char *text) {
  FILE *f = fopen(name, "wb");
  fputs(text, f);
  fclose(f);
}

int same_bytes(const char *a, const char *b) {
  long la = 0, lb = 0;
  char *ba = read_bytes(a, &la);
  char *bb = read_bytes(b, &lb);
  /* A file that cannot be read makes the answer 0. */
  int same = ba != NULL && bb != NULL && la == lb && memcmp(ba, bb, (size_t)la) == 0;
  free(ba);
  free(bb);
  return same;
}
