#pragma once
// Puts a bulletin in out_path, whole or not at all.
struct run_context;

enum class bulletin_kind { ascii, ansi, avatar };

// Writes the bulletin of the rank table into out_path + "HITBO.ASC" (".ANS", ".AVT") and closes
// it; ends the run with that bulletin's exit code (6, 5, 8) when it cannot be created or written,
// leaving what stood there before.
void publish_bulletin(run_context& run, bulletin_kind kind);
