#pragma once
// The real host of the system this build is for, and the arguments of the process as text for
// the program.
#include <string>
#include <vector>

#if defined(_WIN32)
#include "platform/windows_host.h"
using native_host = windows_host;
using native_files = windows_files;
using native_clock = windows_clock;
#else
#include "platform/posix_host.h"
using native_host = posix_host;
using native_files = posix_files;
using native_clock = posix_clock;
#endif

// The command-line arguments after the program's name.
std::vector<std::string> program_arguments(int argc, char** argv);
