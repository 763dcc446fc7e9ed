#pragma once
// Reader threads that read whole files ahead of their consumer, in the consumer's order, into a
// fixed window of slots. A reader reports nothing: a file it cannot open or read whole, or whose
// kept records overflow a slot, is handed over as nothing, for the consumer to read itself.
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/host.h"

// Opens a file for one reader thread; each thread gets its own.
using file_opener = std::function<std::unique_ptr<input_file>(std::string_view path)>;

struct reader_settings {
  int readers = 1;
  std::size_t slots = 8;                 // files held ahead at most, the one being taken included
  std::size_t slot_size = 192 * 1024;    // bytes kept of one file at most
  // Each read of a file a sieve looks through, at file offsets that are multiples of it (reads of
  // 192 KB, a whole file of the benchmark's in one call, were no faster and took 0.8 MB more); a
  // file without a sieve is read in one call straight into its slot.
  std::size_t piece_size = 64 * 1024;
  // A file no reader has begun when it is asked for is the caller's to read, and where it would
  // wait for a reader it reads the files no reader has begun ahead itself: it works rather than
  // waits, so that readers which fall behind never make it slower than reading alone. Off, the
  // caller waits for the readers (for tests that must know which thread read what).
  bool caller_reads_files_not_begun = true;
};

// Starts `settings.readers` threads on the request; `opener_for_reader` is called on each of them
// for the opener it reads with, as it begins its first file. A reader that cannot get memory for
// a file (its opener, its buffers, the file's sieve) hands that file over as nothing. The caller
// reads ahead with `caller_opener` where one is given (its own files, whose directories it has
// open already), otherwise with one made as for a reader.
std::unique_ptr<read_ahead> start_reader_threads(read_ahead_request request, const reader_settings& settings,
                                                 std::function<file_opener()> opener_for_reader,
                                                 file_opener caller_opener = {});
