// Entries of libjavabridge.so that compiled COBOL programs and the bridge's
// own classes call: joining or creating the Java VM, attaching threads,
// exception codes and the locale entries. Java references cross these
// entries as native 8-byte JNI references.
#pragma once

#include <jni.h>

#include <cstdint>

#define COBJNI_EXPORT extern "C" __attribute__((visibility("default")))

// 0 joined or created; -1 the VM library could not be bound, the VM list not
// read, or joining failed; 1 the VM refused the default arguments; 2 the VM
// could not be created (also when one runs already and this is a second call).
COBJNI_EXPORT int32_t COBJNI_CREATE_JAVAVM();
// 0 attached (the VM is joined, or created on the bridge's home thread, first); -1 any failure.
COBJNI_EXPORT int32_t COBJNI_ATTACH_CURRENT_THREAD();
// The VM's answer to DetachCurrentThread; JNI_ERR when no VM is bound.
COBJNI_EXPORT int32_t COBJNI_DETACH_CURRENT_THREAD();
// Does nothing and gives 0: the VM lives as long as the process. Also
// exported under the names of the EUC string entries, which do the same.
COBJNI_EXPORT int32_t COBJNI_DESTROY_JAVAVM();
// 2 when the user's language is Japanese, else 1.
COBJNI_EXPORT int32_t COBCOM_LOCALE();
// Keeps the run unit's code set for text conversions (2 Shift-JIS, 4
// Unicode, other values none) and gives it back.
COBJNI_EXPORT int32_t COBJNI_SET_RUNTIME_LOCALE(int32_t code_set);

// The exception the calling thread's last failed call left (kept after the
// bridge cleared it in the VM), else the one pending in the VM, else null.
COBJNI_EXPORT jthrowable COBJNI_EXCEPTION_OCCURED();
// Forgets the kept exception and clears the one pending in the VM.
COBJNI_EXPORT void COBJNI_EXCEPTION_CLEAR();

// Java strings and the program's text. A string argument is the item
// holding the string's reference; texts returned are the caller's, ending
// in two zero bytes, given back with COBJNI_RELEASE_STRING_CHARS.
COBJNI_EXPORT int32_t COBJNI_GET_STRING_SJIS_LENGTH(jstring* string);
COBJNI_EXPORT char* COBJNI_GET_STRING_SJIS_CHARS(jstring* string);
COBJNI_EXPORT void COBJNI_RELEASE_STRING_CHARS(jstring* string, char** text);
COBJNI_EXPORT void COBJNI_RELEASE_STRING_SJIS_CHARS(jstring* string, char** text);
// 0 and the new string in `result`; the exception's code when the VM made
// none; -1 for a negative length, missing data or no memory for a copy.
COBJNI_EXPORT int32_t COBJNI_NEW_STRING_SJIS(const char* data, const int32_t* length, jstring* result);
COBJNI_EXPORT int32_t COBJNI_NEW_STRING_STRTERM_SJIS_X(const char* data, const int32_t* length, jstring* result);
COBJNI_EXPORT int32_t COBJNI_NEW_STRING_STRTERM_SJIS_N(const char* data, const int32_t* length, jstring* result);
COBJNI_EXPORT int32_t COBJNI_NEW_STRING_UNICODE_X(const char* data, const int32_t* length, jstring* result);
COBJNI_EXPORT int32_t COBJNI_NEW_STRING_UNICODE_N(const char* data, const int32_t* length, jstring* result);
COBJNI_EXPORT int32_t COBJNI_NEW_STRING_STRTERM_UNICODE_X(const char* data, const int32_t* length, jstring* result);
COBJNI_EXPORT int32_t COBJNI_NEW_STRING_STRTERM_UNICODE_N(const char* data, const int32_t* length, jstring* result);
COBJNI_EXPORT int32_t COBJNI_GET_STRING_UNICODE_LENGTH_X(jstring* string);
COBJNI_EXPORT int32_t COBJNI_GET_STRING_UNICODE_LENGTH_N(jstring* string);
COBJNI_EXPORT char* COBJNI_GET_STRING_UNICODE_CHARS_X(jstring* string);
COBJNI_EXPORT char* COBJNI_GET_STRING_UNICODE_CHARS_N(jstring* string);
