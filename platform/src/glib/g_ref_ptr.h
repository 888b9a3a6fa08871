// A reference to a GObject (or another reference-counted GLib type), released
// when the pointer goes.
//
// Taking a pointer is always explicit about the reference it carries:
//   GRefPtr<GFile> file = GRefPtr<GFile>::Adopt(g_file_new_for_path(path));
//   GRefPtr<GtkWidget> w = GRefPtr<GtkWidget>::Ref(borrowed_widget);
// Adopt() takes over a reference the caller owns (a "transfer full" return);
// Ref() adds one of its own to a borrowed pointer. A floating reference (a
// fresh GtkWidget, GVariant) is sunk by Ref() and by Adopt(), so the pointer
// always owns a real reference.
//
// Threading: like std::shared_ptr; one instance is not thread-safe, while
// separate instances may reference the same object from several threads when
// its type allows that.
#ifndef PLATFORM_SRC_GLIB_G_REF_PTR_H_
#define PLATFORM_SRC_GLIB_G_REF_PTR_H_

#include <glib-object.h>
#include <glib.h>

#include <cstddef>
#include <utility>

// How a type is referenced; GObject-derived types use the default.
template <typename T>
struct GRefTraits {
  static T* Ref(T* p) { return static_cast<T*>(g_object_ref(p)); }
  static T* Sink(T* p) { return static_cast<T*>(g_object_ref_sink(p)); }
  static void Unref(T* p) { g_object_unref(p); }
  static bool IsFloating(T* p) { return g_object_is_floating(p); }
};

template <>
struct GRefTraits<GVariant> {
  static GVariant* Ref(GVariant* p) { return g_variant_ref(p); }
  static GVariant* Sink(GVariant* p) { return g_variant_ref_sink(p); }
  static void Unref(GVariant* p) { g_variant_unref(p); }
  static bool IsFloating(GVariant* p) { return g_variant_is_floating(p); }
};

#define SOLVENDA_G_REF_TRAITS(Type, ref, unref)     \
  template <>                                       \
  struct GRefTraits<Type> {                         \
    static Type* Ref(Type* p) { return ref(p); }    \
    static Type* Sink(Type* p) { return ref(p); }   \
    static void Unref(Type* p) { unref(p); }        \
    static bool IsFloating(Type*) { return false; } \
  };

SOLVENDA_G_REF_TRAITS(GBytes, g_bytes_ref, g_bytes_unref)
SOLVENDA_G_REF_TRAITS(GHashTable, g_hash_table_ref, g_hash_table_unref)
SOLVENDA_G_REF_TRAITS(GMainContext, g_main_context_ref, g_main_context_unref)
SOLVENDA_G_REF_TRAITS(GMainLoop, g_main_loop_ref, g_main_loop_unref)
SOLVENDA_G_REF_TRAITS(GSource, g_source_ref, g_source_unref)

#undef SOLVENDA_G_REF_TRAITS

template <typename T>
class GRefPtr {
 public:
  GRefPtr() = default;
  GRefPtr(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  GRefPtr(const GRefPtr& other) : ptr_(other.ptr_) {
    if (ptr_)
      GRefTraits<T>::Ref(ptr_);
  }
  GRefPtr(GRefPtr&& other) noexcept
      : ptr_(std::exchange(other.ptr_, nullptr)) {}
  ~GRefPtr() { reset(); }

  GRefPtr& operator=(const GRefPtr& other) {
    GRefPtr(other).swap(*this);
    return *this;
  }
  GRefPtr& operator=(GRefPtr&& other) noexcept {
    GRefPtr(std::move(other)).swap(*this);
    return *this;
  }

  // Takes over the caller's reference; a floating one is sunk into it.
  [[nodiscard]] static GRefPtr Adopt(T* p) {
    GRefPtr result;
    if (p && GRefTraits<T>::IsFloating(p))
      GRefTraits<T>::Sink(p);
    result.ptr_ = p;
    return result;
  }
  // Adds a reference of its own to a borrowed pointer.
  [[nodiscard]] static GRefPtr Ref(T* p) {
    GRefPtr result;
    result.ptr_ = p ? GRefTraits<T>::Sink(p) : nullptr;
    return result;
  }

  T* get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

  void reset() {
    if (T* p = std::exchange(ptr_, nullptr))
      GRefTraits<T>::Unref(p);
  }
  // Gives the reference to the caller (for "transfer full" parameters).
  [[nodiscard]] T* release() { return std::exchange(ptr_, nullptr); }
  void swap(GRefPtr& other) noexcept { std::swap(ptr_, other.ptr_); }

  bool operator==(const GRefPtr& other) const { return ptr_ == other.ptr_; }
  bool operator==(std::nullptr_t) const { return ptr_ == nullptr; }

 private:
  T* ptr_ = nullptr;
};

#endif  // PLATFORM_SRC_GLIB_G_REF_PTR_H_
