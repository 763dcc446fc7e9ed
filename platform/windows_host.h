#pragma once
// The real host on Windows: the files of the machine's drives through the Unicode (W) calls, the
// console window (or whatever standard output is redirected to), the local clock and the process
// environment.
#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/windows_console.h"

class windows_files : public host_files {
 public:
  std::unique_ptr<input_file> open_read(std::string_view path) override;
  std::unique_ptr<output_file> create(std::string_view path, create_mode mode) override;
  std::unique_ptr<output_file> open_append(std::string_view path) override;
  std::optional<std::vector<std::string>> find_files(std::string_view pattern) override;
  bool directory_exists(std::string_view path) override;
  bool rename_file(std::string_view from, std::string_view to) override;
  bool delete_file(std::string_view path) override;
  replace_outcome replace_file(std::string_view from, std::string_view to) override;
  bool write_in_place(std::string_view from, std::string_view to) override;
  std::optional<directory_identity> identify_directory(std::string_view path) override;
  // LockFileEx: the system drops the lock with the handle when the process ends, however it ends.
  lock_attempt lock_file(std::string_view path) override;
};

// The console window of the process, or its redirected standard output, through the console API.
class win32_console_device : public console_device {
 public:
  win32_console_device();
  bool output_is_console() override { return output_console_; }
  bool input_is_console() override { return input_console_; }
  void write_text(std::wstring_view text) override;
  void write_terminal_bytes(std::string_view bytes) override;
  int attribute() override;
  void set_attribute(int attribute) override;
  int window_rows() override;
  void clear_window() override;
  void clear_to_end_of_row() override;
  bool key_waiting() override;
  int read_key() override;
  void write_bytes(std::string_view bytes) override;

 private:
  void* output_;
  void* input_;
  bool output_console_ = false;
  bool input_console_ = false;
};

class windows_clock : public host_clock {
 public:
  date_time now() override;
  void wait_seconds(int seconds) override;
  void wait_milliseconds(int milliseconds) override;
};

class windows_environment : public host_environment_without_dos {
 public:
  std::optional<std::string> get(std::string_view name) override;
  void desqview_time_release() override;
  void windows_time_release() override;
};

struct windows_host {
  windows_files files;
  win32_console_device device;
  windows_console console{device};
  windows_clock clock;
  windows_environment environment;
  operator host() { return host{files, console, clock, environment}; }
};
