/* Loads the library its first argument names, calls its rlda_run and
   unloads it again, as many times as the second argument says. */
#include <dlfcn.h>
#include <stdlib.h>

int main(int count, char** arguments) {
  if (count < 3) return 2;
  const int times = atoi(arguments[2]);
  for (int i = 0; i < times; ++i) {
    void* library = dlopen(arguments[1], RTLD_NOW);
    if (library == NULL) return 1;
    void (*run)(void) = (void (*)(void))dlsym(library, "rlda_run");
    if (run == NULL) return 1;
    run();
    dlclose(library);
  }
  return 0;
}
