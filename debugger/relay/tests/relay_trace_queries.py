#!/usr/bin/env python3
"""The front end of relay_front_end.py asking for a data trace's state on a
thread (request 54) and for an object's class data (request 53):

    relay_trace_queries.py PORT trace-queries PROGRAM PARAMETERS QDI-FOLDER

At a breakpoint in PASSES it sets a data trace on PASSNO: its state on the
trace's thread and on the selected one (0) carries the records and data
that LIST gives for the item; an ID no trace holds is refused. PASSNO is
no object reference, and a class data request without a data name reaches
the engine with null: both refused with the engine's messages. Prints as
relay_front_end.py does.
"""
import struct
import sys

import relay_front_end as fe
from relay_front_end import (NO_MODES, Reader, check, head, name_record, optional, read_dat, read_dnm, read_dte,
                             read_name_record, read_onm, refused_with, slot, start_to_first_thread, subcommand,
                             subcommand_of, text, word)


def listed_passno(front):
    """LIST PASSNO: (DNM, ONM, DAT, data), or None."""
    r = Reader(front.call(16, NO_MODES + subcommand("LIST PASSNO") + slot(1)))
    if head(r)[:2] != (0, 0):
        return None
    optional(r, read_name_record)
    r.slot()
    dnm, onm, dat = optional(r, read_dnm), optional(r, read_onm), optional(r, read_dat)
    data = r.block(word(dat, 4)) if r.present() and dat is not None else None
    return dnm, onm, dat, data


def trace_queries(front, program, parameters, folder):
    start_to_first_thread(front, program, parameters, folder)
    r = Reader(front.call(2, NO_MODES + subcommand("BRK 10 IN(PASSES)")))
    check("breakpoint set", head(r)[:2] == (0, 0))
    stop = front.run()
    check("stopped at the breakpoint", stop is not None and stop["code"] == 0 and stop["evt"]["type"] == 1, str(stop))
    listed = listed_passno(front)
    r = Reader(front.call(13, NO_MODES + subcommand_of("DTR", "PASSNO", ["IN(PASSES)"]) + slot(1)))
    trace, thread = (r.slot(2), r.slot()) if head(r)[:2] == (0, 0) else (None, None)
    check("trace set", trace is not None and listed is not None, "%s %s" % (trace, listed))

    # The trace's record of the thread: taken (1), its image as LIST's.
    for asked in (thread, 0):
        r = Reader(front.call(54, NO_MODES + slot(trace) + slot(asked)))
        status, code, err = head(r)
        dte = optional(r, read_dte) if (status, code) == (0, 0) else None
        entry = dte[0] if dte and len(dte) == 1 else None
        check("GDTE on thread %s: the trace's state and image" % ("0" if asked == 0 else "of the trace"),
              entry is not None and r.done() and
              (entry["id"], entry["state"], entry["thread"], entry["program"]) ==
              (trace, 1, thread, ["PASSES", None, 0x1000]) and
              (entry["dnm"], entry["onm"], entry["dat"], entry["data"]) == listed and
              struct.unpack("<i", entry["data"])[0] >= 1,
              "%d %d %s %s %s" % (status, code, err, dte, listed))
    check("GDTE of an ID no trace holds", refused_with(Reader(front.call(54, NO_MODES + slot(99) + slot(0))), 53256))

    item = text("PASSNO") + name_record("PASSES") + slot(0) + slot(0)
    check("GCDL of an item that is no object reference",
          refused_with(Reader(front.call(53, NO_MODES + text("B") + slot(0x4000) + item)), 53262))
    check("GCDL without a data name reaches the engine with null",
          refused_with(Reader(front.call(53, NO_MODES + text("B") + slot(0x4000) + slot(0) + name_record("PASSES") +
                                          slot(0) + slot(0))), 53264))
    check("end of the session", front.quit() == (0, 0))


def main():
    port, scenario = int(sys.argv[1]), sys.argv[2]
    front = fe.FrontEnd(port)
    try:
        {"trace-queries": trace_queries}[scenario](front, *sys.argv[3:])
    except (EOFError, ConnectionError, ValueError, struct.error) as failure:
        check("the conversation ran to its end", False, repr(failure))
    print("done", flush=True)
    return 1 if fe.FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
