// std::unique_ptr for GLib and C types, each with the deleter that type needs.
//
//   GUniquePtr<GVariant> v(g_variant_ref_sink(g_variant_new_int32(1)));
//   GUniqueChars text(g_strdup_printf("%d", n));
//   GUniqueStrv lines(g_strsplit(text.get(), "\n", -1));
//
// Ownership is adopted as is: the pointer must carry one reference (or be the
// only owner) that the deleter may drop. Reference-counted GObject types
// belong in GRefPtr instead.
//
// Threading: like std::unique_ptr; the owned object keeps its own rules.
#ifndef PLATFORM_SRC_GLIB_G_UNIQUE_PTR_H_
#define PLATFORM_SRC_GLIB_G_UNIQUE_PTR_H_

#include <glib.h>

#include <memory>

template <typename T>
struct GDeleter;

#define SOLVENDA_G_DELETER(Type, free_call) \
  template <>                               \
  struct GDeleter<Type> {                   \
    void operator()(Type* p) const {        \
      if (p)                                \
        free_call;                          \
    }                                       \
  };

SOLVENDA_G_DELETER(GArray, g_array_unref(p))
SOLVENDA_G_DELETER(GByteArray, g_byte_array_unref(p))
SOLVENDA_G_DELETER(GBytes, g_bytes_unref(p))
SOLVENDA_G_DELETER(GChecksum, g_checksum_free(p))
SOLVENDA_G_DELETER(GDateTime, g_date_time_unref(p))
SOLVENDA_G_DELETER(GDir, g_dir_close(p))
SOLVENDA_G_DELETER(GError, g_error_free(p))
SOLVENDA_G_DELETER(GHashTable, g_hash_table_unref(p))
SOLVENDA_G_DELETER(GKeyFile, g_key_file_unref(p))
SOLVENDA_G_DELETER(GMainContext, g_main_context_unref(p))
SOLVENDA_G_DELETER(GMainLoop, g_main_loop_unref(p))
SOLVENDA_G_DELETER(GMappedFile, g_mapped_file_unref(p))
SOLVENDA_G_DELETER(GMatchInfo, g_match_info_unref(p))
SOLVENDA_G_DELETER(GPtrArray, g_ptr_array_unref(p))
SOLVENDA_G_DELETER(GRegex, g_regex_unref(p))
SOLVENDA_G_DELETER(GString, g_string_free(p, TRUE))
SOLVENDA_G_DELETER(GTimeZone, g_time_zone_unref(p))
SOLVENDA_G_DELETER(GUri, g_uri_unref(p))
SOLVENDA_G_DELETER(GVariant, g_variant_unref(p))
SOLVENDA_G_DELETER(GVariantBuilder, g_variant_builder_unref(p))
SOLVENDA_G_DELETER(GVariantIter, g_variant_iter_free(p))
SOLVENDA_G_DELETER(GVariantType, g_variant_type_free(p))
// Owning a source means the source stops with its owner: it is detached from
// its context (if attached) before the reference goes.
SOLVENDA_G_DELETER(GSource, (g_source_destroy(p), g_source_unref(p)))

#undef SOLVENDA_G_DELETER

template <typename T>
using GUniquePtr = std::unique_ptr<T, GDeleter<T>>;

// Memory from g_malloc, g_strdup and friends.
struct GFreeDeleter {
  void operator()(void* p) const { g_free(p); }
};
using GUniqueChars = std::unique_ptr<char, GFreeDeleter>;

// NULL-terminated string arrays (g_strsplit, g_key_file_get_keys...).
struct GStrvDeleter {
  void operator()(char** p) const { g_strfreev(p); }
};
using GUniqueStrv = std::unique_ptr<char*, GStrvDeleter>;

#endif  // PLATFORM_SRC_GLIB_G_UNIQUE_PTR_H_
