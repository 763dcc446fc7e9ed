#include "run/multitasker.h"

#include "common/console_lines.h"
#include "common/text_format.h"
#include "run/run_context.h"

namespace {
constexpr int light_green = 10, light_cyan = 11, light_magenta = 13, yellow = 14;

void show_found(host_console& console, int color, const char* name, const std::string& version, const char* rest) {
  show(console, color, name);
  show(console, white, version);
  show(console, color, rest);
}
}  // namespace

void detect_multitasker(run_context& run) {
  host_console& console = run.machine.console;
  host_environment& system = run.machine.environment;
  multitasker_state& state = run.multitasker;
  const dos_version dos = system.dos_version_query();
  const bool os2 = dos.major >= 10;

  show_bullet(console);
  if (!os2) {
    const std::optional<dos_version> desqview = system.desqview_check();
    state.desqview_present = desqview.has_value();
    if (desqview) state.desqview_version = *desqview;
    state.direct_video = !state.desqview_present;
  } else {
    state.direct_video = false;
  }
  console.set_direct_video(state.direct_video);

  if (os2) {
    show_found(console, light_magenta, "OS/2 ", format_text("%d.%02d ", dos.major / 10, dos.minor), "detected.\r\n");
    state.multitasker_kind = 2;
    return;
  }
  if (state.desqview_present) {
    show_found(console, light_cyan, "DESQview ",
               format_text("%d.%02d ", state.desqview_version.major, state.desqview_version.minor), "detected.\r\n");
    state.multitasker_kind = 1;
  } else {
    show_found(console, light_green, "DOS ", format_text("%d.%02d ", dos.major, dos.minor), "detected.\r\n");
  }

  if (system.windows_standard_check() == 0) {
    show_found(console, yellow, "Windows ", "3.0 ", "real/standard mode detected.\r\n");
    state.multitasker_kind = 2;
    return;
  }
  const windows_answer enhanced = system.windows_enhanced_check();
  if (enhanced.al == 0x00 || enhanced.al == 0x80) return;
  if (enhanced.al == 0x01 || enhanced.al == 0xFF) {
    show_found(console, yellow, "Windows ", "2.1 ", "detected.\r\n");
  } else {
    show_found(console, yellow, "Windows ", format_text("%d.%02d ", enhanced.al, enhanced.ah),
               "enhanced mode detected.\r\n");
  }
  state.multitasker_kind = 2;
}

void time_release(run_context& run) {
  if (run.multitasker.multitasker_kind == 1) run.machine.environment.desqview_time_release();
  if (run.multitasker.multitasker_kind == 2) run.machine.environment.windows_time_release();
}

int wait_for_key(run_context& run, std::string_view prompt) {
  host_console& console = run.machine.console;
  console.write(prompt);
  while (!console.key_waiting()) time_release(run);
  const int key = console.read_key();
  erase_line(console);
  return key;
}
