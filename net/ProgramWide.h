#pragma once
// The one shape of the real services the program keeps once for its whole run and that tests stand
// in for: the download engine, the service hosts and the engine's limits, the desktop's effects and
// the e-book compiler. Nothing the jobs hand each other goes this way: that is passed as values.
//
// ProgramWide<T>() is the T in force: the one a ProgramWideScope<T> put in force last (start-up
// does this for the program state; a test for its stand-in), else the program's own, made on
// first use by MakeProgramWide<T>(), which the module that declares T defines beside it:
//
//   template <> std::unique_ptr<ServiceHosts> MakeProgramWide<ServiceHosts>();   // in the header
//   TestDesktop desktop;   // a ProgramWideScope<DesktopEffects> for the test's life
//
// Scopes are opened and closed on the user-interface thread while no job runs; workers may read
// the object in force at any time.

#include <atomic>
#include <memory>

template <class T>
std::unique_ptr<T> MakeProgramWide();

template <class T>
class ProgramWideScope;

template <class T>
T& ProgramWide();

namespace program_wide_detail {
template <class T>
inline std::atomic<T*> installed{nullptr};
}  // namespace program_wide_detail

template <class T>
T& ProgramWide() {
  if (T* t = program_wide_detail::installed<T>.load(std::memory_order_acquire)) return *t;
  static const std::unique_ptr<T> own = MakeProgramWide<T>();
  return *own;
}

// Puts `object` in force for the life of the scope; the one in force before comes back after.
template <class T>
class ProgramWideScope {
 public:
  explicit ProgramWideScope(T& object)
      : previous_(program_wide_detail::installed<T>.exchange(&object, std::memory_order_acq_rel)) {}
  ~ProgramWideScope() {
    program_wide_detail::installed<T>.store(previous_, std::memory_order_release);
  }
  ProgramWideScope(const ProgramWideScope&) = delete;
  ProgramWideScope& operator=(const ProgramWideScope&) = delete;

 private:
  T* previous_;
};
