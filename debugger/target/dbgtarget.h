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
  kTgtNoModule = -3,               // no module holds the address, unknown module, address 0
  kTgtNoBreakpoint = -5,           // nothing planted at the address
  kTgtUnknownModuleName = -7,      // no module of that file name
  kTgtNoObjectNames = -11,         // the module has no object names
  kTgtUnknownExport = -13,         // the export is not known (or not usable as code)
  kTgtNoMemory = -14,              // dbgalloc returned no memory
  kTgtNoProgram = -15,             // no program or section holds the address or ID
  kTgtShortTransfer = -16,         // fewer bytes moved than asked
  kTgtNotInCode = -17,             // a symbolic breakpoint outside .text
  kTgtReadFailed = -18,            // reading the debuggee failed
  kTgtWriteFailed = -19,           // writing failed, or the target is read-only data
  kTgtAlreadyPlanted = -21,        // a breakpoint is already at the address
  kTgtSystemCall = -25,            // see the detail code
  kTgtBeyondEnd = -27,             // offset beyond the program or section
};

// Section types of addrinf.sectntype and of the section tables.
enum : int32_t { kSectText = 0, kSectData = 1, kSectRodata = 2, kSectBss = 3, kSectCount = 4 };

struct regstr;   // register block of one thread
struct thrdinf;  // one debuggee thread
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

// The handle of one debuggee; every entry takes it first.
struct dbginf {
  void* ctlinf;         // the caller's control block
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

// The library's own state of one debuggee (not seen by the engine).
struct tgtstate {
  uint32_t process_id;
  int memory_fd;        // the debuggee's procfs mem file; -1 once it has ended
  lmentry* modules;
  bpentry* breakpoints[kBreakpointBuckets];
  hookent hooks[kHookSlots];
  char* program_directory;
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
