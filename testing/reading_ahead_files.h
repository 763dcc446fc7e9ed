#pragma once
// Files that read ahead in memory: another host's files, every operation made one at a time so
// that reader threads may share them, and reading ahead on real threads whatever the number of
// files, so that small boards in tests take the path large ones take.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/read_ahead.h"

class reading_ahead_files : public host_files {
 public:
  reading_ahead_files(host_files& files, const reader_settings& settings) : files_(files), settings_(settings) {}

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
  lock_attempt lock_file(std::string_view path) override;
  std::unique_ptr<read_ahead> start_read_ahead(read_ahead_request request) override;

  int read_aheads_started = 0;

 private:
  host_files& files_;
  const reader_settings settings_;
  std::mutex mutex_;
};
