// The data a template's keywords are replaced with: conversion data (one
// value per name, WBSUB_CNV_TABLE) and repeat data (values per name,
// WBSUB_REPEAT_TABLE), with the entries that register, delete and clear
// them. Names and values are stored in the code of the body the template
// engine writes, so its keywords match them.
#pragma once

#include <cstdint>

#include "web/websub.h"

namespace websub {

enum class Store { kConversion, kRepeat };
enum class Kinds { kXX, kNX, kXN, kNN };

// WBSUB_SET_CNV_* and WBSUB_SET_REPEAT_* under the entry name `name`.
int32_t set_data_entry(WBSUB_WORK_AREA* work, const char* name, Store store, Kinds kinds);
// WBSUB_DEL_CNV_X/N and WBSUB_DEL_REPEAT_X/N (`national` for N).
int32_t delete_data_entry(WBSUB_WORK_AREA* work, const char* name, Store store, bool national);
// WBSUB_CNV_INIT, WBSUB_INIT_CNV, WBSUB_INIT_REPEAT.
int32_t clear_data_entry(WBSUB_WORK_AREA* work, const char* name, Store store);
// The older WBSUB_CNV_SET and WBSUB_CNV_DEL.
int32_t older_set_entry(WBSUB_WORK_AREA* work);
int32_t older_delete_entry(WBSUB_WORK_AREA* work);

}  // namespace websub
