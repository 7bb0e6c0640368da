// dbgtarget: the layer through which the debugger engine controls one
// program under debug (the debuggee), a process stopped under ptrace.
//
// Every debuggee address is 64-bit; offsets within a section or program
// stay 32-bit. Every dbqr entry returns 0 or a negative code (kTgt*); its
// last argument is a detail word, written only with kTgtSystemCall (-25)
// unless an entry says otherwise. All memory hanging from dbginf comes from
// dbgalloc. The entries take no locks: every call comes from the thread
// that traces the debuggee.
#pragma once

#include <cstdint>

#define DBGTARGET_EXPORT extern "C" __attribute__((visibility("default")))

// Result codes of the dbqr entries.
enum : int32_t {
  kTgtOk = 0,
  kTgtBadArgument = -1,            // missing or out-of-range argument, no process
  kTgtNoProgramFile = -2,          // the program was not found or could not be started
  kTgtNoModule = -3,               // no module holds the address, unknown module, address 0
  kTgtNoBreakpoint = -5,           // nothing planted at the address
  kTgtUnknownModuleName = -7,      // no module of that file name
  kTgtNoObjectNames = -11,         // the module has no object names
  kTgtUnknownExport = -13,         // the export is not known (or not usable as code)
  kTgtNotExecutable = -10,         // not an ELF64 x86-64 program
  kTgtNoMemory = -14,              // dbgalloc returned no memory
  kTgtNoProgram = -15,             // no program or section holds the address or ID
  kTgtShortTransfer = -16,         // fewer bytes moved than asked
  kTgtNotInCode = -17,             // a symbolic breakpoint outside .text
  kTgtReadFailed = -18,            // reading the debuggee failed
  kTgtWriteFailed = -19,           // writing failed, or the target is read-only data
  kTgtAlreadyPlanted = -21,        // a breakpoint is already at the address
  kTgtStartFailed = -23,           // the start or attach failed (ended, denied, fatal signal)
  kTgtSystemCall = -25,            // see the detail code
  kTgtNoSystemMemory = -26,        // the system had no memory to start the program
  kTgtBeyondEnd = -27,             // offset beyond the program or section
  kTgtAttachRefused = -32,         // the system refused the attach
  kTgtWrongState = -33,            // refused now: an ended thread, another calling thread
  kTgtSuspendedTooOften = -34,     // the thread cannot be suspended further
  kTgtNotSuspended = -35,          // the thread was not suspended by the debugger
  kTgtEndedDuringRun = -37,        // a fatal signal or the end while the debuggee ran for us
};

// brk.type: the kinds of reported event.
enum : int32_t {
  kEventNone = 0,
  kEventBreakpoint = 1,
  kEventInterrupt = 2,
  kEventModuleLoaded = 3,
  kEventModuleUnloaded = 4,
  kEventLastChance = 5,
  kEventProcessEnded = 6,
  kEventThreadCreated = 8,
  kEventThreadEnded = 9,
  kEventFirstChance = 10,
  kEventReached = 100,             // internal: a thread reached the address it was sent to
  kEventStarted = 500,
};

// Section types of addrinf.sectntype and of the section tables.
enum : int32_t { kSectText = 0, kSectData = 1, kSectRodata = 2, kSectBss = 3, kSectCount = 4 };

struct tgtstate;
struct lmentry;

// The last reported event.
struct brk {
  int32_t type;
  uint32_t signalno;
  uint32_t dwDBGThreadId;
  uint32_t system_thread_id;
  uint32_t suspend_count;
  int32_t priority;
  const char* brakeldmnamep;    // load-module name, in the library's tables
  const char* progid_name_ptr;  // program ID, in the library's tables
  uint32_t reserved1;
  int32_t brakesectntype;
  uint64_t brakeaddrs;
  uint32_t brakoffset;
  uint32_t reserved2;
  uint32_t reserved3;
  uint32_t exitcode;
};

// One load module handed to the engine.
struct lmntxt {
  char* loadname;       // file name without directory
  char* pathname;       // directory with its trailing "/", may be null
  uint64_t dwTextStart; // first and last address of the code section
  uint64_t dwTextEnd;
  lmntxt* next;         // chain while the list is built; null in the array
};

// An address in either form: absolute (addrs) or symbolic (the others).
struct addrinf {
  const char* loadname;
  const char* progid_name_ptr;  // may be null
  int32_t sectntype;            // kSect*
  uint64_t addrs;
  uint32_t offset;
};

// Register numbers of regstr: the 32-bit roles first (segments, integer
// registers, control registers), then r8 to r15; all values 64-bit.
enum : int32_t {
  kRegGs, kRegFs, kRegEs, kRegDs, kRegRdi, kRegRsi, kRegRbx, kRegRdx, kRegRcx, kRegRax,
  kRegRbp, kRegRip, kRegCs, kRegEflags, kRegRsp, kRegSs,
  kRegR8, kRegR9, kRegR10, kRegR11, kRegR12, kRegR13, kRegR14, kRegR15,
  kRegisterCount
};

// The registers of one thread: dbqrregi fills regi and clears the change
// flags; dbqrregu writes the registers whose flag is exactly 1.
struct regstr {
  uint8_t changed[kRegisterCount];
  uint64_t regi[kRegisterCount];
};

// One debuggee thread. The handle is the thread's system ID while the
// thread is traced (0 once it has ended).
struct thrdinf {
  thrdinf* next;
  uint32_t dwDBGThreadId;   // the debugger's number, 1 upwards, never 0
  uint32_t dwSysThreadId;
  uint32_t handle;
  uint32_t dwSuspendCount;
  int32_t nPriority;        // the nice value negated: higher runs first
  addrinf location;
  uint32_t reserved[2];
  int32_t suspended_by_debugger;  // marked by a suspension of all (others)
  int32_t step_over_pending;
  uint64_t breakpoint_address;
  uint32_t suspend_count;   // kept by the library: the thread runs only at 0
};

// The caller's control block: the event dbqractv sets when the attach is
// done (may be null), the run mode (2: interruptible runs) and the routine
// asked every 100 ms during an interruptible run (non-zero: interrupt).
namespace platform::os { class Event; }
struct ctlinf {
  platform::os::Event* attach_done;
  uint16_t run_mode;
  uint32_t (*poll)();
};
enum : uint16_t { kRunInterruptible = 2 };

// The handle of one debuggee; every entry takes it first.
struct dbginf {
  ctlinf* control;      // the caller's control block
  regstr* regs;
  uint32_t process_id;
  thrdinf* threads;
  struct brk brk;       // "struct": unistd.h declares a function brk
  uint32_t loadno;      // load modules of the last start, attach or load event
  lmntxt** lmntxtpp;
  uint32_t objno;       // object names of the last dbqrobjc
  char** objname;
  uint32_t pgidno;      // program IDs of the last dbqrpgid, null-terminated
  char** pgidname;
  tgtstate* state;
  uint32_t reserved;
};

// One program area in one section of a module.
struct pgmarea {
  pgmarea* next;
  char* program_id;
  uint32_t reserved;
  uint32_t kind;        // always kAreaProgram
  uint64_t start;
  uint64_t start_again;
  uint32_t size;
};
enum : uint32_t { kAreaProgram = 3 };

// One of the four sections of a module: its range and its program areas in
// ascending start order (equal starts in the order they were added).
struct section_group {
  int32_t present;
  uint64_t first;
  uint64_t last;
  pgmarea* areas;
};

struct address_range {
  uint64_t first;
  uint64_t last;
};

struct object_name {
  object_name* next;
  char* name;
};

// One module loaded in the debuggee, newest first in tgtstate.modules. Two
// modules of one file name have two entries, told apart by load base.
struct lmentry {
  lmentry* next;
  char* file_name;      // bare file name, null while the entry is bare
  address_range ranges[kSectCount];
  section_group groups[kSectCount];
  object_name* objects; // in the reverse order of the symbol table
  uint32_t object_count;
  uint32_t program_count;
  uint64_t load_base;   // what the image's addresses are relative to
  uint64_t image_address;  // where its ELF header lies in the debuggee
  char* directory;      // directory of the file with its trailing "/"
};

// A hook slot: the debuggee address of an export the library or the engine
// needs. A flagged slot (forwarder) holds the address of an indirect
// function's resolver, not of the code: it is never handed out.
struct hookent {
  uint64_t address;     // 0: not found
  lmentry* owner;       // the module whose export filled it
  int32_t forwarder;
};
enum : int32_t { kHookSlots = 18 };

// One planted breakpoint.
struct bpentry {
  bpentry* next;
  lmentry* owner;       // module whose section holds the address, or null
  uint64_t address;
  uint8_t saved_byte;
};
enum : uint32_t { kBreakpointBuckets = 1013 };  // a prime: addresses spread evenly

// A temporary breakpoint: the first run of a module's entry point.
struct tmpbp_index;
struct tmpbp {
  tmpbp* next;
  uint64_t module_base;
  uint64_t address;
  uint8_t saved_byte;
};

// One debug event: a stop or end of a debuggee thread as the library
// reports it to itself, and the node of the deferred event queue.
enum : uint32_t {
  kDebugException = 1,
  kDebugCreateThread = 2,
  kDebugCreateProcess = 3,
  kDebugExitThread = 4,
  kDebugExitProcess = 5,
  kDebugLoadModule = 6,
  kDebugUnloadModule = 7,
  kDebugExecProgram = 8,  // the process executed a new program (execve)
};
// Exception codes besides signal numbers.
enum : uint32_t { kExceptionBreakpoint = 0x80000003u, kExceptionSingleStep = 0x80000004u };
struct debug_event {
  uint32_t code;
  uint32_t thread_id;
  uint32_t exception;   // kException* or the signal number
  int32_t first_chance;
  uint64_t address;     // exception address, or the module's load base
  uint64_t link_entry;  // the module's link map entry (loads)
  uint32_t exit_code;
};
struct queued_event {
  queued_event* next;
  debug_event event;
  int32_t value;        // the ending thread's priority for ends, else 0
};

// What the library knows of one traced thread's ptrace state.
struct tracee {
  uint32_t thread_id;
  int32_t running;      // resumed, no stop seen since
  int32_t interrupted;  // asked to stop, its stop not yet seen
  int32_t held;         // stopped at an event still in the deferred queue
  int32_t signal;       // delivered at its next resume
  int32_t always_deliver;  // a last-chance signal goes on whatever the mode
  int32_t stepping;     // resumed for one single step, its trap not yet seen
  int32_t ending;       // it announced that it is about to end
  int32_t exit_seen;    // its end was announced; exit_status is the status it ended with
  int32_t exit_status;  // a wait status, as it stood when the end was announced
};

// A block of debuggee memory dbqrmalc mapped, kept for dbqrmfre.
struct debuggee_block {
  debuggee_block* next;
  uint64_t address;
  uint64_t size;
};

// The library's own state of one debuggee (not seen by the engine).
struct tgtstate {
  uint32_t process_id;
  int memory_fd;        // the debuggee's procfs mem file; -1 once it has ended
  lmentry* modules;
  bpentry* breakpoints[kBreakpointBuckets];
  hookent hooks[kHookSlots];
  // The program image's own definitions of hooked names: a program that
  // uses a library's data object directly holds a copy of it (a copy
  // relocation), which the library itself then uses too.
  uint64_t program_copies[kHookSlots];
  char* program_directory;
  uint32_t event_thread;        // the thread of the last event taken
  uint32_t event_code;
  int32_t procedure_mode;
  int32_t continue_mode;        // 1 deliver the last signal, 2 a last chance was reported
  int32_t stack_overflow_seen;
  int32_t stepping_over;
  uint32_t last_thread_number;
  uint32_t pending_removal;     // an ended thread, removed at the next continue
  uint32_t held_back_end;       // never set: there is no procedure thread
  uint32_t current_at_continue;
  uint64_t start_point;
  uint64_t main_image_base;
  queued_event* queue_head;
  queued_event* queue_tail;
  tmpbp* temporaries;
  tmpbp_index* temporary_index;  // the addresses of `temporaries`, for the planting's look-up
  int32_t exit_reached;
  int32_t report_first_chance;
  uint32_t tracer_thread;       // the only thread that may call the entries
  int32_t process_group;        // waits take the debuggee's threads only
  int32_t alive;                // 0 once the process end was taken
  tracee* tracees;
  uint32_t tracee_count;
  uint32_t tracee_room;
  uint64_t linker_hook;         // the dynamic linker's r_brk, 0 when none
  uint8_t linker_hook_byte;
  uint64_t debug_address;       // its r_debug
  debuggee_block* blocks;       // what dbqrmalc mapped and dbqrmfre has not unmapped
  int32_t long_wait_ms;         // the limit of the long wait (10 s; tests shorten it)
  int32_t terminal;             // the debugger's terminal a started debuggee shares, -1 none
  int32_t debugger_group;       // the debugger's process group, the terminal's owner at stops
  int32_t terminal_given;       // 1 while the debuggee's group holds the terminal
  void* terminal_modes;         // the debugger's and the debuggee's terminal modes (events/shared_terminal.cc)
  int32_t vfork_lifts;          // vfork children running in the debuggee's memory, breakpoints lifted
  int32_t exec_pending;         // 1 from an execve until the new program stands at its entry point
};

// A procedure run: the routine at prgminaddr called with prmtsize bytes of
// 8-byte words at prmtptr (the first six in registers), its rax in funccd.
struct proginf {
  uint64_t prgminaddr;
  uint16_t prmtsize;
  uint64_t funccd;
  const uint64_t* prmtptr;
};

// Entries (the engine's wrappers call them; see each file for the rules).
DBGTARGET_EXPORT int32_t dbqraddr(dbginf* info, addrinf* address, int32_t* detail);
DBGTARGET_EXPORT int32_t dbqralte(dbginf* info, int32_t amode, addrinf* address, const void* buff, uint32_t size,
                                  int32_t* detail);
DBGTARGET_EXPORT int32_t dbqrdata(dbginf* info, int32_t amode, addrinf* address, void* buff, uint32_t size,
                                  int32_t* detail);
DBGTARGET_EXPORT int32_t dbqrdbrk(dbginf* info, int32_t amode, addrinf* address, int32_t* detail);
DBGTARGET_EXPORT int32_t dbqrfadr(dbginf* info, const char* loadname, const char* exportname, uint64_t* addrs);
DBGTARGET_EXPORT int32_t dbqrobjc(dbginf* info, const char* loadnamep, int32_t* detail);
DBGTARGET_EXPORT int32_t dbqrsbrk(dbginf* info, int32_t amode, addrinf* address, int32_t* detail);
DBGTARGET_EXPORT int32_t dbqrsect(dbginf* info, addrinf* address, int32_t* detail);
DBGTARGET_EXPORT void eng_del_allbrkpt(tgtstate* state);
DBGTARGET_EXPORT void eng_del_brkpt_loadinfo(tgtstate* state, lmentry* module);
DBGTARGET_EXPORT int32_t dbqrpgid(dbginf* info, const char* path, int32_t* detail);
DBGTARGET_EXPORT int32_t dbqrgtrd(dbginf* info, uint32_t threadid, uint32_t flags, thrdinf** threads,
                                  int32_t* detail);
DBGTARGET_EXPORT int32_t dbqrstrd(dbginf* info, uint32_t threadid, int32_t* detail);
DBGTARGET_EXPORT int32_t dbqrrtrd(dbginf* info, uint32_t threadid, int32_t* detail);
DBGTARGET_EXPORT int32_t dbqrregi(dbginf* info, uint32_t threadid, int32_t* detail);
DBGTARGET_EXPORT int32_t dbqrregu(dbginf* info, uint32_t threadid, int32_t* detail);
// The bounds [low, high) of the mapping that holds a thread's stack
// pointer: its stack, which frame pointers of its frames never leave.
DBGTARGET_EXPORT int32_t dbqrstck(dbginf* info, uint32_t threadid, uint64_t* low, uint64_t* high, int32_t* detail);
DBGTARGET_EXPORT int32_t dbqrskip(dbginf* info, uint32_t threadid, int32_t amode, addrinf* address, int32_t* detail);
DBGTARGET_EXPORT int32_t dbqrcont(dbginf* info, int32_t no_step_over, int32_t report_first_chance, int32_t* detail);
DBGTARGET_EXPORT int32_t dbqrexec(const char* LoadName, const char* Parmp, int32_t count, const char* const* vector,
                                  ctlinf* control, dbginf** out, int32_t* detail);
DBGTARGET_EXPORT int32_t dbqractv(const char* LoadName, uint32_t process_id, int32_t count, const char* const* vector,
                                  ctlinf* control, dbginf** out, int32_t* detail);
// Calls a routine of the debuggee on a stopped thread (0: the library
// chooses) and puts the thread back as it was.
DBGTARGET_EXPORT int32_t dbqrprog(dbginf* info, uint32_t threadid, proginf* program, int32_t* detail);
// Maps `size` bytes of zero-filled memory in the debuggee (mmap through
// the system call stub, never the debuggee's allocator, which a stopped
// thread may hold locked) and unmaps a block it mapped.
DBGTARGET_EXPORT int32_t dbqrmalc(dbginf* info, uint64_t size, uint64_t* address, int32_t* detail);
DBGTARGET_EXPORT int32_t dbqrmfre(dbginf* info, uint64_t address, int32_t* detail);
// Ends the debugging of the debuggee: a process still there is killed,
// and every block of the library is freed.
DBGTARGET_EXPORT int32_t dbqrquit(dbginf* info, int32_t* detail);
// Ends the debugging of an attached debuggee without ending it: every
// breakpoint byte is lifted, every thread let go with the signal it was
// stopped for, and every block of the library is freed; the process runs
// on untraced. 0; -1 an argument is null; -33 another thread than the
// tracer's.
DBGTARGET_EXPORT int32_t dbqrdtch(dbginf* info, int32_t* detail);
