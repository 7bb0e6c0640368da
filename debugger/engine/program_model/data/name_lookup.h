// Data names resolved to data description records through a program's
// name index: 101 hash buckets (numbered from 1) of 8 bytes, byte 0 bit 6
// marking an empty bucket, bytes 4-7 the first record of its chain; a chain
// continues through each record's bytes 28-31 and ends at the record whose
// byte 16 has bit 6 set.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/debug_info/reader/debug_units.h"

namespace debugengine {

inline constexpr uint16_t kNameBuckets = 101;

// The name's bytes, zero-padded to a multiple of 4, XORed into 4 bytes read
// as a big-endian number, modulo 101: 0-100 (the bucket is hash + 1).
uint16_t rec_name_hash(const name_record* name);

// The next record named `name` visible from `program` (in place) and its
// program: without `previous` the search starts in `program` at the name's
// bucket (*bucket set); with it, after the previous hit in *found_program.
// Enclosing programs' records count only when visible from nested
// programs; the unit's root ends the search. 0, 8 none (also for a program
// without data descriptions or name index), 100.
uint16_t rec_find_data_name(prg_node* program, const name_record* name, const uint8_t* previous, uint16_t* bucket,
                            const uint8_t** record, prg_node** found_program);

}  // namespace debugengine
