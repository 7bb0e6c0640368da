// Texts of the runtime's numbered messages in one language: the fragments
// of COBRT_MESSAGE_TEXTS (the language's all.inc) make the message table and
// the "MSGID_nnnn" words that lead to it.
#include "outside/language/message_library.h"

COBPLAT_DATA_TABLE = {
#define MESSAGE COBRT_MESSAGE_IDENTIFIER
#include COBRT_MESSAGE_TEXTS
#undef MESSAGE
    {nullptr, 0},
};

COBPLAT_MESSAGE_TABLE = {
#define MESSAGE COBRT_MESSAGE_TEXT
#include COBRT_MESSAGE_TEXTS
#undef MESSAGE
    {0, nullptr},
};
