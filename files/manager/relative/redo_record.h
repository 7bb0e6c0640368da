// The redo record of a relative file: a change a kill could tear, kept
// whole beside the file until it is whole in place.
//
// A write call that spans a page boundary can be cut there by a kill (the
// system looks for a fatal signal before it copies each page). A change of
// a file held by this process (REWRITE, DELETE, WRITE into a slot within
// the file: one slot's bytes) whose bytes span a page boundary is therefore
// first written whole, with its offset and a checksum, into a side file
// beside the data file ("<name>-redo"), and only then in place; when the
// in-place writes have ended, the record's head is made void (zeros). The
// first OPEN of the file in a process finds a record a dead process left:
// one that checks is written in place again, so the slot holds the change
// whole; one that does not was cut short itself, before the in-place write
// began, and the slot is as it was. Either way the side file then goes.
// The data file's own bytes and format do not change.
//
// Record: a 48-byte head ("VXKR", version 1, the data file's device and
// inode, the offset of the bytes, their length, the record's number in its
// session, a CRC-32C of the head's first 44 bytes and of the bytes), then
// the bytes. Numbers little-endian.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "files/manager/relative/relative_state.h"

namespace filekeeper::relative {

// Whether a write of the bytes [from, to) of a file spans a page boundary.
bool spans_pages(uint64_t from, uint64_t to);
// The record of `bytes`, which go to `offset` of the current file, put in
// its side file (made at the first record of the session); false when
// there is none to put it in (a file without a name, a folder that refuses
// the side file, a failed write): the change then goes without one.
bool put_redo_record(uint64_t offset, std::span<const uint8_t> bytes);
// The change is whole in place: its record's head is made void (the side
// file goes when that fails).
void void_redo_record();
// The first OPEN of the current file in a process: a record a dead process
// left is written in place again when it checks, and its side file goes.
// A write that fails is answered and the side file stays, for a later
// OPEN. A record beside a file this process cannot write stays too.
FmResultCode replay_redo_record();
// The current file's last open ends, or the file is made anew: the side
// file this process made is closed and deleted (`any`: a side file found
// beside the file as well).
void drop_redo_record(bool any = false);
std::string redo_record_name(const FmFile& file);

}  // namespace filekeeper::relative
