#pragma once
// HITBO.LOG, the record of every run made with LOG: one block of lines per run.
#include <memory>
#include <string_view>

#include "platform/host.h"

struct run_context;

struct log_stream {
  std::unique_ptr<output_file> file;  // open from log_open to log_close
};

// Trims the log first when TRIM= asks for it, opens it for appending and writes the run's header
// line; ends the run with code 16 when the log cannot be opened or trimmed.
void log_open(run_context& run, std::string_view log_path);
// A "> " step line; nothing when the log is not open.
void log_info(run_context& run, std::string_view text);
// A "! " error line and the empty line that ends the block; nothing when the log is not open.
void log_error(run_context& run, std::string_view text);
// The empty line that ends the block, and the log closed.
void log_close(run_context& run);
