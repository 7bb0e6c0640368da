// The C library's rules for numbers and letters in a process whose locale a
// library it loads has changed.
#pragma once

namespace platform::os {

// Some libraries take the user's locale from the environment when they
// start (setlocale(LC_ALL, "")): the desktop toolkit, so that its own
// dialogs speak the user's language, and the Java VM. The run-time's code
// writes and reads numbers and tells letters apart by the C library's
// rules, as every program starts with them. Called right after such a
// start, this gives numbers and character classes those rules back (in
// UTF-8 when the user's character set is UTF-8) and leaves the user's
// language to the messages. Without it a German session wrote 0.5 as
// "0,5" and read "1.5" as 1, and a Turkish one made "file" upper case
// "FiLE".
void keep_the_runtimes_text_rules();

}  // namespace platform::os
