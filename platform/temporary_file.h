#pragma once
// A file written beside the one it is to replace, and put in its place only once it is complete.
#include <memory>
#include <string>
#include <string_view>

#include "platform/host.h"

class temporary_file {
 public:
  // Removes whatever stands under `path` first (a file left by a run that was cut short, or a
  // link), then creates the file afresh, so nothing of that name is ever written through.
  temporary_file(host_files& files, std::string path);
  // Removes the file unless it was put in place.
  ~temporary_file();
  temporary_file(const temporary_file&) = delete;
  temporary_file& operator=(const temporary_file&) = delete;

  bool created() const { return output_ != nullptr; }
  output_file& output() { return *output_; }
  // Closes the file and renames it over `destination` in one step; false when either fails.
  bool put_in_place(std::string_view destination);

 private:
  host_files& files_;
  std::string path_;
  std::unique_ptr<output_file> output_;
  bool placed_ = false;
};
