#include "radata/configuration.h"

#include "run/run_context.h"

// Not built yet: the board's settings stay empty.
void read_configuration(run_context&) {}
void read_language_prompt(run_context&) {}
void build_data_paths(run_context& run) {
  complete_directory(run.board.file_base_path);
  complete_directory(run.options.out_path);
  run.board.header_path = run.board.file_base_path + "HDR\\";
  run.board.description_path = run.board.file_base_path + "TXT\\";
  run.board.header_search_pattern = run.board.file_base_path + "HDR\\*.HDR";
}
void check_config_version(run_context&) {}
std::string unpack_prefixed_string(std::string_view) { return {}; }
