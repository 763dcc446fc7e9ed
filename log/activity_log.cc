#include "log/activity_log.h"

#include "run/run_context.h"

// Not built yet: nothing is logged.
void log_open(run_context&, std::string_view) {}
void log_info(run_context&, std::string_view) {}
void log_error(run_context&, std::string_view) {}
void log_close(run_context&) {}
