// Weak pointers for tasks that an object posts to itself.
//
// An object that is not reference counted (or whose references must not keep
// it alive) owns a WeakPtrFactory<T> as its LAST member and binds
// GetWeakPtr() instead of a raw |this|:
//
//   base::BindOnce(&Window::OnShown, weak_factory_.GetWeakPtr(), size)
//
// When the object (and with it the factory) is gone, the task runs nothing.
// A callback bound to a weak receiver must return void.
//
// Threading: a WeakPtr may be copied and handed to any thread, but it is
// dereferenced (and a task bound to it runs) on the one thread on which the
// factory is destroyed or invalidated; that is what makes the check and the
// use one step. In builds with thread checks the first dereference binds the
// pointers of a factory to their thread and a later one elsewhere is fatal.
#ifndef PLATFORM_INCLUDE_BASE_CEF_WEAK_PTR_H_
#define PLATFORM_INCLUDE_BASE_CEF_WEAK_PTR_H_

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

#include "include/base/cef_logging.h"
#include "include/base/thread_checks.h"

namespace base {

template <typename T>
class WeakPtrFactory;

namespace internal {

// Shared by a factory and the pointers it handed out; cleared when the
// factory goes or invalidates them.
class WeakReferenceFlag {
 public:
  bool IsValid() const {
    CheckThread();
    return valid_.load(std::memory_order_acquire);
  }
  void Invalidate() {
    CheckThread();
    valid_.store(false, std::memory_order_release);
  }

 private:
  void CheckThread() const {
#if SOLVENDA_THREAD_CHECKS
    const std::thread::id self = std::this_thread::get_id();
    std::thread::id expected;
    if (!bound_.compare_exchange_strong(expected, self))
      CHECK(expected == self) << "weak pointer used on two threads";
#endif
  }

  std::atomic<bool> valid_{true};
#if SOLVENDA_THREAD_CHECKS
  mutable std::atomic<std::thread::id> bound_{};
#endif
};

}  // namespace internal

template <typename T>
class WeakPtr {
 public:
  WeakPtr() = default;
  WeakPtr(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  // From a pointer to a derived class.
  template <typename U>
  requires std::is_convertible_v<U*, T*> WeakPtr(
      const WeakPtr<U>& other)  // NOLINT(google-explicit-constructor)
      : flag_(other.flag_), ptr_(other.ptr_) {}

  // Null once the object is gone.
  T* get() const { return flag_ && flag_->IsValid() ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const {
    T* p = get();
    CHECK(p) << "dereferencing a weak pointer to a destroyed object";
    return p;
  }
  T& operator*() const { return *operator->(); }
  void reset() {
    flag_.reset();
    ptr_ = nullptr;
  }

 private:
  template <typename U>
  friend class WeakPtr;
  friend class WeakPtrFactory<T>;

  WeakPtr(std::shared_ptr<internal::WeakReferenceFlag> flag, T* ptr)
      : flag_(std::move(flag)), ptr_(ptr) {}

  std::shared_ptr<internal::WeakReferenceFlag> flag_;
  T* ptr_ = nullptr;
};

template <typename T>
class WeakPtrFactory {
 public:
  explicit WeakPtrFactory(T* ptr) : ptr_(ptr) {}
  WeakPtrFactory(const WeakPtrFactory&) = delete;
  WeakPtrFactory& operator=(const WeakPtrFactory&) = delete;
  ~WeakPtrFactory() { InvalidateWeakPtrs(); }

  // May be called on any thread.
  WeakPtr<T> GetWeakPtr() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!flag_)
      flag_ = std::make_shared<internal::WeakReferenceFlag>();
    return WeakPtr<T>(flag_, ptr_);
  }

  // Every pointer handed out so far becomes null; later ones are valid.
  void InvalidateWeakPtrs() {
    std::shared_ptr<internal::WeakReferenceFlag> flag;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      flag.swap(flag_);
    }
    if (flag)
      flag->Invalidate();
  }

 private:
  T* const ptr_;
  std::mutex mutex_;
  std::shared_ptr<internal::WeakReferenceFlag> flag_;
};

}  // namespace base

#endif  // PLATFORM_INCLUDE_BASE_CEF_WEAK_PTR_H_
