#pragma once
// A file written beside the one it is to replace, and put in its place only once it is complete.
// The directory is the run's own while it writes there (the run holds its lock), so whatever stands
// under the temporary name is what an earlier run left.
#include <memory>
#include <string>
#include <string_view>

#include "platform/host.h"

enum class placement {
  replaced,          // renamed over the destination in one step
  written_in_place,  // the destination was held open: its holder's file took the new bytes
  failed,            // the destination as it was, the finished file left where it was
};

// Puts the finished file `finished` in the place of `destination`: renamed over it in one step;
// where another program holds the destination open, tried again for about five seconds, then
// written into the held file in place and `finished` removed. The waits go through `clock`.
placement place_file(host_files& files, host_clock& clock, std::string_view finished, std::string_view destination);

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
  // Closes the file and puts it in the place of `destination` (place_file); false when either fails.
  bool put_in_place(std::string_view destination, host_clock& clock);
  // After put_in_place: the destination was held open and took the bytes in place.
  bool written_in_place() const { return placement_ == placement::written_in_place; }

 private:
  host_files& files_;
  std::string path_;
  std::unique_ptr<output_file> output_;
  placement placement_ = placement::failed;
};
