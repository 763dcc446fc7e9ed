#pragma once
// What tells the callers' lists apart: each one's name on the command line, its files, its title
// and the headings of its counts.
#include <optional>
#include <string>
#include <string_view>

#include "common/caller_selection.h"

// The notice every callers' list shows in the fixed notice's place.
inline constexpr std::string_view caller_notice = "Counted over the callers in the user list";

// The kind CALLERS= names: DL, DLK, UL, ULK, CALLS or MSGS, letters in any case; nothing for any
// other text.
std::optional<caller_kind> caller_kind_named(std::string_view name);
// "HITDL", "HITDLK", "HITUL", "HITULK", "HITCALLS", "HITMSGS": the list's files before their
// extension.
std::string_view caller_list_stem(caller_kind kind);
// "%d Callers Who Downloaded Most Files on %s" and the like, with MAX= and the board's name.
std::string caller_list_title(caller_kind kind, int max_rows, std::string_view board_name);
// The headings of the list's count and of its companion: "Files" and "KB", "Calls" and "Messages".
std::string_view caller_count_heading(caller_kind kind);
std::string_view caller_companion_heading(caller_kind kind);
// What the settings line says the list is: "the list of callers who downloaded most files".
std::string_view caller_list_description(caller_kind kind);
