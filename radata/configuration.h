#pragma once
// The settings the program takes from CONFIG.RA and from a RemoteAccess language file.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "common/settings.h"
#include "platform/host.h"

// Where CONFIG.RA keeps what the program reads of it, and the room of each text.
inline constexpr std::size_t config_version_offset = 0;
inline constexpr std::size_t config_out_path_offset = 812;
inline constexpr std::size_t config_board_name_offset = 1258;
inline constexpr std::size_t config_prompt_color_offset = 2586;
inline constexpr std::size_t config_file_base_offset = 3089;
inline constexpr std::size_t config_message_base_offset = 995;
inline constexpr std::size_t config_path_room = 60;
inline constexpr std::size_t board_name_room = 30;

// The language file's Enter prompt is entry 258; entry 259 only marks where it ends.
inline constexpr unsigned prompt_entry = 258;
inline constexpr std::size_t language_prompt_room = 127;

// Reads the version, board name, prompt colour, file base and, when `out_path` is given (no
// OUT=), the output directory from system_path + "CONFIG.RA", showing the step on the console;
// fails the step with code 2 when it cannot be opened, or when the host fails a read or a
// positioning in it (a file that merely ends early is read as far as it goes). With
// `message_base` (CALLERS=) it also reads the message base directory into message_base_path,
// completed with its backslash; an empty one stands for the system directory.
void read_configuration(host machine, std::string_view system_path, board_settings& board, std::string* out_path,
                        bool message_base = false);
// Reads the Enter prompt and its colour from the language file; code 13 when it cannot be opened
// or the host fails a read or a positioning in it.
// A file without the prompt entry leaves the prompt empty and the colour as CONFIG.RA gave it.
void read_language_prompt(host machine, std::string_view language_file, board_settings& board);
// Completes file_base_path and out_path with their backslashes and derives header_path,
// description_path and header_search_pattern.
void build_data_paths(board_settings& board, std::string& out_path);
// Fails the step with code 3 unless CONFIG.RA is of RemoteAccess 2.
void check_config_version(const board_settings& board);
// Turns a length-prefixed field (its length byte first) into a zero-terminated text in the same
// storage and answers that text. The length byte is cut to the field, so the text and its zero
// always lie within it; a field of no bytes answers an empty text.
std::string_view unpack_prefixed_string(std::span<char> field);
