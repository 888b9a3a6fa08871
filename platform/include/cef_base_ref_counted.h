// Reference counting for objects shared across the system and its threads.
//
// Threading: counts are atomic; AddRef/Release may be called from any thread.
// The object is deleted on the thread that drops the last reference.
#ifndef PLATFORM_INCLUDE_CEF_BASE_REF_COUNTED_H_
#define PLATFORM_INCLUDE_CEF_BASE_REF_COUNTED_H_

#include <atomic>

class CefBaseRefCounted {
 public:
  virtual void AddRef() const = 0;
  // Returns true when this call deleted the object.
  virtual bool Release() const = 0;
  virtual bool HasOneRef() const = 0;
  virtual bool HasAtLeastOneRef() const = 0;

 protected:
  virtual ~CefBaseRefCounted() = default;
};

// The count behind IMPLEMENT_REFCOUNTING.
class CefRefCount {
 public:
  CefRefCount() = default;
  CefRefCount(const CefRefCount&) = delete;
  CefRefCount& operator=(const CefRefCount&) = delete;

  void AddRef() const { count_.fetch_add(1, std::memory_order_relaxed); }
  // Returns true when the count reached zero.
  bool Release() const {
    return count_.fetch_sub(1, std::memory_order_acq_rel) == 1;
  }
  bool HasOneRef() const { return count_.load(std::memory_order_acquire) == 1; }
  bool HasAtLeastOneRef() const {
    return count_.load(std::memory_order_acquire) >= 1;
  }

 private:
  mutable std::atomic<int> count_{0};
};

// Implements CefBaseRefCounted inside |ClassName|. The object deletes itself
// when the last reference goes.
#define IMPLEMENT_REFCOUNTING(ClassName)          \
 public:                                          \
  void AddRef() const override {                  \
    ref_count_.AddRef();                          \
  }                                               \
  bool Release() const override {                 \
    if (ref_count_.Release()) {                   \
      delete static_cast<const ClassName*>(this); \
      return true;                                \
    }                                             \
    return false;                                 \
  }                                               \
  bool HasOneRef() const override {               \
    return ref_count_.HasOneRef();                \
  }                                               \
  bool HasAtLeastOneRef() const override {        \
    return ref_count_.HasAtLeastOneRef();         \
  }                                               \
                                                  \
 private:                                         \
  CefRefCount ref_count_

#endif  // PLATFORM_INCLUDE_CEF_BASE_REF_COUNTED_H_
