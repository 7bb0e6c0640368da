#!/usr/bin/env python3
"""A remote debugger front end of the kernel server, written with the socket
and struct modules alone: it builds requests and decodes replies from the
wire's own tables (8-byte slots, blocks padded to 8, strings, 32-bit images
followed by their tails), so that the server meets a coder it did not write.

    relay_front_end.py PORT SCENARIO ARGUMENTS...

Scenarios (each prints "ok NAME" per check passed, "FAIL ..." on a
mismatch and "done" at its end):
    session PROGRAM PARAMETERS QDI-FOLDER   the call-back wishes, a breakpoint
                                            with its appendix, the end, a query
    polls PROGRAM                           interrupt polls while the program runs
    close PROGRAM                           the client leaves at an interrupt poll of a continue
    close-at-notice PROGRAM PARAMETERS QDI-FOLDER
                                            the client leaves at a notice of a continue
    attach PID PROGRAM                      an attach without call-back wishes
    listing PROGRAM PARAMETERS QDI-FOLDER   at a breakpoint: LIST of PASSNO with its
                                            records and data, and IF on it
    checking PROGRAM PARAMETERS QDI-FOLDER  a data check and a data trace on PASSNO: their
                                            replies, the stops whose EVT carries their
                                            DCE and DTE, SET and ALTT with them, the
                                            check's deletion
    queries PROGRAM PARAMETERS QDI-FOLDER   at a breakpoint: the unit's points (44), PASSNO's
                                            records (39 against LIST) and class (34), a
                                            check's state (55) and the operands of the
                                            check and a trace (51); the rerun's DTE and DCE
"""
import socket
import struct
import sys
import time

MODE_WORD = 1
VERSION_WORD = 0x1000
FAILURES = []


def check(name, condition, detail=""):
    if condition:
        print("ok", name, flush=True)
    else:
        FAILURES.append(name)
        print("FAIL", name, detail, flush=True)


# ---- frames ----

def receive_exactly(connection, length):
    data = bytearray()
    while len(data) < length:
        piece = connection.recv(length - len(data))
        if not piece:
            raise EOFError
        data += piece
    return bytes(data)


def send_frame(connection, code, body):
    head = struct.pack("<IIHBBI", MODE_WORD, code, VERSION_WORD, 0, 0, len(body))
    connection.sendall(head + body + b"@@")


def receive_frame(connection):
    mode, code, version, order, _, length = struct.unpack("<IIHBBI", receive_exactly(connection, 16))
    body = receive_exactly(connection, length)
    if receive_exactly(connection, 2) != b"@@":
        raise ValueError("trailer")
    return code, body


# ---- request bodies ----

def slot(value):
    return struct.pack("<I", value & 0xFFFFFFFF) + bytes(4)


def block(data):
    return data + bytes(-len(data) % 8)


def string(text):
    data = text.encode() + b"\0"
    return slot(len(data)) + block(data)


def text(value):
    return slot(0) if value is None else slot(1) + string(value)


def text_list(texts):
    words = struct.pack("<%dI" % (len(texts) + 1), *([1] * len(texts) + [0]))
    return slot(1) + slot(len(texts) + 1) + block(words) + b"".join(string(t) for t in texts)


def hooks(wait_mode, poll):
    words = [0] * 16
    words[12], words[15] = wait_mode, poll
    return slot(1) + block(struct.pack("<16I", *words))


def subcommand(command):
    """The subcommand block of a command: the name, its positional operand
    (token 0) and keyword operands, split at blanks."""
    words = command.split(" ")
    tokens, at = [], len(words[0]) + 1
    rest = words[1:]
    positional = (0, 0)
    if rest and "(" not in rest[0]:
        positional = (at, len(rest[0]))
        at += len(rest[0]) + 1
        rest = rest[1:]
    tokens.append(positional)
    for word in rest:
        tokens.append((at, len(word)))
        at += len(word) + 1
    image = struct.pack("<IHH", 1, 3, len(tokens)) + b"".join(struct.pack("<HH", *t) for t in tokens)
    return slot(1) + slot(len(tokens)) + block(image) + string(command)


def subcommand_of(name, positional, keywords=()):
    """A subcommand block whose positional operand (token 0) is the whole
    text up to the keyword operands, blanks included."""
    command = " ".join([name, positional] + list(keywords))
    tokens, at = [(len(name) + 1, len(positional))], len(name) + len(positional) + 2
    for keyword in keywords:
        tokens.append((at, len(keyword)))
        at += len(keyword) + 1
    image = struct.pack("<IHH", 1, 3, len(tokens)) + b"".join(struct.pack("<HH", *t) for t in tokens)
    return slot(1) + slot(len(tokens)) + block(image) + string(command)


NO_MODES = slot(0)


def attach_body(pid, program):
    """No message or file location wish, and no interrupt check routine."""
    return (slot(pid) + text(program) + slot(0) + text_list([]) + hooks(2, 0) + slot(0) + slot(0) + slot(1) +
            slot(0) + slot(0) + slot(0) + slot(0))


def start_body(program, parameters, directories, poll=1):
    return (text(program) + text(parameters) + text_list(directories) + hooks(2, poll) + slot(0) + slot(0) +
            slot(1) + slot(0) + slot(1) + slot(1) + slot(0))


# ---- reply decoding ----

class Reader:
    def __init__(self, body):
        self.body, self.at = body, 0

    def slot(self, width=4):
        value = struct.unpack_from("<H" if width == 2 else "<I", self.body, self.at)[0]
        self.at += 8
        return value

    def block(self, length):
        data = self.body[self.at:self.at + length]
        if len(data) != length:
            raise ValueError("block past the body at %d" % self.at)
        self.at += length + (-length % 8)
        return data

    def string(self):
        data = self.block(self.slot())
        return data[:-1].decode("latin-1")

    def present(self):
        return self.slot() != 0

    def done(self):
        return self.at == len(self.body)


def word(image, at, width=4):
    return struct.unpack_from("<H" if width == 2 else "<I", image, at)[0]


def spo_tails(r, image, at):
    """The two texts of a position record at `at` of an image."""
    return [r.string() if word(image, at + p) else None for p in (24, 28)]


def read_err(r):
    count = r.slot(2)
    image = r.block(4 + 20 * count)
    entries = []
    for i in range(count):
        base = 4 + 20 * i
        inserts = [r.string() if word(image, base + p) else None for p in (4, 8, 12, 16)]
        entries.append((word(image, base, 2), inserts))
    return entries


def read_list16(r):
    count = r.slot(2)
    image = r.block(2 + 2 * count)
    return [word(image, 2 + 2 * i, 2) for i in range(count)]


def read_tlt(r):
    count = r.slot()
    image = r.block(4 + 4 * count)
    return [word(image, 4 + 4 * i) for i in range(count)]


def read_rpo_tails(r, image, at):
    texts = [r.string() if word(image, at + p) else None for p in (4, 8)]
    texts += spo_tails(r, image, at + 32)
    texts += [r.string() if word(image, at + p) else None for p in (80, 84)]
    return texts


def read_rpo(r):
    image = r.block(88)
    return {"address": word(image, 0), "thread": word(image, 20), "texts": read_rpo_tails(r, image, 0),
            "number": word(image, 32 + 8)}


def read_ler(r):
    count = r.slot(2)
    image = r.block(4 + 8 * count)
    return [(word(image, 4 + 8 * i, 2), read_err(r) if word(image, 8 + 8 * i) else None) for i in range(count)]


def read_umt(r):
    blocks = []
    while True:
        count = r.slot(2)
        image = r.block(8 + 2 * count)
        blocks.append((word(image, 4, 2), [word(image, 8 + 2 * i, 2) for i in range(count)]))
        if not word(image, 0):
            return blocks


def read_dcs(r):
    """DCS and DCE: entries of {16-bit ID, 16-bit state, 32-bit thread}."""
    count = r.slot()
    image = r.block(4 + 8 * count)
    return [(word(image, 4 + 8 * i, 2), word(image, 6 + 8 * i, 2), word(image, 8 + 8 * i)) for i in range(count)]


def read_dts(r):
    """DTS: entries of {16-bit ID, 16-bit state, 16-bit flags, 2 bytes 0, 32-bit thread}."""
    count = r.slot()
    image = r.block(4 + 12 * count)
    return [(word(image, 4 + 12 * i, 2), word(image, 6 + 12 * i, 2), word(image, 8 + 12 * i, 2),
             word(image, 12 + 12 * i)) for i in range(count)]


def read_dsc(r):
    """The deferred operations: chained blocks of 28 bytes and their
    position pairs, each pair's lists of 16-byte positions."""
    def positions(reader):
        count = reader.slot(2)
        image = reader.block(4 + 16 * count)
        return [(word(image, 8 + 16 * i), reader.string() if word(image, 16 + 16 * i) else None)
                for i in range(count)]
    blocks = []
    while True:
        count = r.slot(2)
        image = r.block(28 + 8 * count)
        texts = [r.string() if word(image, p) else None for p in (8, 12)]
        pairs = []
        for i in range(count):
            start = positions(r) if word(image, 28 + 8 * i) else None
            end = positions(r) if word(image, 32 + 8 * i) else None
            pairs.append((start, end))
        blocks.append({"code": word(image, 4, 2), "program": texts, "pairs": pairs})
        if not word(image, 0):
            return blocks


def read_evt(r):
    image = r.block(72)
    evt = {"type": image[0], "flags": image[1], "hit": word(image, 36, 2)}
    readers = {1: read_list16, 2: read_ler, 3: read_ler, 4: read_ler, 5: read_ler, 6: read_ler, 7: read_umt,
               8: read_list16, 10: read_dte, 11: read_dcs}
    for w in range(18):
        if w in (0, 9, 12, 13) or not word(image, 4 * w):
            continue
        if w in readers:
            evt[w] = readers[w](r)
        elif w == 14:
            count = r.slot(2)
            pairs = r.block(4 + 8 * count)
            evt[w] = [r.string() if word(pairs, 8 + 8 * i) else None for i in range(count)]
        elif w == 15:
            evt[w] = r.string()
        elif w == 16:
            evt[w] = r.block(112)
        elif w == 17:
            record = r.block(8)
            evt[w] = r.string() if word(record, 4) else None
        else:
            raise ValueError("EVT word %d has no reader" % w)
    return evt


def read_thread_list(r):
    count = r.slot()
    image = r.block(4 + 112 * count)
    threads = []
    for i in range(count):
        base = 4 + 112 * i
        threads.append({"thread": word(image, base + 20), "system": word(image, base + 88),
                        "texts": read_rpo_tails(r, image, base)})
    return threads


def read_btu(r):
    entries = []
    while True:
        count = r.slot(2)
        image = r.block(16 + 52 * count)
        for i in range(count):
            base = 16 + 52 * i
            name = r.string() if word(image, base + 4) else None
            texts = spo_tails(r, image, base + 8)
            entries.append({"name": name, "program": texts[0], "number": word(image, base + 8 + 8),
                            "value": word(image, base + 48)})
        if not word(image, 0):
            return entries


def read_name_record(r):
    image = r.block(12)
    return [r.string() if word(image, at) else None for at in (0, 4)] + [word(image, 8)]


def read_dnm(r):
    """Count, qualifier count k; entry 0 the run of 5k + 6 name parts (a
    16-bit length slot, then the run), later entries strings."""
    count = r.slot(2)
    image = r.block(4 + 4 * count)
    levels = word(image, 2, 2)
    entries = []
    for i in range(count):
        if not word(image, 4 + 4 * i):
            entries.append(None)
        elif i == 0:
            run = r.block(r.slot(2))
            parts = run.split(b"\0")[:-1]
            check("the name parts hold 5k + 6 texts", len(parts) == 5 * levels + 6, repr(run))
            entries.append([p.decode("latin-1") for p in parts])
        else:
            entries.append(r.string())
    return {"levels": levels, "entries": entries}


def read_onm(r):
    count = r.slot(2)
    image = r.block(4 + 4 * count)
    return [r.string() if word(image, 4 + 4 * i) else None for i in range(count)]


def read_dat(r):
    """Its own size, then the image; word 1 is the length of the item's data."""
    size = r.slot()
    image = r.block(size)
    check("the DAT's first word is its size", word(image, 0) == size, image.hex())
    return image


def read_dte(r):
    """DTE: a 32-bit count, entries of 40 bytes (16-bit ID, 16-bit state,
    32-bit thread, the program name record with its texts at +8 and +12,
    the generation, then DNM, ONM, DAT and the data area at +24 to +36);
    the data area is a block of the entry's DAT word 1, sent only with the
    DAT."""
    count = r.slot()
    image = r.block(4 + 40 * count)
    entries = []
    for i in range(count):
        base = 4 + 40 * i
        entry = {"id": word(image, base, 2), "state": word(image, base + 2, 2), "thread": word(image, base + 4),
                 "program": [r.string() if word(image, base + p) else None for p in (8, 12)] +
                 [word(image, base + 16)], "generation": word(image, base + 20)}
        entry["dnm"] = read_dnm(r) if word(image, base + 24) else None
        entry["onm"] = read_onm(r) if word(image, base + 28) else None
        entry["dat"] = read_dat(r) if word(image, base + 32) else None
        entry["data"] = (r.block(word(entry["dat"], 4)) if word(image, base + 36) and entry["dat"] is not None
                         else None)
        entries.append(entry)
    return entries


def optional(r, reader):
    return reader(r) if r.present() else None


def head(r):
    """Relay status, return code and, for 0 and 1, ERR."""
    status = r.slot(2)
    if status == 0xFFFF:
        return status, r.slot(2), None
    code = r.slot(2)
    err = optional(r, read_err) if code in (0, 1) else None
    return status, code, err


# ---- the client ----

class FrontEnd:
    def __init__(self, port):
        self.connection = socket.create_connection(("127.0.0.1", port), timeout=120)
        self.notices, self.locations, self.polls = [], [], []
        self.location_answers = []   # (value, folder) per file location query, in order
        self.poll_answers = []       # interrupt answers in order; then 0
        self.close_at = None         # 62 or 63: the call-back at which the client leaves

    def exchange_environment(self):
        send_frame(self.connection, 1281, struct.pack("<HH", 1, 0))
        receive_frame(self.connection)
        send_frame(self.connection, 1282, struct.pack("<H", 3))
        receive_frame(self.connection)

    def call(self, code, body):
        """Sends a request and answers the call-backs until its reply."""
        send_frame(self.connection, code, body)
        while True:
            got, reply = receive_frame(self.connection)
            if got == self.close_at:
                self.connection.close()
                return None
            if got == 62:
                self.polls.append(time.monotonic())
                answer = self.poll_answers.pop(0) if self.poll_answers else 0
                send_frame(self.connection, 62, slot(answer))
            elif got == 63:
                r = Reader(reply)
                number = r.slot(2)
                self.notices.append((number, r.slot() if number == 9999 else r.string()))
                check("notice %d decodes to its end" % number, r.done())
                send_frame(self.connection, 63, b"")
            elif got == 64:
                r = Reader(reply)
                self.locations.append(r.string())
                value, folder = self.location_answers.pop(0) if self.location_answers else (1, None)
                send_frame(self.connection, 64, slot(value) + (string(folder) if value == 0 else b""))
            else:
                check("reply carries the request's code %d" % code, got == code, "got %d" % got)
                return reply

    def start(self, program, parameters, directories, poll=1):
        r = Reader(self.call(1, start_body(program, parameters, directories, poll)))
        status, code = r.slot(2), r.slot(2)
        result = {"status": status, "code": code}
        if status == 0 and code == 0:
            result["ccd"] = optional(r, read_list16)
            result["lid"] = optional(r, read_list16)
            result["pid"] = r.slot()
            result["tlt"] = optional(r, read_tlt)
        check("start reply decodes to its end", r.done())
        return result

    def run(self, command="CONT", code=6):
        """A continue or run request with a thread list request appended."""
        body = NO_MODES + subcommand(command) + slot(0) + NO_MODES + subcommand("THL *")
        reply = self.call(code, body)
        if reply is None:
            return None
        r = Reader(reply)
        status, rc, err = head(r)
        stop = {"status": status, "code": rc, "err": err}
        if status == 0 and rc == 0:
            stop["resume"] = r.slot(2)
            stop["evt"] = read_evt(r)
            stop["rpo"] = read_rpo(r)
            stop["tha"] = r.block(24)
            stop["ccd"] = optional(r, read_list16)
            t_status, t_code, _ = head(r)
            stop["threads"] = optional(r, read_thread_list) if (t_status, t_code) == (0, 0) else None
            stop["thread_reply"] = (t_status, t_code)
        check("%s reply decodes to its end" % command, r.done())
        return stop

    def run_until(self, event_type, limit=60):
        for _ in range(limit):
            stop = self.run()
            if stop is None or stop["code"] != 0 or stop["evt"]["type"] in (event_type, 3):
                return stop
        return stop

    def quit(self, forced=1):
        r = Reader(self.call(22, subcommand("QUIT") + slot(forced)))
        status, code, err = head(r)
        check("end reply decodes to its end", r.done())
        return status, code


def session(front, program, parameters, folder):
    front.exchange_environment()
    # A missing folder: the client answers the location query with a non-zero
    # value, so the engine finds no debug information for the module.
    front.location_answers = [(5, None)]
    started = front.start(program, parameters, [folder + "/missing"])
    check("start answers 0", (started["status"], started["code"]) == (0, 0), str(started))
    check("the start's thread list names the process", started.get("tlt") and len(started["tlt"]) >= 1)
    stop = front.run_until(14)
    check("no debug information without a location", front.locations == ["pass.qdi"], str(front.locations))
    check("the missing folder is a notice", any(n == 1608 for n, _ in front.notices), str(front.notices))
    lid = Reader(front.call(30, NO_MODES))
    check("no load module without debug information", (head(lid)[:2], optional(lid, read_list16)) == ((0, 0), []))
    check("end of the first session", front.quit() == (0, 0))

    # Again, the location answered with the folder.
    front.locations, front.notices = [], []
    front.location_answers = [(0, folder)]
    started = front.start(program, parameters, [folder + "/missing"])
    check("second start answers 0", (started["status"], started["code"]) == (0, 0), str(started))
    stop = front.run_until(14)
    check("a thread started", stop is not None and stop["code"] == 0 and stop["evt"]["type"] == 14, str(stop))
    check("the stop's thread list", stop and stop["thread_reply"] == (0, 0) and len(stop["threads"]) >= 1,
          str(stop and stop.get("threads")))
    check("the location was asked for once", front.locations == ["pass.qdi"], str(front.locations))
    r = Reader(front.call(20, NO_MODES + subcommand("WHER")))
    status, code, err = head(r)
    # Where the thread stands, or the engine's refusal with its ERR alone.
    where = read_rpo(r) if (status, code) == (0, 0) else None
    check("where: a position or ERR, nothing more", status == 0 and r.done() and
          (where is not None or (code == 1 and err)), "%d %d %s %s" % (status, code, err, where))
    reply = front.call(30, NO_MODES)
    r = Reader(reply)
    check("request 30 head", head(r)[:2] == (0, 0))
    modules = optional(r, read_list16)
    check("one load module", modules is not None and len(modules) == 1, str(modules))
    check("request 30 byte for byte", reply == slot(0) + slot(0) + slot(0) + slot(1) + slot(1) +
          block(struct.pack("<HH", 1, modules[0])) and len(reply) == 48, reply.hex())
    r = Reader(front.call(45, NO_MODES + slot(modules[0])))
    check("request 45 head", head(r)[:2] == (0, 0))
    names = (optional(r, Reader.string), optional(r, Reader.string))
    start, end = struct.unpack("<QQ", r.block(8) + r.block(8))
    check("request 45 names the module and its range", names[0] == "libpointpasses.so" and 0 < start < end,
          "%s %x %x" % (names, start, end))
    check("request 45 decodes to its end", r.done())
    r = Reader(front.call(31, NO_MODES + slot(modules[0])))
    check("request 31 head", head(r)[:2] == (0, 0))
    units = optional(r, read_list16)
    count = r.slot()
    check("one unit, prefetched", units == [1] and count == 1, "%s %d" % (units, count))
    collected = Reader(r.block(r.body.__len__() - r.at)) if count else None
    if collected:
        unit, size = collected.slot(2), collected.slot()
        inner = Reader(collected.block(size))
        check("the prefetched unit's program structure", unit == 1 and head(inner)[:2] == (0, 0) and inner.present())

    # A breakpoint with its operand appendix.
    r = Reader(front.call(2, NO_MODES + subcommand("BRK 10 IN(PASSES)")))
    status, code, err = head(r)
    check("breakpoint set", (status, code) == (0, 0), "%d %d %s" % (status, code, err))
    ident = r.slot(2)
    cid = optional(r, read_list16)
    btu = optional(r, read_btu)
    check("one breakpoint at statement 10 of PASSES", btu is not None and len(btu) == 1 and
          btu[0]["program"] == "PASSES" and btu[0]["value"] == ident, str(btu))
    check("the appendix is there", r.slot() == 1)
    nested = Reader(r.block(r.slot()))
    check("the appendix holds the operand information reply", head(nested)[:2] == (0, 0))
    check("the breakpoint reply decodes to its end", r.done())

    stop = front.run()
    check("a continue after the breakpoint stops with its thread list",
          stop is not None and stop["code"] == 0 and stop["thread_reply"] == (0, 0), str(stop))

    # The program again from its start, in the same session.
    r = Reader(front.call(10, NO_MODES + subcommand("RRUN")))
    status, code, err = head(r)
    check("rerun answers 0", (status, code) == (0, 0), "%d %d %s" % (status, code, err))
    if (status, code) == (0, 0):
        rerun = {"cid": optional(r, read_list16), "errors": [optional(r, read_ler) for _ in range(4)],
                 "umt": optional(r, read_umt), "lid": optional(r, read_list16)}
        check("rerun carries no data trace or check records", (r.slot(), r.slot()) == (0, 0))
        rerun["pid"], rerun["tlt"] = r.slot(), optional(r, read_tlt)
        # The engine's rerun gives the process ID 0.
        check("rerun lists the module and the new process's thread", rerun["lid"] == modules and
              rerun["pid"] == 0 and rerun["tlt"] is not None and len(rerun["tlt"]) == 1, str(rerun))
        check("rerun reply decodes to its end", r.done())
    check("end of the session", front.quit() == (0, 0))
    r = Reader(front.call(30, NO_MODES))
    check("a query after the end answers 2", head(r)[:2] == (0, 2) and r.done())
    r = Reader(front.call(2, NO_MODES + subcommand("BRK 10")))
    check("a subcommand after the end answers 2", head(r)[:2] == (0, 2) and r.done())


def polls(front, program):
    front.exchange_environment()
    started = front.start(program, "", [])
    check("start answers 0", (started["status"], started["code"]) == (0, 0), str(started))
    # The program spins: the client says no twice, then asks for the interrupt.
    front.poll_answers = [0, 0, 1]
    stop = front.run_until(7, limit=20)
    check("the run ends interrupted", stop is not None and stop["code"] == 0 and stop["evt"]["type"] == 7, str(stop))
    gaps = [b - a for a, b in zip(front.polls, front.polls[1:])]
    check("three interrupt queries", len(front.polls) == 3, str(len(front.polls)))
    check("at most one query in 2 s", all(gap >= 1.95 for gap in gaps), str(gaps))
    check("end of the session", front.quit() == (0, 0))


def close(front, program):
    front.exchange_environment()
    started = front.start(program, "", [])
    check("start answers 0", (started["status"], started["code"]) == (0, 0), str(started))
    front.close_at = 62
    stop = front.run_until(7, limit=20)
    check("the client left while the continue ran", stop is None)


def close_at_notice(front, program, parameters, folder):
    front.exchange_environment()
    started = front.start(program, parameters, [folder + "/missing"])
    check("start answers 0", (started["status"], started["code"]) == (0, 0), str(started))
    front.close_at = 63
    stop = front.run_until(14)
    check("the client left while the continue ran", stop is None)


def start_to_first_thread(front, program, parameters, folder):
    """A start whose location query is answered with the folder, run to the
    first thread's start."""
    front.exchange_environment()
    front.location_answers = [(0, folder)]
    started = front.start(program, parameters, [folder])
    check("start answers 0", (started["status"], started["code"]) == (0, 0), str(started))
    stop = front.run_until(14)
    check("a thread started", stop is not None and stop["code"] == 0 and stop["evt"]["type"] == 14, str(stop))


def listing(front, program, parameters, folder):
    start_to_first_thread(front, program, parameters, folder)
    r = Reader(front.call(2, NO_MODES + subcommand("BRK 10 IN(PASSES)")))
    check("breakpoint set", head(r)[:2] == (0, 0))
    passes = [list_pass(front, parameters.split(" ")[3]) for _ in range(2)]
    check("each stop lists the pass then made", passes[0] is not None and passes[1] == passes[0] + 1, str(passes))
    check("end of the session", front.quit() == (0, 0))


def list_pass(front, log_file):
    """Continues to the breakpoint, lists PASSNO and tries conditions on it:
    the pass number, or None."""
    stop = front.run()
    check("stopped at the breakpoint", stop is not None and stop["code"] == 0, str(stop))

    r = Reader(front.call(16, NO_MODES + subcommand("LIST PASSNO") + slot(1)))
    status, code, err = head(r)
    check("LIST answers 0", (status, code) == (0, 0), "%d %d %s" % (status, code, err))
    if (status, code) != (0, 0):
        return None
    program_name = optional(r, read_name_record)
    generation = r.slot()
    dnm = optional(r, read_dnm)
    onm = optional(r, read_onm)
    dat = optional(r, read_dat)
    data = r.block(word(dat, 4)) if r.present() and dat is not None else None
    check("LIST reply decodes to its end", r.done())
    check("the item's program", program_name is not None and program_name[0] == "PASSES", str(program_name))
    check("its names: PASSNO without object levels", dnm is not None and dnm["levels"] == 0 and
          dnm["entries"][0] == ["", "PASSNO", "", "", "", ""], str(dnm))
    check("no class names", onm is None, str(onm))
    check("a numeric DAT of 4 bytes", dat is not None and len(dat) == 40 and word(dat, 4) == 4,
          dat.hex() if dat else "")
    # The thread stopped in pass_a after logging the pass it makes.
    with open(log_file) as log:
        logged = int(log.read().split("\n")[-2].split(" ")[2])
    value = struct.unpack("<i", data)[0] if data is not None and len(data) == 4 else None
    check("the data area holds the pass being made", value == logged, "%s %d" % (value, logged))

    for condition, expected in (("PASSNO = %d" % logged, 1), ("PASSNO > %d" % logged, 0),
                                ("PASSNO = %d OR PASSNO > 100" % (logged + 1), 0)):
        r = Reader(front.call(18, NO_MODES + subcommand_of("IF", condition)))
        status, code, err = head(r)
        result = r.slot(2) if (status, code) == (0, 0) else None
        check("IF %s gives %d" % (condition, expected), result == expected and r.done(),
              "%d %d %s %s" % (status, code, err, result))
    return value


def traced_values(dte):
    """A DTE's entries as (ID, state, thread, program, data length, value)."""
    return [(e["id"], e["state"], e["thread"], e["program"][0], e["dat"] and word(e["dat"], 4),
             struct.unpack("<i", e["data"])[0] if e["data"] is not None and len(e["data"]) == 4 else None)
            for e in dte or []]


def checking(front, program, parameters, folder):
    start_to_first_thread(front, program, parameters, folder)
    r = Reader(front.call(24, NO_MODES + subcommand_of("DCHK", "PASSNO > 1", ["IN(PASSES)"])))
    status, code, err = head(r)
    check("DCHK answers 0", (status, code) == (0, 0), "%d %d %s" % (status, code, err))
    ident, thread, state = r.slot(2), r.slot(), r.slot(2)
    others = optional(r, read_dcs)
    check("DCHK reply decodes to its end", r.done())
    check("the check is the thread's and fails as set", ident == 1 and thread != 0 and state == 1 and
          not others, "%d %x %d %s" % (ident, thread, state, others))
    # A data trace on the same item: its ID, thread, the item's image and state.
    r = Reader(front.call(13, NO_MODES + subcommand_of("DTR", "PASSNO", ["IN(PASSES)"]) + slot(1)))
    status, code, err = head(r)
    check("DTR answers 0", (status, code) == (0, 0), "%d %d %s" % (status, code, err))
    if (status, code) == (0, 0):
        trace, traced, program = r.slot(2), r.slot(), optional(r, read_name_record)
        r.slot()
        dnm, onm, dat = optional(r, read_dnm), optional(r, read_onm), optional(r, read_dat)
        data = r.block(word(dat, 4)) if r.present() and dat is not None else None
        trace_state, others = r.slot(2), optional(r, read_dts)
        check("DTR decodes to its end", r.done())
        check("DTR gives the item's image for the thread", trace == 1 and traced == thread and
              program is not None and program[0] == "PASSES" and dat is not None and data is not None and
              len(data) == 4 and not others, "%s %x %s %s %s %s" % (trace, traced, program, dat, data, others))
    # A breakpoint for a program not loaded waits for it.
    r = Reader(front.call(2, NO_MODES + subcommand("BRK 10 IN(LATER)")))
    check("a breakpoint for a program not loaded is kept", head(r)[:2] == (0, 0))
    # STAT lists the check and the waiting breakpoint among the settings.
    r = Reader(front.call(21, NO_MODES + subcommand("STAT")))
    status, code, err = head(r)
    check("STAT answers 0", (status, code) == (0, 0), "%d %d %s" % (status, code, err))
    if (status, code) == (0, 0):
        points = [optional(r, read_btu), optional(r, read_dsc), optional(r, read_btu), optional(r, read_dsc)]
        flow = optional(r, lambda reader: word(reader.block(2), 0, 2))
        traces, checks = optional(r, read_dts), optional(r, read_dcs)
        scope, selected = optional(r, read_name_record), r.slot()
        check("STAT decodes to its end", r.done())
        waiting = points[1]
        check("STAT names the check, the trace and the waiting breakpoint", points[0] is None and points[2:] == [None] * 2
              and waiting is not None and len(waiting) == 1 and waiting[0]["program"][0] == "LATER" and
              waiting[0]["pairs"][0][0][0][0] == 10 and traces is not None and
              [(t[0], t[3]) for t in traces] == [(1, thread)] and checks is not None and
              (1, 1, thread) in checks and selected == thread,
              "%s %s %s %s %x" % (points, flow, checks, scope, selected))
    # The check holds from pass 2 on: the stops that report it carry a DCE
    # naming it for its thread with state 0.
    # The trace stops the run whenever PASSNO changes: EVT word 10 carries
    # its DTE with the item's new image.
    fired, traced = [], []
    for _ in range(40):
        stop = front.run()
        if stop is None or stop["code"] != 0 or stop["evt"]["type"] == 3:
            break
        if 10 in stop["evt"]:
            traced.append(traced_values(stop["evt"][10]))
        if 11 in stop["evt"]:
            fired.append(stop["evt"][11])
            if len(fired) == 2:
                break
    check("the change is reported with the check's DCE", fired and fired[0] == [(1, 0, thread)], str(fired))
    # A change (state 0) carries the pass then made; the next report of an
    # unchanged value (state 1) the same value.
    entries = [t[0] for t in traced if len(t) == 1]
    changed = [e[5] for e in entries if e[1] == 0]
    check("each trace stop's DTE names the trace with the pass then made",
          len(entries) == len(traced) and len(changed) >= 2 and
          all(e[:5] == (1, e[1], thread, "PASSES", 4) and e[1] in (0, 1) for e in entries) and
          changed == list(range(changed[0], changed[0] + len(changed))) and
          all(b[5] == a[5] for a, b in zip(entries, entries[1:]) if b[1] == 1), str(traced))
    # At the statement stop SET makes the check fail again at once, and
    # changes the traced item: its reply's DTE and DCE say so.
    r = Reader(front.call(17, NO_MODES + subcommand_of("SET", "PASSNO = 0", ["IN(PASSES)"])))
    status, code, err = head(r)
    dte, dce = (optional(r, read_dte), optional(r, read_dcs)) if (status, code) == (0, 0) else (None, None)
    check("SET answers with the trace and the check it changed", (status, code) == (0, 0) and
          traced_values(dte) == [(1, 0, thread, "PASSES", 4, 0)] and dce == [(1, 1, thread)] and r.done(),
          "%d %d %s %s %s" % (status, code, err, dte, dce))
    # NOEFFECT on the thread, then EFFECT again: each reply carries the
    # thread's entry, the trace's and the check's states on it.
    for action in ("NOEFFECT", "EFFECT"):
        r = Reader(front.call(29, NO_MODES + subcommand_of("ALTT", str(thread), [action])))
        status, code, err = head(r)
        answer = ((optional(r, read_thread_list), optional(r, read_dte), optional(r, read_dcs))
                  if (status, code) == (0, 0) else None)
        check("ALTT %s carries the thread, its trace and its check" % action, answer is not None and r.done() and
              [t["thread"] for t in answer[0]] == [thread] and
              [(e["id"], e["thread"]) for e in answer[1] or []] == [(1, thread)] and
              [(c[0], c[2]) for c in answer[2] or []] == [(1, thread)],
              "%d %d %s %s" % (status, code, err, answer))
    r = Reader(front.call(25, NO_MODES + subcommand("DDCK 1")))
    check("DDCK answers 0", head(r)[:2] == (0, 0) and r.done())
    r = Reader(front.call(25, NO_MODES + subcommand("DDCK 1")))
    status, code, err = head(r)
    check("a deleted check is refused with ERR", (status, code) == (0, 1) and err, "%d %d %s" % (status, code, err))
    check("end of the session", front.quit() == (0, 0))


def name_record(first, kind=0x1000):
    """A program name record without its second text."""
    return slot(1) + block(struct.pack("<III", 1, 0, kind)) + string(first)


def refused_with(r, number):
    """A reply refused with return code 1 and one message `number`."""
    status, code, err = head(r)
    return (status, code) == (0, 1) and err is not None and len(err) == 1 and err[0][0] == number and r.done()


def queries(front, program, parameters, folder):
    start_to_first_thread(front, program, parameters, folder)
    r = Reader(front.call(2, NO_MODES + subcommand("BRK 10 IN(PASSES)")))
    breakpoint = r.slot(2) if head(r)[:2] == (0, 0) else None
    check("breakpoint set", breakpoint is not None)
    r = Reader(front.call(4, NO_MODES + subcommand("CNT 20 IN(PASSES)")))
    check("count point set", head(r)[:2] == (0, 0))
    stop = front.run()
    check("stopped at the breakpoint", stop is not None and stop["code"] == 0 and stop["evt"]["type"] == 1, str(stop))
    r = Reader(front.call(30, NO_MODES))
    head(r)
    module = optional(r, read_list16)[0]

    # The points of every unit of the module: bit 15 breakpoints, bit 14
    # count points; a list not asked for is absent.
    for kind, counts in ((0xC000, True), (0x8000, False)):
        r = Reader(front.call(44, NO_MODES + slot(module) + slot(0) + slot(0) + slot(kind)))
        status, code, err = head(r)
        points = (optional(r, read_btu), optional(r, read_btu)) if (status, code) == (0, 0) else None
        check("GPNT %X lists the breakpoint%s" % (kind, " and the count point" if counts else " alone"),
              points is not None and r.done() and
              [(p["program"], p["number"], p["value"]) for p in points[0] or []] == [("PASSES", 10, breakpoint)] and
              ([(p["program"], p["number"]) for p in points[1] or []] == [("PASSES", 20)] if counts
               else points[1] is None), "%d %d %s %s" % (status, code, err, points))

    # PASSNO's records: the DNM and DAT that LIST gives, no ONM.
    r = Reader(front.call(16, NO_MODES + subcommand("LIST PASSNO") + slot(1)))
    listed = None
    if head(r)[:2] == (0, 0):
        optional(r, read_name_record)
        r.slot()
        listed = (optional(r, read_dnm), optional(r, read_onm), optional(r, read_dat))
    item = text("PASSNO") + slot(1) + name_record("PASSES") + slot(0) + slot(0)
    r = Reader(front.call(39, NO_MODES + item))
    status, code, err = head(r)
    described = (optional(r, read_dnm), optional(r, read_onm), optional(r, read_dat)) if (status, code) == (0, 0) \
        else None
    check("GDAT gives PASSNO's records as LIST does", described is not None and r.done() and listed is not None and
          described == listed and described[0]["entries"][0] == ["", "PASSNO", "", "", "", ""] and
          described[1] is None, "%d %d %s %s %s" % (status, code, err, described, listed))
    r = Reader(front.call(39, NO_MODES + text("NOSUCH") + slot(1) + name_record("PASSES") + slot(0) + slot(0)))
    status, code, err = head(r)
    check("GDAT of an unknown name is refused with its message", (status, code) == (0, 1) and r.done() and
          err is not None and [(n, "NOSUCH" in inserts) for n, inserts in err] == [(33, True)],
          "%d %d %s" % (status, code, err))
    # The class of an object reference: PASSNO is none; no name at all.
    check("GRCL of an item that is no object reference",
          refused_with(Reader(front.call(34, NO_MODES + text("PASSNO") + name_record("PASSES") + slot(0) + slot(0))),
                       53262))
    check("GRCL without a data name reaches the engine with null",
          refused_with(Reader(front.call(34, NO_MODES + slot(0) + name_record("PASSES") + slot(0) + slot(0))), 53264))

    # A data check and a data trace: the check's state, both operands.
    r = Reader(front.call(24, NO_MODES + subcommand_of("DCHK", "PASSNO > 1", ["IN(PASSES)"])))
    checked = (r.slot(2), r.slot()) if head(r)[:2] == (0, 0) else (None, None)
    r = Reader(front.call(13, NO_MODES + subcommand_of("DTR", "PASSNO", ["IN(PASSES)"]) + slot(1)))
    trace = r.slot(2) if head(r)[:2] == (0, 0) else None
    check("check and trace set", None not in checked and trace is not None, "%s %s" % (checked, trace))
    ident, thread = checked
    for asked in (thread, 0):
        r = Reader(front.call(55, NO_MODES + slot(ident) + slot(asked)))
        status, code, err = head(r)
        dce = optional(r, read_dcs) if (status, code) == (0, 0) else None
        check("GDCE on thread %s: the check fails as set" % ("0" if asked == 0 else "of the check"),
              dce == [(ident, 1, thread)] and r.done(), "%d %d %s %s" % (status, code, err, dce))
    check("GDCE of an ID no check holds", refused_with(Reader(front.call(55, NO_MODES + slot(99) + slot(0))), 53256))
    for kind, ident_of, operand in ((2, ident, "PASSNO > 1"), (1, trace, "PASSNO")):
        r = Reader(front.call(51, NO_MODES + slot(kind) + slot(ident_of)))
        status, code, err = head(r)
        answer = None
        if (status, code) == (0, 0):
            answer = (optional(r, Reader.string), optional(r, read_name_record), r.slot(), r.slot())
        check("GDOP %d gives the operand, its program, level and thread" % kind,
              answer == (operand, ["PASSES", None, 0x1000], 0, thread) and r.done(),
              "%d %d %s %s" % (status, code, err, answer))
    check("GDOP of another kind", refused_with(Reader(front.call(51, NO_MODES + slot(3) + slot(ident))), 53261))
    # The program again from its start: the trace and the check come back
    # for their thread, not examined yet (state 2), the trace without image.
    r = Reader(front.call(10, NO_MODES + subcommand("RRUN")))
    status, code, err = head(r)
    rerun = None
    if (status, code) == (0, 0):
        rerun = {"cid": optional(r, read_list16), "errors": [optional(r, read_ler) for _ in range(4)],
                 "umt": optional(r, read_umt), "lid": optional(r, read_list16), "dte": optional(r, read_dte),
                 "dce": optional(r, read_dcs), "pid": r.slot(), "tlt": optional(r, read_tlt)}
    check("the rerun carries the trace's DTE and the check's DCE", rerun is not None and r.done() and
          [(e["id"], e["state"], e["thread"], e["program"][0], e["dnm"], e["dat"], e["data"])
           for e in rerun["dte"] or []] == [(trace, 2, thread, "PASSES", None, None, None)] and
          rerun["dce"] == [(ident, 2, thread)], "%d %d %s %s" % (status, code, err, rerun))
    check("end of the session", front.quit() == (0, 0))


def attach(front, pid, program):
    front.exchange_environment()
    r = Reader(front.call(0, attach_body(int(pid), program)))
    status, code = r.slot(2), r.slot(2)
    check("attach answers 0", (status, code) == (0, 0), "%d %d" % (status, code))
    ccd, lid, tlt = optional(r, read_list16), optional(r, read_list16), optional(r, read_tlt)
    check("attach reply decodes to its end", r.done())
    check("the attach lists the process's threads", tlt is not None and len(tlt) == 4, str(tlt))
    r = Reader(front.call(27, NO_MODES + subcommand("THL *")))
    check("thread list head", head(r)[:2] == (0, 0))
    threads = optional(r, read_thread_list)
    check("four threads listed", threads is not None and len(threads) == 4, str(threads))
    check("end of the session", front.quit() == (0, 0))
    check("no call-back was sent", (front.polls, front.notices, front.locations) == ([], [], []),
          str((front.polls, front.notices, front.locations)))


def main(front_end=FrontEnd):
    port, scenario = int(sys.argv[1]), sys.argv[2]
    front = front_end(port)
    try:
        {"session": session, "polls": polls, "close": close, "close-at-notice": close_at_notice,
         "attach": attach, "listing": listing, "checking": checking, "queries": queries}[scenario](front, *sys.argv[3:])
    except (EOFError, ConnectionError, ValueError, struct.error) as failure:
        check("the conversation ran to its end", False, repr(failure))
    print("done", flush=True)
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
