/* Plain file helpers of the C cases. */
#ifndef CFA_FILE_SUPPORT_H
#define CFA_FILE_SUPPORT_H

#include <stddef.h>

long file_size(const char *name);
/* Copies the first `length` bytes of `from` (all when longer) into `to`. */
void copy_file(const char *from, const char *to, long length);
void patch(const char *name, long offset, const void *bytes, size_t count);
/* Writes `text` as the whole content of `name`. */
void put_text(const char *name, const char *text);
/* Whether two files hold the same bytes. */
int same_bytes(const char *a, const char *b);

#endif
