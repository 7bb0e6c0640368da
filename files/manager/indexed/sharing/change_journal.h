// The change journal: what a killed process leaves half written is undone
// by the next process to take the file.
//
// Between two moments when the file is whole on disk (a change of a shared
// file ended, a checkpoint of a file held by one process, an OPEN counted,
// a CLOSE flushed), every block the pool writes over bytes the file already
// had is first copied, as it is on disk, into a side file beside it
// ("<name>-journal"). Blocks written beyond the size the file had are not
// copied: cutting the file back removes them. When the file is whole again
// the side file is deleted, or, for a file held by this process alone, its
// head is made void (below). A side file found by the next
// OPEN, or under the header lock of a shared file (a live writer holds that
// lock for the whole change), belongs to a process that died between those
// moments: its copies go back into the file and the
// file is cut to its old size, which gives back the file exactly as it was
// whole. The side file never holds the only copy of anything acknowledged:
// it holds old bytes only.
//
// Side file: a 48-byte head ("VXKJ", version 2, block length, the data
// file's size, device and inode, the number of the interval, the CRC-32C of
// the 44 bytes before), then one entry per block: its number, the length of
// its bytes, a CRC-32C of the interval's number, the entry's number and
// length and its bytes, then the bytes. All numbers little-endian. An entry
// cut short by the kill, or one that does not check (left by an earlier
// interval of a side file written over), or a head that does not check,
// ends what is taken: the write it preceded never happened. Version 1 (a
// 40-byte head without the interval, FNV-1a checksums) is read as well.
//
// A file that only this process may change keeps its side file from one
// checkpoint to the next: each checkpoint makes its head void, and the next
// interval writes its head and entries over the pages already there. The
// side file goes when the file is whole at CLOSE.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "files/manager/filekeeper.h"
#include "platform/os/files/file.h"

namespace filekeeper {
struct FmFile;
}

namespace filekeeper::indexed {

struct ChangeJournal {
  platform::os::FileHandle handle = platform::os::kInvalidFile;
  bool started = false;        // `base_size` holds the size of the file when it was last whole
  bool unprotected = false;    // the side file could not be made: writes go on without it
  uint64_t base_size = 0;
  uint64_t end = 0;            // bytes of the side file written in this interval; 0: none, not even its head
  uint64_t interval = 0;       // the number of the side file's current interval
  uint32_t basis = 0;          // where the checksums of the interval's entries start
  std::vector<uint64_t> saved; // one bit per block copied
  // Of a file held by this process alone: one bit per block the file had
  // when it was last whole that the pool was given back changed since, how
  // many they are, and the room reserved for the side file from its start
  // (journal_reserve_room).
  std::vector<uint64_t> changed;
  uint64_t changed_count = 0;
  uint64_t room = 0;
  ChangeJournal() = default;
  ChangeJournal(const ChangeJournal&) = delete;
  ChangeJournal& operator=(const ChangeJournal&) = delete;
  ~ChangeJournal();
};

// The pool's write guard: copies the blocks a write replaces into the
// journal of an indexed file.
FmResultCode journal_before_write(FmFile& file, uint64_t offset, uint32_t length);
// The pool's flush guard: before a flush writes the changed `blocks` of an
// indexed file, their old bytes go into the journal in one write (each
// write's guard then finds them saved). A failure leaves them to the
// guard of each write.
FmResultCode journal_before_flush(FmFile& file, std::span<const uint32_t> blocks);
// After journal_before_write let a write go ahead: whether the next user of
// the file undoes it if the process ends part-way through it (the journal
// holds what it replaces, or it lies beyond the size the file is cut to).
bool journal_undoes_writes(const FmFile& file);
// Before a change of the current file, when this process alone holds it:
// room on the device for the side file to take the old bytes of every
// block changed since the file was last whole and of `blocks` more (the
// most the change may write over), reserved ahead of need. The side file
// is written only when the pool writes those blocks (at a checkpoint or
// CLOSE, or when it makes room), long after the WRITEs that changed them
// were answered; without the room the CLOSE of a full device could not
// copy them and would have to put the file back as it was. No room answers
// as a write that finds the device full, before anything changed.
FmResultCode journal_reserve_room(uint32_t blocks);
// The current file is whole on disk: its journal goes. With
// `keep_side_file` (a file only this process may change) the side file
// stays, its head made void, and the next interval's journal writes over
// it: the side file goes at CLOSE.
void journal_commit(bool keep_side_file = false);
// A journal another process left behind, applied to the current file and
// deleted; `repaired` tells whether anything was there. Nothing is done
// while this process has a journal of the file open itself.
FmResultCode recover_from_journal(bool& repaired);
// Whether a journal another process wrote lies beside the current file.
bool journal_present();
// A journal beside a file that is made anew is of no use: it is deleted.
void discard_journal();
// The side file's name: the data file's full name and "-journal"; empty
// for a file without a name.
std::string journal_name(const FmFile& file);

}  // namespace filekeeper::indexed
