#pragma once
// Reads the user file record by record, a block at a time, so that a board of any number of
// callers costs the same memory.
#include <functional>
#include <string_view>

#include "callers/user_record.h"
#include "platform/host.h"

enum class user_file_reading { read, not_opened, read_failed };

// Hands each whole record of the file at `path` to `take`, in the file's order; a short last
// record is not read. `not_opened` when the file cannot be opened, `read_failed` when a read
// fails before its end (the records before it have been taken by then).
user_file_reading read_user_file(host_files& files, std::string_view path,
                                 const std::function<void(const user_record&)>& take);
