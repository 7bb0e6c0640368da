// The field makers of the layout tables, by a native record's type and
// member: a value of the same width on both sides, a value of another wire
// width, the pointer fields, an embedded record and the entries' place.
#pragma once

#include <cstddef>

#include "debugger/relay/wire/record_layouts.h"

#define SAME(T, f) value_at(offsetof(T, f), sizeof(T::f), sizeof(T::f))
#define WIRE(T, f, w) value_at(offsetof(T, f), sizeof(T::f), w)
#define TEXT(T, f) pointer_at(field_kind::text, offsetof(T, f))
#define RECORD(T, f, layout) pointer_at(field_kind::record, offsetof(T, f), &layout())
#define NEXT(T, f) pointer_at(field_kind::next, offsetof(T, f))
#define EMBED(T, f, layout) embedded_at(offsetof(T, f), layout())
#define ENTRIES(T, f) offsetof(T, f), sizeof(T::f[0])
