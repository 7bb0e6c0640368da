/* Loads the library its first argument names and runs its two statements,
   pass_a and pass_b, the second argument's number of times in each of as
   many threads as the third argument says, one thread after the other.
   Every pass is written to the file the fourth argument names before it
   is made: thread number, statement (A or B), pass number; the pass
   number is also stored in the library's pass_number. */
#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>

static void (*statement_a)(void);
static void (*statement_b)(void);
static int* pass_number;
static FILE* passes_log;
static int passes;

struct runner {
  int number;
};

static void* run(void* data) {
  const int number = ((struct runner*)data)->number;
  for (int pass = 1; pass <= passes; ++pass) {
    *pass_number = pass;
    fprintf(passes_log, "%d A %d\n", number, pass);
    fflush(passes_log);
    statement_a();
    fprintf(passes_log, "%d B %d\n", number, pass);
    fflush(passes_log);
    statement_b();
  }
  return NULL;
}

int main(int count, char** arguments) {
  if (count < 5) return 2;
  void* library = dlopen(arguments[1], RTLD_NOW);
  if (library == NULL) return 1;
  statement_a = (void (*)(void))dlsym(library, "pass_a");
  statement_b = (void (*)(void))dlsym(library, "pass_b");
  pass_number = (int*)dlsym(library, "pass_number");
  passes_log = fopen(arguments[4], "w");
  if (statement_a == NULL || statement_b == NULL || pass_number == NULL || passes_log == NULL) return 1;
  passes = atoi(arguments[2]);
  const int threads = atoi(arguments[3]);
  if (threads == 0) {
    struct runner runner = {0};
    run(&runner);
  }
  for (int i = 1; i <= threads; ++i) {
    pthread_t thread;
    struct runner runner = {i};
    if (pthread_create(&thread, NULL, run, &runner) != 0) return 1;
    pthread_join(thread, NULL);
  }
  fclose(passes_log);
  return 0;
}
