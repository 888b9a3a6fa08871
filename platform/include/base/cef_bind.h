// base::BindOnce / base::BindRepeating: bind leading arguments to a function,
// a method or a lambda and get a callback of the remaining ones.
//
// A raw pointer to a reference-counted object (the receiver of a method, or
// any bound argument) is held by a reference until the callback has run or is
// destroyed, so a posted task keeps its object alive. A base::WeakPtr as the
// receiver of a method keeps nothing alive: once its object is gone the
// callback runs nothing (such a method returns void); a WeakPtr bound in any
// other place reaches the callee as a WeakPtr. base::Unretained(p)
// binds a pointer without a reference, for the few places where the object
// provably outlives the callback; base::Owned(p) deletes p with the callback.
#ifndef PLATFORM_INCLUDE_BASE_CEF_BIND_H_
#define PLATFORM_INCLUDE_BASE_CEF_BIND_H_

#include <cstddef>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include "include/base/cef_callback.h"
#include "include/base/cef_weak_ptr.h"
#include "include/cef_ref_ptr.h"

namespace base {

template <typename T>
class UnretainedWrapper {
 public:
  explicit UnretainedWrapper(T* p) : ptr_(p) {}
  T* get() const { return ptr_; }

 private:
  T* ptr_;
};

template <typename T>
class OwnedWrapper {
 public:
  explicit OwnedWrapper(T* p) : ptr_(p) {}
  T* get() const { return ptr_.get(); }

 private:
  std::unique_ptr<T> ptr_;
};

template <typename T>
UnretainedWrapper<T> Unretained(T* p) {
  return UnretainedWrapper<T>(p);
}

template <typename T>
OwnedWrapper<T> Owned(T* p) {
  return OwnedWrapper<T>(p);
}

namespace internal {

template <typename... T>
struct TypeList {};

template <size_t N, typename List>
struct DropTypes;
template <typename... T>
struct DropTypes<0, TypeList<T...>> {
  using type = TypeList<T...>;
};
template <size_t N, typename H, typename... T>
requires(N > 0) struct DropTypes<N, TypeList<H, T...>>
    : DropTypes<N - 1, TypeList<T...>> {
};

template <typename M>
struct MethodSignature;
#define SOLVENDA_METHOD_SIGNATURE(QUALS)           \
  template <typename R, typename C, typename... A> \
  struct MethodSignature<R (C::*)(A...) QUALS> {   \
    using Return = R;                              \
    using Args = TypeList<A...>;                   \
  };
SOLVENDA_METHOD_SIGNATURE()
SOLVENDA_METHOD_SIGNATURE(const)
SOLVENDA_METHOD_SIGNATURE(noexcept)
SOLVENDA_METHOD_SIGNATURE(const noexcept)
SOLVENDA_METHOD_SIGNATURE(&&)
SOLVENDA_METHOD_SIGNATURE(const&)
#undef SOLVENDA_METHOD_SIGNATURE

template <typename F, typename = void>
struct FunctorTraits;

template <typename R, typename... A>
struct FunctorTraits<R (*)(A...), void> {
  using Return = R;
  using Args = TypeList<A...>;
  static constexpr bool kIsMethod = false;
};
template <typename R, typename... A>
struct FunctorTraits<R (*)(A...) noexcept, void> : FunctorTraits<R (*)(A...)> {
};

template <typename M>
requires std::is_member_function_pointer_v<M>
struct FunctorTraits<M, void> : MethodSignature<M> {
  static constexpr bool kIsMethod = true;
};

// Lambdas and other function objects with one call operator.
template <typename F>
struct FunctorTraits<F, std::void_t<decltype(&F::operator())>>
    : MethodSignature<decltype(&F::operator())> {
  static constexpr bool kIsMethod = false;
};

template <typename T>
concept RefCountedObject = requires(T* p) {
  p->AddRef();
  p->Release();
};

// A bound raw pointer to a reference-counted object, kept alive.
template <typename T>
class RetainedPointer {
 public:
  explicit RetainedPointer(T* p) : ref_(p) {}
  T* get() const { return ref_.get(); }

 private:
  CefRefPtr<T> ref_;
};

template <typename T>
struct StorageFor {
  using type = T;
};
template <typename T>
requires RefCountedObject<T>
struct StorageFor<T*> {
  using type = RetainedPointer<T>;
};
template <typename T>
using StorageType = typename StorageFor<std::decay_t<T>>::type;

template <typename T>
struct IsWeakPtr : std::false_type {};
template <typename T>
struct IsWeakPtr<WeakPtr<T>> : std::true_type {};

template <typename T>
decltype(auto) Unwrap(T&& stored) {
  return std::forward<T>(stored);
}
template <typename T>
T* Unwrap(RetainedPointer<T>& p) {
  return p.get();
}
template <typename T>
T* Unwrap(RetainedPointer<T>&& p) {
  return p.get();
}
template <typename T>
T* Unwrap(UnretainedWrapper<T>& p) {
  return p.get();
}
template <typename T>
T* Unwrap(UnretainedWrapper<T>&& p) {
  return p.get();
}
template <typename T>
T* Unwrap(OwnedWrapper<T>& p) {
  return p.get();
}
template <typename T>
T* Unwrap(OwnedWrapper<T>&& p) {
  return p.get();
}

template <bool kOnce,
          typename F,
          typename BoundTuple,
          typename R,
          typename UnboundList>
class BindState;

template <bool kOnce,
          typename F,
          typename... Bound,
          typename R,
          typename... Unbound>
class BindState<kOnce, F, std::tuple<Bound...>, R, TypeList<Unbound...>> {
 public:
  template <typename G, typename... B>
  explicit BindState(G&& f, B&&... bound)
      : f_(std::forward<G>(f)), bound_(std::forward<B>(bound)...) {}

  R operator()(Unbound... unbound) {
    return Call(std::index_sequence_for<Bound...>(),
                std::forward<Unbound>(unbound)...);
  }

 private:
  template <size_t... I>
  R Call(std::index_sequence<I...>, Unbound&&... unbound) {
    if constexpr (ReceiverIsWeak()) {
      static_assert(std::is_void_v<R>,
                    "a callback with a weak receiver must return void");
      if (!std::get<0>(bound_))
        return;
    }
    if constexpr (kOnce) {
      return std::invoke(f_, Argument<I>(std::move(std::get<I>(bound_)))...,
                         std::forward<Unbound>(unbound)...);
    } else {
      return std::invoke(f_, Argument<I>(std::get<I>(bound_))...,
                         std::forward<Unbound>(unbound)...);
    }
  }

  // A weak receiver becomes its raw pointer once checked above; a weak
  // pointer elsewhere is handed on as it is, so that the callee has to check
  // it and never sees a raw pointer that may be null.
  template <size_t I, typename Stored>
  static decltype(auto) Argument(Stored&& stored) {
    if constexpr (I == 0 && ReceiverIsWeak())
      return stored.get();
    else
      return Unwrap(std::forward<Stored>(stored));
  }

  static constexpr bool ReceiverIsWeak() {
    if constexpr (sizeof...(Bound) == 0) {
      return false;
    } else {
      return std::is_member_function_pointer_v<F> &&
             IsWeakPtr<std::tuple_element_t<0, std::tuple<Bound...>>>::value;
    }
  }

  F f_;
  std::tuple<Bound...> bound_;
};

template <typename F, typename... B>
struct BindTraits {
  using Functor = std::decay_t<F>;
  using Traits = FunctorTraits<Functor>;
  static constexpr size_t kDrop =
      Traits::kIsMethod ? sizeof...(B) - 1 : sizeof...(B);
  using Unbound = typename DropTypes<kDrop, typename Traits::Args>::type;
  using Return = typename Traits::Return;
  template <bool kOnce>
  using State =
      BindState<kOnce, Functor, std::tuple<StorageType<B>...>, Return, Unbound>;
};

template <typename R, typename List>
struct CallbackFor;
template <typename R, typename... A>
struct CallbackFor<R, TypeList<A...>> {
  using Once = OnceCallback<R(A...)>;
  using Repeating = RepeatingCallback<R(A...)>;
};

}  // namespace internal

template <typename F, typename... B>
auto BindOnce(F&& f, B&&... bound) {
  using Traits = internal::BindTraits<F, B...>;
  using Callback =
      typename internal::CallbackFor<typename Traits::Return,
                                     typename Traits::Unbound>::Once;
  return Callback(typename Traits::template State<true>(
      std::forward<F>(f), std::forward<B>(bound)...));
}

template <typename F, typename... B>
auto BindRepeating(F&& f, B&&... bound) {
  using Traits = internal::BindTraits<F, B...>;
  using Callback =
      typename internal::CallbackFor<typename Traits::Return,
                                     typename Traits::Unbound>::Repeating;
  return Callback(typename Traits::template State<false>(
      std::forward<F>(f), std::forward<B>(bound)...));
}

}  // namespace base

#endif  // PLATFORM_INCLUDE_BASE_CEF_BIND_H_
