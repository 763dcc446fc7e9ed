#include "viewer/hitbo_view.h"

#include <memory>
#include <optional>
#include <string_view>

#include "common/text_format.h"
#include "platform/dos_path.h"
#include "screen/caller_screen.h"
#include "viewer/screen_output.h"
#include "web/web_page.h"

namespace {

constexpr std::string_view usage =
    "usage: hitbo-view [--color=always|never|auto] [--html] [--ascii | --ansi | --avatar] FILE\n"
    "Shows a bulletin (.ASC, .ANS or .AVT) as a caller's terminal shows it, in colour when standard\n"
    "output is a terminal (or as --color says); with --html, writes it as a web page to standard\n"
    "output.\n";

enum class color_choice { always, never, automatic };

// The value of --color=WHEN, as ls and grep take it; nothing for any other word.
std::optional<color_choice> color_choice_named(std::string_view word) {
  if (word == "always") return color_choice::always;
  if (word == "never") return color_choice::never;
  if (word == "auto") return color_choice::automatic;
  return std::nullopt;
}

std::optional<bulletin_encoding> encoding_of_name(std::string_view path) {
  const std::string_view name = split_directory(path).second;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string_view extension = name.substr(dot + 1);
  if (equal_folded(extension, "ASC")) return bulletin_encoding::ascii;
  if (equal_folded(extension, "ANS")) return bulletin_encoding::ansi;
  if (equal_folded(extension, "AVT")) return bulletin_encoding::avatar;
  return std::nullopt;
}

std::optional<std::string> read_whole_file(host_files& files, std::string_view path) {
  std::unique_ptr<input_file> file = files.open_read(path);
  if (!file) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  while (const std::size_t got = file->read(buffer, sizeof buffer)) bytes.append(buffer, got);
  if (file->failed()) return std::nullopt;
  return bytes;
}

}  // namespace

view_outcome view_program(host machine, const std::vector<std::string>& arguments) {
  bool html = false;
  color_choice colors = color_choice::automatic;
  std::optional<bulletin_encoding> encoding;
  std::optional<std::string> path;
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      machine.console.write_standard_output(usage);
      return {};
    }
    if (argument.starts_with("--color=")) {
      const std::optional<color_choice> choice = color_choice_named(std::string_view(argument).substr(8));
      if (!choice) return {2, "hitbo-view: " + argument + ": --color takes always, never or auto\n" + std::string(usage)};
      colors = *choice;
      continue;
    }
    if (argument == "--html") html = true;
    else if (argument == "--ascii") encoding = bulletin_encoding::ascii;
    else if (argument == "--ansi") encoding = bulletin_encoding::ansi;
    else if (argument == "--avatar") encoding = bulletin_encoding::avatar;
    else if (argument.starts_with("-") && argument.size() > 1) return {2, "hitbo-view: unknown option " + argument + "\n" + std::string(usage)};
    else if (path) return {2, "hitbo-view: one file at a time\n" + std::string(usage)};
    else path = argument;
  }
  if (!path) return {2, std::string(usage)};
  if (!encoding) encoding = encoding_of_name(*path);
  if (!encoding) {
    return {2, "hitbo-view: " + *path + ": the name does not tell the encoding (.ASC, .ANS or .AVT); "
                   "give --ascii, --ansi or --avatar\n"};
  }
  const std::optional<std::string> bytes = read_whole_file(machine.files, *path);
  if (!bytes) return {2, "hitbo-view: " + *path + ": the file cannot be read\n"};

  const caller_screen screen = interpret_bulletin(*bytes, *encoding);
  if (screen.fault) {
    return {1, format_text("hitbo-view: %s: cannot show this file: at byte offset %zu, %s.\n", path->c_str(),
                           screen.fault->offset, screen.fault->reason.c_str())};
  }
  view_outcome outcome;
  if (screen.ignored_sequences > 0) {
    outcome.message = format_text("hitbo-view: %s: left out %d ANSI control sequence%s other than colour, cursor "
                                  "movement and erase.\n",
                                  path->c_str(), screen.ignored_sequences, screen.ignored_sequences == 1 ? "" : "s");
  }
  if (html) {
    machine.console.write_standard_output(screen_page(screen, split_directory(*path).second));
    return outcome;
  }
  const bool in_color = colors == color_choice::always ||
                        (colors == color_choice::automatic && machine.console.standard_output_is_terminal());
  machine.console.write_standard_output(terminal_text(screen, in_color));
  // The board waits at its Enter prompt; so does the viewer, when someone can answer.
  if (screen.enter_prompts > 0 && machine.console.can_wait_for_key()) {
    while (!machine.console.key_waiting()) {
    }
    machine.console.read_key();
  }
  return outcome;
}
