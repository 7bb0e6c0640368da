"""The same work as the bridge benchmark through JPype: prints the seconds
of the calls and of the element reads."""
import sys
import time

import jpype

# Debian keeps JPype's own classes in /usr/share/java.
jpype.startJVM(classpath=[sys.argv[1], "/usr/share/java/org.jpype.jar"])
target = jpype.JClass("BenchTarget")
count = int(sys.argv[2])
add = target.add
start = time.perf_counter()
for i in range(count):
    add(i, 1)
calls = time.perf_counter() - start
numbers = target.numbers(count)
start = time.perf_counter()
total = 0
for i in range(count):
    total += numbers[i]
reads = time.perf_counter() - start
print(calls, reads, total)
