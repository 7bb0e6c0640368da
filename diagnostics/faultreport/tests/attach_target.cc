// A program for the attach tests, playing a compiled COBOL program: its
// code carries a program area "$HELLO.CODE" with its size and data areas,
// it uses the fault hook's exports and a runtime library. It tells the
// test what it has on standard output and acts on lines from standard input.
//   attach_target hold    - an eventfd, "ready <pid> <fd>", waits on it, "signalled"
//   attach_target notice [nonul|broken] [<library>] - fills the hook's fault
//                           information (nonul: a text filling its buffer;
//                           broken: message 71's damaged-area record, a heap
//                           block at 16 bytes past its neighbour) and,
//                           after loading the library ("loaded <base>"), sends
//                           the hook's notice
//   attach_target fault [event] [chain|nofp] - a handler of its own sees SIGSEGV
//                           first, then gives up (chain: the failing frame's
//                           saved frame pointer leads into 2,000 made-up frames;
//                           nofp: the fault is called through a function that
//                           keeps no frame pointer and clears the register)
//   attach_target watch   - "ready <pid> <fd>", "area <address>"; each input line: r (a write from
//                           the runtime), p<n> (one of its own at byte n), t<n>
//                           (one from a new thread)
//   attach_target env [garbage] - sets a variable after its start (garbage:
//                           then points environ at no memory)
//   attach_target threads - two more threads that wait, "ready <pid>"
//   attach_target parent <mode> - runs the mode in a child and reports "exit <code>"
//   attach_target traced  - under the trace of its parent
#include <dlfcn.h>
#include <link.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "diagnostics/faulthook/fault_info_layout.h"
#include "platform/os/debuggee/debuggee_threads.h"

// The compiler's names for a program's areas.
asm(R"(
    .text
    .globl "$HELLO.CODE"
    .type "$HELLO.CODE", @function
"$HELLO.CODE":
    .fill 64, 1, 0x90
    ret
    .globl hello_helper
    .type hello_helper, @function
hello_helper:
    .fill 32, 1, 0x90
    ret
    .globl "$HELLO.CODE.SZ"
    .set "$HELLO.CODE.SZ", 48
    .data
    .globl "$HELLO.DATA"
"$HELLO.DATA":
    .fill 32, 1, 0
    .globl "$HELLO.DATA.SZ"
    .set "$HELLO.DATA.SZ", 32
    .section .rodata
    .globl "$HELLO.LIT"
"$HELLO.LIT":
    .ascii "HELLO LITERALS.."
    .globl "$HELLO.LIT.SZ"
    .set "$HELLO.LIT.SZ", 16
    .globl "$HELLO.OBJ"
    .set "$HELLO.OBJ", 0
    .text
    .globl call_without_frame
    .type call_without_frame, @function
call_without_frame:
    .cfi_startproc
    push %rbp
    .cfi_adjust_cfa_offset 8
    .cfi_rel_offset %rbp, 0
    xor %ebp, %ebp
    call *%rdi
    pop %rbp
    .cfi_adjust_cfa_offset -8
    .cfi_restore %rbp
    ret
    .cfi_endproc
    .size call_without_frame, .-call_without_frame
)");

// Calls `function` with the frame pointer register cleared and no frame
// of its own: only its call-frame information leads back to its caller.
extern "C" void call_without_frame(void (*function)());

extern "C" void hello_notice_point();

namespace {

alignas(16) volatile char watched_area[16];
alignas(16) char damaged_heap[65] = "NEIGHBOUR BLOCK.BROKEN BLOCK....AFTER THE BLOCK..LAST ROW.......";

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

bool next_line(std::string& line) {
  char buffer[64];
  if (std::fgets(buffer, sizeof buffer, stdin) == nullptr) return false;
  line.assign(buffer, strcspn(buffer, "\n"));
  return true;
}

void wait_for_input_end() {
  std::string line;
  while (next_line(line)) {
  }
}

// Waits until the report program signals the eventfd, as the fault hook does.
void wait_for_event(int event) {
  pollfd wait{event, POLLIN, 0};
  while (poll(&wait, 1, -1) != 1) {
  }
}

int hold() {
  int event = eventfd(0, EFD_CLOEXEC);
  say("ready " + std::to_string(getpid()) + " " + std::to_string(event));
  pollfd wait{event, POLLIN, 0};
  while (poll(&wait, 1, -1) != 1) {
  }
  say("signalled");
  wait_for_input_end();
  return 0;
}

void no_op(int) {}

int notice(const std::string& text, const std::string& library) {
  signal(SIGRTMIN + 3, no_op);
  if (text == "nonul")
    std::memset(szErrMsg, 'A', sizeof szErrMsg);
  else
    std::snprintf(szErrMsg, sizeof szErrMsg, "JMP0015I-U CANNOT CALL PROGRAM 'NOPE'.");
  if (text == "broken") {
    BrokenAreaInfo.heap_kind = 1;
    BrokenAreaInfo.event = 3;
    BrokenAreaInfo.neighbour = reinterpret_cast<uint64_t>(&damaged_heap[0]);
    BrokenAreaInfo.broken = reinterpret_cast<uint64_t>(&damaged_heap[16]);
    bRTSAreaBroken = 1;
  }
  dwInlineAddr = reinterpret_cast<uint64_t>(&hello_notice_point);
  hello_notice_point();
  bDumpFlag = 1;
  std::string line;
  if (library == "event") {
    int event = eventfd(0, EFD_CLOEXEC);
    say("ready " + std::to_string(getpid()) + " " + std::to_string(event));
    wait_for_event(event);
  } else {
    say("ready " + std::to_string(getpid()));
    next_line(line);
  }
  if (!library.empty() && library != "event") {
    void* loaded = dlopen(library.c_str(), RTLD_NOW);
    link_map* map = nullptr;
    if (loaded != nullptr) dlinfo(loaded, RTLD_DI_LINKMAP, &map);
    char base[48];
    std::snprintf(base, sizeof base, "loaded %lx", map != nullptr ? static_cast<unsigned long>(map->l_addr) : 0ul);
    say(loaded == nullptr ? std::string("not loaded: ") + dlerror() : base);
  }
  sigval value{};
  value.sival_int = static_cast<int>(0xE9999999u);
  pthread_sigqueue(pthread_self(), SIGRTMIN + 3, value);
  say("notice sent");
  wait_for_input_end();
  return 0;
}

void first_chance(int) {
  const char text[] = "handler\n";
  write(1, text, sizeof text - 1);
  signal(SIGSEGV, SIG_DFL);  // gives up: the repeated fault is the last chance
}

// Rising frames of the caller's stack, each naming `fault_in_frame` as its
// return address, the last one ending the chain.
constexpr int kMadeUpFrames = 2000;

int fault(bool on_event);

extern "C" void fault_on_event() { fault(true); }

__attribute__((noinline)) int fault_without_frame() {
  call_without_frame(&fault_on_event);
  asm volatile("" ::: "memory");  // no tail call: this frame stays on the stack
  return 1;
}

__attribute__((noinline)) int fault_in_frame(bool on_event, uint64_t* frames) {
  if (frames != nullptr) {
    // Each made-up frame returns where this one does, into a function that
    // keeps a frame pointer.
    for (int i = 0; i < kMadeUpFrames; ++i) frames[2 * i + 1] = reinterpret_cast<uint64_t>(__builtin_return_address(0));
    *static_cast<uint64_t* volatile*>(__builtin_frame_address(0)) = frames;
  }
  int result = fault(on_event);
  asm volatile("" ::: "memory");  // no tail call: this frame stays on the stack
  return result + 1;
}

__attribute__((noinline)) int fault_through_frames(bool on_event) {
  uint64_t frames[2 * kMadeUpFrames + 2] = {};
  for (int i = 0; i < kMadeUpFrames; ++i) {
    frames[2 * i] = reinterpret_cast<uint64_t>(&frames[2 * i + 2]);
  }
  int result = fault_in_frame(on_event, frames);
  asm volatile("" ::: "memory");
  return result + 1;
}

// The null store is the fault itself: the null-pointer check would stop it first.
__attribute__((no_sanitize("null"))) int fault(bool on_event) {
  signal(SIGSEGV, first_chance);
  int event = eventfd(0, EFD_CLOEXEC);
  say("ready " + std::to_string(getpid()) + " " + std::to_string(event));
  std::string line;
  if (on_event)
    wait_for_event(event);
  else
    next_line(line);
  // Through a volatile pointer: a write through a literal null lets the
  // compiler take the function for one that never returns.
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
  return 0;
}

__attribute__((noinline)) void own_write(int at) { watched_area[at] = 'p'; }

int watch() {
  int event = eventfd(0, EFD_CLOEXEC);  // for a report program that signals one
  say("ready " + std::to_string(getpid()) + " " + std::to_string(event));
  char address[32];
  std::snprintf(address, sizeof address, "area %lx", reinterpret_cast<unsigned long>(watched_area));
  say(address);
  std::string line;
  while (next_line(line)) {
    if (line.empty()) continue;
    if (line == "r") platform::os::debuggee_thread_nice(gettid(), *reinterpret_cast<int*>(const_cast<char*>(watched_area)));
    int at = line.size() > 1 ? std::atoi(line.c_str() + 1) % 16 : 0;
    if (line[0] == 'p') own_write(at);
    if (line[0] == 't') std::thread([at] { own_write(at); }).join();
    say("done " + line);
  }
  return 0;
}

int env(bool garbage) {
  setenv("LATE_NAME", "late value", 1);
  if (garbage) environ = reinterpret_cast<char**>(16);
  say("ready " + std::to_string(getpid()));
  wait_for_input_end();
  return 0;
}

int threads() {
  for (int i = 0; i < 2; ++i)
    std::thread([] {
      for (;;) pause();
    }).detach();
  say("ready " + std::to_string(getpid()));
  wait_for_input_end();
  return 0;
}

int run(const std::string& mode, const std::string& first, const std::string& second);

int parent(const std::string& mode, const std::string& first, const std::string& second) {
  pid_t child = fork();
  if (child == 0) _exit(run(mode, first, second));
  int status = 0;
  waitpid(child, &status, 0);
  say("exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)));
  return 0;
}

int traced() {
  ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
  say("ready " + std::to_string(getpid()));
  wait_for_input_end();
  return 0;
}

int run(const std::string& mode, const std::string& first = "", const std::string& second = "") {
  if (mode == "hold") return hold();
  if (mode == "notice") return first == "nonul" || first == "broken" ? notice(first, second) : notice("", first);
  if (mode == "fault" && second == "nofp") return fault_without_frame();
  if (mode == "fault") return second == "chain" ? fault_through_frames(first == "event") : fault(first == "event");
  if (mode == "watch") return watch();
  if (mode == "env") return env(first == "garbage");
  if (mode == "traced") return traced();
  if (mode == "threads") return threads();
  return 2;
}

}  // namespace

extern "C" void hello_notice_point() {}

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "parent") return parent(argv[2], argc >= 4 ? argv[3] : "", argc >= 5 ? argv[4] : "");
  return argc >= 2 ? run(argv[1], argc >= 3 ? argv[2] : "", argc >= 4 ? argv[3] : "") : 2;
}
