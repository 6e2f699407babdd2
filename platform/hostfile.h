// What the run-time library's files (rtl.cpp) and the crash-safe save
// (safesave.cpp) share of the host: its names for files, its errors as
// EInOutError. Defined in rtl.cpp.
#pragma once
#include <string>
#include <string_view>

// Windows-1251 names go to the file system as UTF-8.
std::string HostName(std::string_view name);
// Raises the EInOutError of errno's cause.
[[noreturn]] void RaiseErrno();
bool IsDirectory(const std::string& host);
