#pragma once
// The settings the program takes from CONFIG.RA and from a RemoteAccess language file.
#include <string>
#include <string_view>

struct run_context;

// Reads the version, board name, prompt colour, file base and (without OUT=) the output directory
// from system_path + "CONFIG.RA"; ends the run with code 2 when it cannot be opened.
void read_configuration(run_context& run);
// Reads the Enter prompt and its colour from the language file; code 13 when it cannot be opened.
void read_language_prompt(run_context& run);
// Completes file_base_path and out_path with their backslashes and derives header_path,
// description_path and header_search_pattern.
void build_data_paths(run_context& run);
// Ends the run with code 3 unless CONFIG.RA is of RemoteAccess 2.
void check_config_version(run_context& run);
// The text of a length-prefixed field (its length byte first), cut to the field.
std::string unpack_prefixed_string(std::string_view field);
