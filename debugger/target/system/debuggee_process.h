// The target layer's seam to the system: the debuggee's memory through its
// procfs mem file, the facts procfs gives about its start and its
// mappings, the image files of its modules, and its threads under ptrace:
// seizing, stopping, resuming, registers, waits. The calls themselves are
// the platform layer's (platform/os/debuggee/); nothing else in the target
// layer calls the system.
#pragma once

#include "platform/os/debuggee/debuggee_aux_vector.h"
#include "platform/os/debuggee/debuggee_mappings.h"
#include "platform/os/debuggee/debuggee_memory.h"
#include "platform/os/debuggee/debuggee_program_access.h"
#include "platform/os/debuggee/debuggee_program.h"
#include "platform/os/debuggee/debuggee_start.h"
#include "platform/os/debuggee/debuggee_terminal.h"
#include "platform/os/debuggee/debuggee_threads.h"
#include "platform/os/debuggee/image_file.h"
#include "platform/os/debuggee/ptrace_refusal.h"

namespace dbgtarget {

using Transfer = platform::os::DebuggeeTransfer;

using platform::os::close_debuggee_memory;
using platform::os::open_debuggee_memory;
using platform::os::read_as_debuggee;
using platform::os::read_debuggee;
using platform::os::write_as_debuggee;
using platform::os::write_debuggee;

using platform::os::debuggee_aux_value;
using platform::os::debuggee_mapping_of;
using platform::os::DebuggeeMapping;
using platform::os::debuggee_current_directory;
using platform::os::debuggee_program_path;

using Registers = platform::os::DebuggeeRegisters;
using Stop = platform::os::DebuggeeStop;
using platform::os::DebuggeeStart;
using platform::os::StopWait;
using platform::os::SignalDisposition;
using platform::os::debuggee_signal_disposition;
using platform::os::debuggee_event_message;
using platform::os::debuggee_signal_info;
using platform::os::debuggee_thread_ids;
using platform::os::debuggee_trap_pending;
using platform::os::debuggee_thread_nice;
using platform::os::detach_debuggee_thread;
using platform::os::follow_debuggee_forks;
using platform::os::get_debuggee_registers;
using platform::os::interrupt_debuggee_thread;
using platform::os::kill_debuggee;
using platform::os::terminate_debuggee;
using platform::os::release_debuggee_thread;
using platform::os::resume_debuggee_thread;
using platform::os::seize_debuggee_thread;
using platform::os::set_debuggee_registers;
using platform::os::start_debuggee;
using platform::os::foreground_terminal;
using platform::os::own_process_group;
using platform::os::read_terminal_modes;
using platform::os::set_terminal_group;
using platform::os::write_terminal_modes;
using platform::os::step_debuggee_thread;
using platform::os::wait_debuggee_stop;

using platform::os::PtraceRefusal;
using platform::os::ptrace_refusal;
using platform::os::yama_ptrace_scope;

using platform::os::close_image_file;
using platform::os::open_image_file;

}  // namespace dbgtarget
