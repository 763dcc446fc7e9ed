#pragma once
// The program's one path from start to exit.
#include <string>
#include <vector>

#include "bulletin/bulletin_list.h"
#include "platform/host.h"

struct run_context;

// The four banner rows and the blank row under them.
void show_banner(run_context& run);
// The list of the sorted, wrapped rank table with the run's switches and the board's settings,
// dated `today`.
bulletin_list ranked_bulletin_list(const run_context& run, const date_time& today);
// Every step of the run in its order; a fatal condition, reported, leaves it through run_stopped.
void run_sequence(run_context& run, const std::vector<std::string>& arguments);
// A whole run on a host: the exit status, 0 after a complete run.
int run_program(host machine, const std::vector<std::string>& arguments);
