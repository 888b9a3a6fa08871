// One-shot and repeating callbacks.
//
// A OnceCallback is move-only and runs at most once: std::move(cb).Run(...).
// A RepeatingCallback is copyable and may run many times. Neither is
// thread-safe by itself; hand a callback to one thread at a time.
#ifndef PLATFORM_INCLUDE_BASE_CEF_CALLBACK_H_
#define PLATFORM_INCLUDE_BASE_CEF_CALLBACK_H_

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace base {

template <typename Signature>
class OnceCallback;
template <typename Signature>
class RepeatingCallback;

namespace internal {

template <typename R, typename... Args>
class CallbackImpl {
 public:
  virtual ~CallbackImpl() = default;
  virtual R RunOnce(Args&&... args) = 0;
  virtual R RunRepeating(Args&&... args) = 0;
};

template <typename F, typename R, typename... Args>
class FunctorImpl final : public CallbackImpl<R, Args...> {
 public:
  template <typename G>
  explicit FunctorImpl(G&& f) : f_(std::forward<G>(f)) {}
  R RunOnce(Args&&... args) override {
    return std::move(f_)(std::forward<Args>(args)...);
  }
  R RunRepeating(Args&&... args) override {
    return f_(std::forward<Args>(args)...);
  }

 private:
  F f_;
};

template <typename T>
struct IsCallback : std::false_type {};
template <typename S>
struct IsCallback<OnceCallback<S>> : std::true_type {};
template <typename S>
struct IsCallback<RepeatingCallback<S>> : std::true_type {};

}  // namespace internal

template <typename R, typename... Args>
class OnceCallback<R(Args...)> {
 public:
  using RunType = R(Args...);

  OnceCallback() = default;
  OnceCallback(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  // Wraps any callable; BindOnce is the usual way to make one.
  template <typename F,
            typename = std::enable_if_t<
                !internal::IsCallback<std::decay_t<F>>::value &&
                std::is_invocable_r_v<R, std::decay_t<F>&&, Args...>>>
  explicit OnceCallback(F&& f)
      : impl_(std::make_unique<
              internal::FunctorImpl<std::decay_t<F>, R, Args...>>(
            std::forward<F>(f))) {}
  OnceCallback(RepeatingCallback<R(Args...)> other);  // NOLINT

  OnceCallback(OnceCallback&&) noexcept = default;
  OnceCallback& operator=(OnceCallback&&) noexcept = default;
  OnceCallback(const OnceCallback&) = delete;
  OnceCallback& operator=(const OnceCallback&) = delete;

  bool is_null() const { return !impl_ && !shared_; }
  explicit operator bool() const { return !is_null(); }
  void Reset() {
    impl_.reset();
    shared_.reset();
  }

  // Runs and consumes the callback. Running a null callback is a bug.
  R Run(Args... args) && {
    if (shared_) {
      auto shared = std::move(shared_);
      return shared->RunRepeating(std::forward<Args>(args)...);
    }
    auto impl = std::move(impl_);
    return impl->RunOnce(std::forward<Args>(args)...);
  }

 private:
  std::unique_ptr<internal::CallbackImpl<R, Args...>> impl_;
  // Set when converted from a RepeatingCallback, which shares its state.
  std::shared_ptr<internal::CallbackImpl<R, Args...>> shared_;
};

template <typename R, typename... Args>
class RepeatingCallback<R(Args...)> {
 public:
  using RunType = R(Args...);

  RepeatingCallback() = default;
  RepeatingCallback(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  template <typename F,
            typename = std::enable_if_t<
                !internal::IsCallback<std::decay_t<F>>::value &&
                std::is_invocable_r_v<R, std::decay_t<F>&, Args...>>>
  explicit RepeatingCallback(F&& f)
      : impl_(std::make_shared<
              internal::FunctorImpl<std::decay_t<F>, R, Args...>>(
            std::forward<F>(f))) {}

  bool is_null() const { return !impl_; }
  explicit operator bool() const { return !is_null(); }
  void Reset() { impl_.reset(); }

  R Run(Args... args) const {
    return impl_->RunRepeating(std::forward<Args>(args)...);
  }

 private:
  friend class OnceCallback<R(Args...)>;
  std::shared_ptr<internal::CallbackImpl<R, Args...>> impl_;
};

template <typename R, typename... Args>
OnceCallback<R(Args...)>::OnceCallback(RepeatingCallback<R(Args...)> other)
    : shared_(std::move(other.impl_)) {}

using OnceClosure = OnceCallback<void()>;
using RepeatingClosure = RepeatingCallback<void()>;

}  // namespace base

#endif  // PLATFORM_INCLUDE_BASE_CEF_CALLBACK_H_
