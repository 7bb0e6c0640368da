/* LOCK_cobfa and UNLOCK_cobfa between threads, and threads that call the
 * API at the same time without them. */
#include <pthread.h>
#include <stdio.h>
#include <string.h>

#include "cases.h"
#include "cfa_check.h"

static void *take_and_end(void *unused) {
  int32_t error = -1;
  (void)unused;
  CHECK_EQ(LOCK_cobfa(NULL, &error), 0);
  CHECK_EQ(error, 0);
  return NULL; /* ends owning the mutex */
}

static void *try_for_a_while(void *result) {
  int32_t timeout = 50;
  int32_t error = -1;
  *(int32_t *)result = LOCK_cobfa(&timeout, &error);
  CHECK_EQ(error, 258);
  return NULL;
}

void case_lock_between_threads(void) {
  pthread_t thread;
  int32_t error = -1;
  int32_t result = 0;
  int32_t no_wait = 0;
  /* The owner ended holding the mutex: the next LOCK_cobfa owns it, with 1. */
  pthread_create(&thread, NULL, take_and_end, NULL);
  pthread_join(thread, NULL);
  CHECK_EQ(LOCK_cobfa(NULL, &error), 1);
  CHECK_EQ(error, 128);
  /* Recursive: a second LOCK_cobfa of the owner needs its own UNLOCK_cobfa. */
  CHECK_EQ(LOCK_cobfa(&no_wait, &error), 0);
  CHECK_EQ(UNLOCK_cobfa(&error), 0);
  /* Held here, another thread's LOCK_cobfa times out. */
  pthread_create(&thread, NULL, try_for_a_while, &result);
  pthread_join(thread, NULL);
  CHECK_EQ(result, -2);
  CHECK_EQ(UNLOCK_cobfa(&error), 0);
  CHECK_EQ(error, 0);
  /* Not owned any more: the release fails with the system's error. */
  CHECK_EQ(UNLOCK_cobfa(&error), -1);
  CHECK_EQ(error, 288);
  CHECK_EQ(UNLOCK_cobfa(NULL), -1);
}

#define WORKERS 4
#define RECORDS 200

/* Each worker writes and reads back a relative file of its own. */
static void *work_on_own_file(void *argument) {
  int worker = *(int *)argument;
  char name[32];
  char record[16];
  int32_t h;
  int32_t i;
  sprintf(name, "worker%d.rel", worker);
  h = cobfa_open(name, COBFA_OUTPUT | COBFA_RELATIVE | COBFA_RANDOM, NULL, 8);
  CHECK_EQ(h > 0, 1);
  for (i = 1; i <= RECORDS; ++i) {
    sprintf(record, "%d-%05d", worker % 10, (int)(i % 1000));
    CHECK_EQ(cobfa_wrrec(h, record, 8, i), 0);
  }
  CHECK_EQ(cobfa_close(h), 0);
  h = cobfa_open(name, COBFA_INPUT | COBFA_RELATIVE | COBFA_SEQUENTIAL_ACCESS, NULL, 8);
  for (i = 1; i <= RECORDS; ++i) {
    char expected[16];
    sprintf(expected, "%d-%05d", worker % 10, (int)(i % 1000));
    CHECK_EQ(cobfa_rdnext(h, 0, record), 0);
    CHECK_EQ(memcmp(record, expected, 8), 0);
  }
  CHECK_EQ(cobfa_close(h), 0);
  return NULL;
}

void case_threads_without_lock(void) {
  pthread_t threads[WORKERS];
  int numbers[WORKERS];
  int i;
  for (i = 0; i < WORKERS; ++i) {
    numbers[i] = i;
    pthread_create(&threads[i], NULL, work_on_own_file, &numbers[i]);
  }
  for (i = 0; i < WORKERS; ++i) pthread_join(threads[i], NULL);
  CHECK_CALL(cobfa_close(1), -1, 42, COBFA_ERR_NOT_OPEN);
}
