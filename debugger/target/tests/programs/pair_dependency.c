/* The library that the run-time loaded pair library needs. */
__attribute__((noinline, used)) int pair_dependency(int value) { return value * 3; }
