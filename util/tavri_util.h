// Native utilities shared across the client: the user's data folder, the
// device id, thread ids, memory figures, a native alert and string splitting.
//
// Threading: every function may be called from any thread, except
// MessageBoxTavri, which must run on the main (UI) thread; off it the alert is
// not shown and the call returns false.
#ifndef UTIL_TAVRI_UTIL_H_
#define UTIL_TAVRI_UTIL_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "include/cef_string.h"

namespace tavri_util {

// The user's data folder without a trailing "/": $XDG_DATA_HOME when it is an
// absolute path, else $HOME/.local/share, else the account's home from the
// password database + "/.local/share". Read afresh at every call; empty only
// when no home can be found at all.
std::string GetAppSupportDir();

// The machine id (first line of /etc/machine-id, else of
// /var/lib/dbus/machine-id), trimmed; empty when neither can be read.
std::string GetDeviceID();

// System-wide id of the calling thread (gettid).
uint64_t GetCurrentTid();

// Free physical memory in MB (2^20 bytes) from /proc/meminfo; 0 when it
// cannot be read or parsed.
unsigned int GetFreeMemoryMB();

// The same figure from the text of a meminfo file.
unsigned int GetFreeMemoryMBFromMeminfo(std::string_view meminfo);

// Blocking note-level alert with |title| as header, |message| below it, the
// default button "退出" and the alternate button "取消". True only when the
// alert was shown and the user chose "取消"; false otherwise, also when no
// alert could be shown. |parent| is not used: the alert is not attached to a
// window.
bool MessageBoxTavri(void* parent,
                     const CefString& title,
                     const CefString& message);

// With |split_all|, the pieces between occurrences of |delimiter|, left to
// right: a leading delimiter gives an empty first piece, consecutive ones
// give empty pieces, a trailing one gives no trailing empty piece, and empty
// text gives no piece. Without |split_all|, the text before the first
// occurrence and the text after it. Text without the delimiter (and any text,
// for an empty delimiter) yields the whole text as its only piece.
std::vector<std::string> SplitString(const std::string& text,
                                     const std::string& delimiter,
                                     bool split_all);

}  // namespace tavri_util

#endif  // UTIL_TAVRI_UTIL_H_
