// The sanitizers' options for a process that runs a Java VM. The VM handles
// SIGSEGV itself (null checks, safepoints, stack banging), so the
// AddressSanitizer must leave that signal to it; the VM's own lasting
// allocations are not leaks of ours.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
  return "handle_segv=0:allow_user_segv_handler=1:detect_stack_use_after_return=0";
}

extern "C" __attribute__((visibility("default"))) const char* __lsan_default_options() {
  // The leak check reads every thread's static TLS block; in the VM's threads
  // parts of it are protected, and reading them ends the check.
  return "use_tls=0:print_suppressions=0:suppressions=" JAVABRIDGE_LSAN_SUPPRESSIONS;
}
