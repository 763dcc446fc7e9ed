#include "bulletin/list_rendering.h"

#include <algorithm>

#include "bulletin/bulletin_files.h"

list_renderer::list_renderer(std::size_t most) {
  const std::size_t count = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, std::max<std::size_t>(most, 1));
  for (std::size_t i = 0; i < count; ++i) threads_.emplace_back(&list_renderer::work, this);
}

list_renderer::~list_renderer() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  waiting_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

std::future<std::string> list_renderer::render(std::shared_ptr<const bulletin_list> list, bulletin_kind kind) {
  std::packaged_task<std::string()> task([list = std::move(list), kind] { return bulletin_bytes(*list, kind); });
  std::future<std::string> bytes = task.get_future();
  {
    const std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  waiting_.notify_one();
  return bytes;
}

void list_renderer::work() {
  for (;;) {
    std::packaged_task<std::string()> task;
    {
      std::unique_lock lock(mutex_);
      waiting_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}
