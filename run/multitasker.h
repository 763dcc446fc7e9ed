#pragma once
// Which multitasker the program runs under, and how it gives time back while it waits.
#include <string_view>

#include "platform/host.h"

struct run_context;

struct multitasker_state {
  bool desqview_present = false;
  dos_version desqview_version;
  int multitasker_kind = 0;  // 0 none, 1 DESQview, 2 Windows or OS/2
  bool direct_video = true;
};

// Asks the host, shows what it found on one or two lines, and chooses the time release and
// whether console text may go straight to the screen.
void detect_multitasker(run_context& run);
// Gives up the rest of the time slice as multitasker_kind says; nothing under plain DOS.
void time_release(run_context& run);
// Shows the prompt, waits for a key while releasing time, erases the prompt; returns the key.
int wait_for_key(run_context& run, std::string_view prompt);
