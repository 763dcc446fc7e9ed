#include "platform/temporary_file.h"

namespace {

// The pauses before each further try of a destination held open: about five seconds in all, for
// a node that is only passing over the file to let it go.
constexpr int held_retry_waits[] = {250, 500, 1000, 1500, 1750};

}  // namespace

placement place_file(host_files& files, host_clock& clock, std::string_view finished, std::string_view destination) {
  replace_outcome outcome = files.replace_file(finished, destination);
  for (const int wait : held_retry_waits) {
    if (outcome != replace_outcome::held_open) break;
    clock.wait_milliseconds(wait);
    outcome = files.replace_file(finished, destination);
  }
  if (outcome == replace_outcome::replaced) return placement::replaced;
  if (outcome == replace_outcome::refused || !files.write_in_place(finished, destination)) return placement::failed;
  files.delete_file(finished);
  return placement::written_in_place;
}

temporary_file::temporary_file(host_files& files, std::string path) : files_(files), path_(std::move(path)) {
  files_.delete_file(path_);
  output_ = files_.create(path_, create_mode::exclusive);
}

temporary_file::~temporary_file() {
  if (!output_ || placement_ != placement::failed) return;
  // Closed first, so that the file can be removed on every host.
  output_->close();
  output_.reset();
  files_.delete_file(path_);
}

bool temporary_file::put_in_place(std::string_view destination, host_clock& clock) {
  if (!output_->close()) return false;
  placement_ = place_file(files_, clock, path_, destination);
  return placement_ != placement::failed;
}
