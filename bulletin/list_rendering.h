#pragma once
// Lists' files made on a few threads of their own while the caller goes on: a list's bytes depend
// on the list alone.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bulletin/bulletin_list.h"

class list_renderer {
 public:
  // As many threads as the machine has processors, at most `most`, at least one.
  explicit list_renderer(std::size_t most);
  // Makes what was asked for, then ends its threads.
  ~list_renderer();
  list_renderer(const list_renderer&) = delete;
  list_renderer& operator=(const list_renderer&) = delete;

  // The bytes of the list's file in each kind's encoding (bulletin_bytes), in the kinds' order,
  // made on one of the threads, the rows' cells once for them all; each future hands on what went
  // wrong there (no memory).
  std::vector<std::future<std::string>> render(std::shared_ptr<const bulletin_list> list,
                                               std::vector<bulletin_kind> kinds);

 private:
  void work();
  std::mutex mutex_;
  std::condition_variable waiting_;
  std::deque<std::packaged_task<void()>> tasks_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};
