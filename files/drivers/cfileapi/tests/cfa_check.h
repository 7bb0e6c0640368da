/* Checks for the C cases of the C file API. A failed check is reported to
 * the test program that runs the case (cfa_check_failed), which marks the
 * case failed and goes on, so that one run shows every difference. */
#ifndef CFA_CHECK_H
#define CFA_CHECK_H

#include <cfileapi.h>
#include <string.h>

void cfa_check_failed(const char *file, int line, const char *what, long long actual, long long expected);

#define CHECK_EQ(actual, expected)                                                    \
  do {                                                                                \
    long long actual_ = (long long)(actual), expected_ = (long long)(expected);       \
    if (actual_ != expected_) cfa_check_failed(__FILE__, __LINE__, #actual, actual_, expected_); \
  } while (0)

/* A call with the result, status and error number it must leave. */
#define CHECK_CALL(call, result, status, error) \
  do {                                          \
    CHECK_EQ(call, result);                     \
    CHECK_EQ(cobfa_stat(), status);             \
    CHECK_EQ(cobfa_errno(), error);             \
  } while (0)

#define CHECK_OK(call) CHECK_CALL(call, 0, 0, 0)

/* cobfa_rdnext (direction `options`) reads a record that begins with `text`. */
#define CHECK_NEXT(h, options, record, text)                  \
  do {                                                        \
    CHECK_OK(cobfa_rdnext(h, options, record));               \
    CHECK_EQ(memcmp(record, text, strlen(text)), 0);          \
  } while (0)

#endif
