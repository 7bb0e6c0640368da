/* The program the live target tests debug: what it does is chosen by its
   first argument. Functions the tests break on are kept out of line. */
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#define MARK __attribute__((noinline, used)) void

volatile int counter;
static pthread_barrier_t barrier;

MARK hit_me(int value) { counter += value; }
MARK all_running(void) { counter += 100; }
MARK module_loaded(void) { counter += 1000; }
MARK module_unloaded(void) { counter += 2000; }

/* Routines the tests call inside the stopped program: each result shows
   which argument arrived in which place. */
__attribute__((noinline, used)) long proc_none(void) { return 41; }
__attribute__((noinline, used)) long proc_one(long a) { return a + 1; }
__attribute__((noinline, used)) long proc_six(long a, long b, long c, long d, long e, long f) {
  return a + 10 * b + 100 * c + 1000 * d + 10000 * e + 100000 * f;
}
__attribute__((noinline, used)) long proc_eight(long a, long b, long c, long d, long e, long f, long g, long h) {
  return proc_six(a, b, c, d, e, f) + 1000000 * g + 10000000 * h;
}
/* a + 1000, its first instruction a long one: run from its second byte
   on, the routine computes something else or crashes. */
long proc_planted(long a);
__asm__(".globl proc_planted\n.type proc_planted, @function\nproc_planted:\n"
        "movabs $1000, %rax\nadd %rdi, %rax\nret\n");
/* Passes through proc_planted, where a test plants a breakpoint, and a
   breakpoint instruction of its own. */
__attribute__((noinline, used)) long proc_through(long a) {
  long sum = proc_planted(a);
  __asm__ volatile("int3");
  return sum;
}
/* 4 * a, through every kind of instruction a breakpoint is stepped over
   without running the thread (each at a label simple_step_N, N from 1 to
   13), and instructions of other kinds between them. */
long simple_steps(long a);
__asm__(".globl simple_steps\n.type simple_steps, @function\nsimple_steps:\n"
        "push %rbp\nmov %rsp, %rbp\n"
        ".globl simple_step_1\nsimple_step_1: push %rdi\n"
        ".globl simple_step_2\nsimple_step_2: push %r12\n"
        ".globl simple_step_3\nsimple_step_3: mov %rdi, %r12\n"
        ".globl simple_step_4\nsimple_step_4: mov %r12, %rax\n"
        ".globl simple_step_5\nsimple_step_5: nop\n"
        ".globl simple_step_6\nsimple_step_6: pop %rcx\n"
        ".globl simple_step_7\nsimple_step_7: pop %rdx\n"
        ".globl simple_step_8\nsimple_step_8: push %rcx\n"
        ".globl simple_step_9\nsimple_step_9: pop %r12\n"
        ".globl simple_step_10\nsimple_step_10: .byte 0x4c, 0x8b, 0xda\n" /* mov %rdx, %r11 (load form) */
        "imul $3, %rax, %rax\nadd %r11, %rax\n"
        ".globl simple_step_11\nsimple_step_11: push %rsp\n"
        ".globl simple_step_12\nsimple_step_12: pop %r10\n"
        "sub %rsp, %r10\nadd %r10, %rax\n" /* push %rsp pushes its value before the push */
        ".globl simple_step_13\nsimple_step_13: leave\n"
        "ret\n");
/* Pushes with the stack pointer at the top of a page the program may not
   touch (its first argument): the push faults. */
void guarded_push(void* top);
__asm__(".globl guarded_push\n.type guarded_push, @function\nguarded_push:\n"
        "mov %rsp, %rax\nmov %rdi, %rsp\n"
        ".globl guarded_push_at\nguarded_push_at: push %rbx\n"
        "mov %rax, %rsp\nret\n");
__attribute__((noinline, used)) long proc_segv(void) { return *(volatile long*)16; }

/* Makes a thread that ends at once (once it may run), and returns 43: a
   procedure run that meets the thread's creation goes on to the routine's
   return. */
static void* ending_worker(void* unused) { return unused; }
__attribute__((noinline, used)) long proc_makes_thread(void) {
  pthread_t made;
  if (pthread_create(&made, NULL, ending_worker, NULL) != 0) return 1;
  pthread_detach(made);
  return 43;
}

/* Threads that sleep a little and pass hit_me, for ever. */
static void* ticking_worker(void* unused) {
  (void)unused;
  for (;;) {
    usleep(10000);
    hit_me(0);
  }
  return NULL;
}

/* Threads that pass hit_me without a pause, for ever. */
static void* hammering_worker(void* unused) {
  (void)unused;
  for (;;) hit_me(0);
  return NULL;
}

static int run_many_threads(int how_many, void* (*work)(void*)) {
  for (int i = 0; i < how_many; ++i) {
    pthread_t made;
    pthread_attr_t small;
    pthread_attr_init(&small);
    pthread_attr_setstacksize(&small, 64 * 1024);
    if (pthread_create(&made, &small, work, NULL) != 0) return 1;
    pthread_attr_destroy(&small);
  }
  ssize_t said = write(1, "spinning\n", 9);
  (void)said;
  for (;;) pause();
}

/* A 1 kHz timer signal, handled, while the program spins. */
static volatile int ticks;
static void tick(int signal) {
  (void)signal;
  ++ticks;
}

static void run_timer(void) {
  struct sigaction handling;
  memset(&handling, 0, sizeof handling);
  handling.sa_handler = tick;
  handling.sa_flags = SA_RESTART;
  sigaction(SIGALRM, &handling, NULL);
  struct itimerval every_millisecond = {{0, 1000}, {0, 1000}};
  setitimer(ITIMER_REAL, &every_millisecond, NULL);
  ssize_t said = write(1, "spinning\n", 9);
  (void)said;
  for (;;) counter++;
}

/* Runs the shell's "exit 3" through system() `times` times: the sum of
   the exit codes. */
static int run_system(int times) {
  int sum = 0;
  for (int i = 0; i < times; ++i) {
    int status = system("exit 3");
    sum += WIFEXITED(status) ? WEXITSTATUS(status) : 100;
  }
  hit_me(1);
  return sum;
}

static const char* volatile atexit_file;
static void write_atexit_file(void) {
  FILE* out = fopen(atexit_file, "w");
  if (out != NULL) fclose(out);
}

static void* worker(void* unused) {
  (void)unused;
  pthread_barrier_wait(&barrier);
  pthread_barrier_wait(&barrier);
  return NULL;
}

static volatile int signals_handled;
static void count_signal(int signal) {
  (void)signal;
  ++signals_handled;
}

static void leave(int signal) {
  (void)signal;
  _exit(42);
}

/* A thread other than the first executes the program named as "loop 2"
   while the first waits for it (the exec ends the wait). */
static char* exec_program;
static void* exec_from_thread(void* unused) {
  (void)unused;
  char* const again[] = {exec_program, "loop", "2", NULL};
  execv(exec_program, again);
  return NULL;
}
static int run_thread_exec(char* program) {
  exec_program = program;
  pthread_t thread;
  if (pthread_create(&thread, NULL, exec_from_thread, NULL) != 0) return 98;
  pthread_join(thread, NULL);
  return 99;
}

static int run_threads(void) {
  pthread_t threads[3];
  pthread_barrier_init(&barrier, NULL, 4);
  for (int i = 0; i < 3; ++i) pthread_create(&threads[i], NULL, worker, NULL);
  pthread_barrier_wait(&barrier);
  all_running();
  pthread_barrier_wait(&barrier);
  for (int i = 0; i < 3; ++i) pthread_join(threads[i], NULL);
  return 3;
}

/* Four threads call hit_me at once: a breakpoint there is hit by several
   before the first hit is reported. 4 when each call came back. */
static int calls_back;
static void* hitting_worker(void* unused) {
  (void)unused;
  pthread_barrier_wait(&barrier);
  hit_me(1);
  __atomic_add_fetch(&calls_back, 1, __ATOMIC_SEQ_CST);
  return NULL;
}

static int run_hits(void) {
  pthread_t threads[3];
  pthread_barrier_init(&barrier, NULL, 4);
  for (int i = 0; i < 3; ++i) pthread_create(&threads[i], NULL, hitting_worker, NULL);
  hitting_worker(NULL);
  for (int i = 0; i < 3; ++i) pthread_join(threads[i], NULL);
  return calls_back;
}

/* The first thread ends alone; the other spins on. */
static void* spinning_worker(void* unused) {
  (void)unused;
  for (;;) counter++;
  return NULL;
}

static int run_plugin(const char* path) {
  void* plugin = dlopen(path, RTLD_NOW);
  if (plugin == NULL) return 1;
  module_loaded();
  dlclose(plugin);
  module_unloaded();
  return 0;
}

static int write_arguments(int count, char** arguments) {
  FILE* out = fopen(arguments[2], "w");
  if (out == NULL) return 1;
  const char* setting = getenv("QDI_EXECUTION");
  fprintf(out, "QDI_EXECUTION=%s\n", setting == NULL ? "(none)" : setting);
  for (int i = 3; i < count; ++i) fprintf(out, "%s\n", arguments[i]);
  fclose(out);
  return 0;
}

int main(int count, char** arguments) {
  const char* what = count > 1 ? arguments[1] : "";
  if (strcmp(what, "loop-usr1") == 0) {
    /* A test sends SIGUSR1 while the program stands at hit_me: it is
       handled, and 7 plus 10 for each handling comes back. */
    signal(SIGUSR1, count_signal);
    for (int i = 0; i < 3; ++i) hit_me(1);
    return 7 + 10 * signals_handled;
  }
  if (strcmp(what, "guarded-push") == 0) {
    const long page = sysconf(_SC_PAGESIZE);
    char* pages = mmap(NULL, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED || mprotect(pages, page, PROT_NONE) != 0) return 1;
    guarded_push(pages + page);
    return 13;
  }
  if (strcmp(what, "simple-steps") == 0) return simple_steps(count) == 4L * count ? 11 : 12;
  if (strcmp(what, "loop") == 0) {
    int times = count > 2 ? atoi(arguments[2]) : 1;
    for (int i = 0; i < times; ++i) hit_me(1);
    return 7;
  }
  if (strcmp(what, "quiet-terminal") == 0) {
    /* Switches the terminal's echo off, passes hit_me, and says by its
       exit code whether the echo is still off (20) or not (21). */
    struct termios modes;
    if (tcgetattr(0, &modes) != 0) return 1;
    modes.c_lflag &= ~(tcflag_t)ECHO;
    if (tcsetattr(0, TCSANOW, &modes) != 0) return 2;
    hit_me(1);
    if (tcgetattr(0, &modes) != 0) return 3;
    return (modes.c_lflag & ECHO) ? 21 : 20;
  }
  if (strcmp(what, "read-terminal") == 0) {
    /* The byte read from standard input is the exit code. */
    char byte = 0;
    return read(0, &byte, 1) == 1 ? byte : 1;
  }
  if (strcmp(what, "many-threads") == 0) return run_many_threads(count > 2 ? atoi(arguments[2]) : 1, ticking_worker);
  if (strcmp(what, "hammering-threads") == 0)
    return run_many_threads(count > 2 ? atoi(arguments[2]) : 1, hammering_worker);
  if (strcmp(what, "timer") == 0) run_timer();
  if (strcmp(what, "system") == 0) return run_system(count > 2 ? atoi(arguments[2]) : 1);
  if (strcmp(what, "exec") == 0 && count > 2) {
    /* Becomes the program named, as "loop 2". */
    hit_me(1);
    char* const again[] = {arguments[2], "loop", "2", NULL};
    execv(arguments[2], again);
    return 99;
  }
  if (strcmp(what, "thread-exec") == 0 && count > 2) return run_thread_exec(arguments[2]);
  if (strcmp(what, "threads") == 0) return run_threads();
  if (strcmp(what, "hits") == 0) return run_hits();
  if (strcmp(what, "fork") == 0) {
    /* The child runs through hit_me: 5 when it ended normally. */
    pid_t child = fork();
    if (child == 0) {
      hit_me(1);
      _exit(5);
    }
    int status = 0;
    waitpid(child, &status, 0);
    hit_me(1);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
  }
  if (strcmp(what, "leader-ends") == 0) {
    pthread_t spinner;
    pthread_create(&spinner, NULL, spinning_worker, NULL);
    pthread_exit(NULL);
  }
  if (strcmp(what, "atexit") == 0) {
    /* The file shows that the program's exit ran; left alone, it never
       ends. */
    atexit_file = arguments[2];
    atexit(write_atexit_file);
    hit_me(1);
    for (;;) counter++;
  }
  if (strcmp(what, "allocator") == 0) {
    hit_me(1);
    void* volatile block = malloc(64);
    free(block);
    return 0;
  }
  if (strcmp(what, "plugin") == 0) return run_plugin(arguments[2]);
  if (strcmp(what, "arguments") == 0) return write_arguments(count, arguments);
  if (strcmp(what, "int3") == 0) {
    __asm__ volatile("int3");
    return 5;
  }
  if (strcmp(what, "segv-caught") == 0 || strcmp(what, "fpe-caught") == 0) {
    signal(what[0] == 's' ? SIGSEGV : SIGFPE, leave);
    what += 0;
  }
  if (strncmp(what, "segv", 4) == 0) {
    volatile int* nowhere = (volatile int*)16;
    return *nowhere;
  }
  if (strncmp(what, "fpe", 3) == 0) {
    volatile int zero = 0;
    return 10 / zero;
  }
  if (strcmp(what, "plugin-spin") == 0 && count > 2) {
    /* Loads the library, then spins as "spin" does, for an attach that
       finds it loaded. */
    if (dlopen(arguments[2], RTLD_NOW) == NULL) return 1;
    what = "spin";
  }
  if (strcmp(what, "spin") == 0) {
    /* Says that it runs, for a test that attaches to it. */
    ssize_t said = write(1, "spinning\n", 9);
    (void)said;
    for (;;) counter++;
  }
  return 0;
}
