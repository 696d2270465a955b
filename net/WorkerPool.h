#pragma once
// Worker threads of the engine's own that run tasks in the order they are given, as many at once
// as the pool's size. The threads start as work comes and stay, with the connections they keep
// open, until the pool goes: it then lets every task given run to its end and joins its threads,
// so nothing of theirs outlives it (not even what a thread lets go of as it ends). The threads and
// their hand-over are the standard library's, which checkers of threads see.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class WorkerPool {
 public:
  explicit WorkerPool(int size);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void Start(std::function<void()> task);

 private:
  void Work();

  const std::size_t size_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  std::vector<std::thread> threads_;
  std::size_t idle_ = 0;
  bool ending_ = false;
};
