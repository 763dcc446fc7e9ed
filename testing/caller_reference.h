#pragma once
// The callers' lists the literal way, for the tests and the fuzz target to compare caller_tally
// with: every record of the file decoded, the callers a list may show kept, all of them sorted,
// the first rows taken.
#include <string_view>
#include <vector>

#include "callers/caller_tally.h"
#include "common/caller_selection.h"

// The rows of the list of `kind` from the whole records of `user_file`.
std::vector<caller_row> reference_caller_rows(std::string_view user_file, const caller_selection& selection,
                                              caller_kind kind, int max_rows);
