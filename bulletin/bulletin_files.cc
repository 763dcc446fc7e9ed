#include "bulletin/bulletin_files.h"

#include "bulletin/bulletin_colors.h"
#include "run/run_context.h"

// Not built yet: no bulletin is written.
void publish_bulletin(run_context&, bulletin_kind) {}
ansi_color ansi_from_attribute(int) { return {}; }
void select_bulletin_colors(run_context&) {}
