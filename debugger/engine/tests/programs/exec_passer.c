/* Loads the library its second argument names, as pointpasser will, then
   replaces itself with the program its first argument names, which gets
   the arguments from the first on. */
#include <dlfcn.h>
#include <unistd.h>

int main(int count, char** arguments) {
  if (count < 3) return 2;
  if (dlopen(arguments[2], RTLD_NOW) == NULL) return 1;
  execv(arguments[1], arguments + 1);
  return 127;
}
