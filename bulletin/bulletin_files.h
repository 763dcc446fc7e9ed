#pragma once
// Puts a bulletin on disk, whole or not at all.
#include <string>
#include <string_view>

#include "bulletin/bulletin_layout.h"
#include "bulletin/bulletin_list.h"
#include "common/exit_codes.h"
#include "platform/host.h"

// "HITBO.ASC", "HITBO.ANS", "HITBO.AVT".
std::string_view bulletin_file_name(bulletin_kind kind);
// The name of a list's file in the kind's encoding: `stem` and ".ASC", ".ANS" or ".AVT".
std::string list_file_name(std::string_view stem, bulletin_kind kind);
// The file a bulletin is written into before it takes the place of the old one: "$HITBO$.ASC"
// and so on, in the directory of the bulletin.
std::string_view temporary_file_name(bulletin_kind kind);
// The code a run ends with when a file of the kind cannot be created: 6, 5 or 8.
exit_code creation_failure(bulletin_kind kind);

// The list in the kind's encoding, as its file holds it; with the list's row_cells_of, made once
// for all its encodings.
std::string bulletin_bytes(const bulletin_list& list, bulletin_kind kind);
std::string bulletin_bytes(const bulletin_list& list, bulletin_kind kind, const row_cells& cells);

// Writes the list in the kind's encoding into a new temporary file beside `target_path` and,
// once every byte is on disk, puts it in the place of `target_path` (place_file, which waits
// through `clock` for a file another program holds open). True when the target was held open and
// took the bytes in place. Fails the step with the kind's exit code (6, 5, 8), naming the target,
// when it cannot be created, written or put in place, leaving what stood there before and no
// temporary file.
bool publish_bulletin(host_files& files, host_clock& clock, const bulletin_list& list, bulletin_kind kind,
                      std::string_view target_path);
