#pragma once
// Puts a bulletin in out_path, whole or not at all.
#include <string_view>

struct run_context;

enum class bulletin_kind { ascii, ansi, avatar };

// "HITBO.ASC", "HITBO.ANS", "HITBO.AVT".
std::string_view bulletin_file_name(bulletin_kind kind);
// The file a bulletin is written into before it takes the place of the old one: "$HITBO$.ASC"
// and so on, in out_path beside it.
std::string_view temporary_file_name(bulletin_kind kind);

// Writes the bulletin of the rank table into a new temporary file in out_path and, once every
// byte is on disk, puts it in the place of out_path + "HITBO.ASC" (".ANS", ".AVT"). Ends the run
// with that bulletin's exit code (6, 5, 8) when it cannot be created, written or put in place,
// leaving what stood there before and no temporary file.
void publish_bulletin(run_context& run, bulletin_kind kind);
