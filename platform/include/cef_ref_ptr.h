// Smart pointer that holds one reference to a reference-counted object.
//
// Threading: a CefRefPtr instance is not itself thread-safe; the object it
// points to may be shared across threads when its count is atomic.
#ifndef PLATFORM_INCLUDE_CEF_REF_PTR_H_
#define PLATFORM_INCLUDE_CEF_REF_PTR_H_

#include <cstddef>
#include <functional>
#include <utility>

template <class T>
class CefRefPtr {
 public:
  using element_type = T;

  CefRefPtr() = default;
  CefRefPtr(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  CefRefPtr(T* p) : ptr_(p) {   // NOLINT(google-explicit-constructor)
    if (ptr_)
      ptr_->AddRef();
  }
  CefRefPtr(const CefRefPtr& other) : CefRefPtr(other.ptr_) {}
  template <class U>
  CefRefPtr(const CefRefPtr<U>& other)  // NOLINT(google-explicit-constructor)
      : CefRefPtr(other.get()) {}
  CefRefPtr(CefRefPtr&& other) noexcept : ptr_(other.ptr_) {
    other.ptr_ = nullptr;
  }
  template <class U>
  CefRefPtr(CefRefPtr<U>&& other) noexcept  // NOLINT
      : ptr_(other.release()) {}
  ~CefRefPtr() {
    if (ptr_)
      ptr_->Release();
  }

  CefRefPtr& operator=(T* p) {
    CefRefPtr(p).swap(*this);
    return *this;
  }
  CefRefPtr& operator=(std::nullptr_t) {
    reset();
    return *this;
  }
  CefRefPtr& operator=(const CefRefPtr& other) {
    CefRefPtr(other).swap(*this);
    return *this;
  }
  CefRefPtr& operator=(CefRefPtr&& other) noexcept {
    CefRefPtr(std::move(other)).swap(*this);
    return *this;
  }

  T* get() const { return ptr_; }
  T& operator*() const { return *ptr_; }
  T* operator->() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  operator T*() const { return ptr_; }  // NOLINT(google-explicit-constructor)

  void reset() { CefRefPtr().swap(*this); }
  // Gives up the reference without releasing it.
  [[nodiscard]] T* release() {
    T* p = ptr_;
    ptr_ = nullptr;
    return p;
  }
  void swap(CefRefPtr& other) noexcept { std::swap(ptr_, other.ptr_); }

 private:
  T* ptr_ = nullptr;
};

template <class T, class U>
bool operator==(const CefRefPtr<T>& a, const CefRefPtr<U>& b) {
  return a.get() == b.get();
}
template <class T>
bool operator==(const CefRefPtr<T>& a, std::nullptr_t) {
  return a.get() == nullptr;
}
template <class T, class U>
bool operator==(const CefRefPtr<T>& a, const U* b) {
  return a.get() == b;
}

template <class T>
struct std::hash<CefRefPtr<T>> {
  size_t operator()(const CefRefPtr<T>& p) const noexcept {
    return std::hash<T*>()(p.get());
  }
};

template <class T>
using scoped_refptr = CefRefPtr<T>;

#endif  // PLATFORM_INCLUDE_CEF_REF_PTR_H_
