// The runtime option service (QTR1AENV, QTR1AENW) and the profile strings
// (QTR1GPPS, QTR1GPPW): functions, modes, table numbers and flag bits.
#pragma once

// Functions of the runtime option service (QTR1AENV; QTR1AENW answers 12,
// 24 and 76).
#define OPTION_SET_ENVIRONMENT 12
#define OPTION_GET 24
#define OPTION_END 28
#define OPTION_COMMAND_LINE_RECORDS 36
#define OPTION_LOAD 40
#define OPTION_DELETE 44
#define OPTION_WRITE_SECTION 48
#define OPTION_LOOKUP 60
#define OPTION_SET 70
#define OPTION_NAME_INITIALIZATION_FILE 74
#define OPTION_ADD_CLASS 76
#define OPTION_NOTHING 80
#define OPTION_SET_RUN_UNIT 84
#define OPTION_RELEASE_RUN_UNIT 94

// Get modes (function 24) and table numbers (functions 44, 60, 70).
#define OPTION_MODE_RUN_UNIT_THEN_ENVIRONMENT 0
#define OPTION_MODE_ENVIRONMENT 10
#define OPTION_MODE_RUN_UNIT_LENGTH 92
#define OPTION_TABLE_SECTION 0
#define OPTION_TABLE_ENTRIES 1
#define OPTION_TABLE_GLOBAL 2
#define OPTION_TABLE_CLASSES 3
#define OPTION_TABLE_METHODS 4
#define OPTION_TABLE_RUN_UNIT 5

// Extra argument bits.
#define OPTION_EXTRA_FOLD_KEY 0x01      // compare (and store) the key with a-z as A-Z
#define OPTION_EXTRA_KEEP_QUOTES 0x80   // keep enclosing double quotes of an environment value

// Profile-string flags.
#define PROFILE_KEY_ANY_CASE 0x01
#define PROFILE_SECTION_ANY_CASE 0x02
#define PROFILE_FILE_WIDE 0x04
