#include "platform/temporary_file.h"

temporary_file::temporary_file(host_files& files, std::string path) : files_(files), path_(std::move(path)) {
  files_.delete_file(path_);
  output_ = files_.create(path_, create_mode::exclusive);
}

temporary_file::~temporary_file() {
  if (!output_ || placed_) return;
  // Closed first, so that the file can be removed on every host.
  output_->close();
  output_.reset();
  files_.delete_file(path_);
}

bool temporary_file::put_in_place(std::string_view destination) {
  if (!output_->close()) return false;
  placed_ = files_.rename_file(path_, destination);
  return placed_;
}
