// The GLib ownership helpers of the platform layer.
#include <gio/gio.h>
#include <glib-object.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "src/glib/g_error_holder.h"
#include "src/glib/g_ref_ptr.h"
#include "src/glib/g_signal_connection.h"
#include "src/glib/g_unique_ptr.h"
#include "tests/support/temp_home.h"

namespace {

// Reads the count without changing it, so the object must still be alive when this is called.
guint RefCount(gpointer object) {
  return G_OBJECT(object)->ref_count;
}

// Has the form of a GObject weak notification; the second parameter tells where the object was and
// is not needed.
void SetFlag(gpointer data, GObject*) {
  *static_cast<bool*>(data) = true;
}

TEST(GRefPtrTest, AdoptCopyMoveAndResetKeepTheCountRight) {
  bool finalized = false;
  GObject* raw = static_cast<GObject*>(g_object_new(G_TYPE_OBJECT, nullptr));
  // A weak reference does not add to the count, so the expected numbers below are those of the
  // pointers alone.
  g_object_weak_ref(raw, &SetFlag, &finalized);
  {
    // Adopt takes over the reference that g_object_new returned, so the count stays 1; Ref further
    // down adds one of its own.
    GRefPtr<GObject> owner = GRefPtr<GObject>::Adopt(raw);
    EXPECT_EQ(RefCount(raw), 1u);
    GRefPtr<GObject> copy = owner;
    EXPECT_EQ(RefCount(raw), 2u);
    // A move hands the reference over, so the count stays 2 and only the source becomes empty.
    GRefPtr<GObject> moved = std::move(copy);
    EXPECT_FALSE(copy);  // NOLINT(bugprone-use-after-move): the point
    EXPECT_EQ(RefCount(raw), 2u);
    moved.reset();
    EXPECT_EQ(RefCount(raw), 1u);

    GRefPtr<GObject> extra = GRefPtr<GObject>::Ref(raw);
    EXPECT_EQ(RefCount(raw), 2u);
    EXPECT_TRUE(extra == owner);
  }
  // At the end of the block extra and owner gave up the last two references, which ran SetFlag.
  EXPECT_TRUE(finalized);
}

TEST(GRefPtrTest, FloatingReferenceIsSunkIntoThePointer) {
  GInitiallyUnowned* raw = static_cast<GInitiallyUnowned*>(
      g_object_new(G_TYPE_INITIALLY_UNOWNED, nullptr));
  ASSERT_TRUE(g_object_is_floating(raw));
  // A floating reference has no owner yet. Adopt claims it, which clears the floating mark and
  // leaves the count at 1; adding a reference instead would give 2 and leak the object.
  GRefPtr<GInitiallyUnowned> owner = GRefPtr<GInitiallyUnowned>::Adopt(raw);
  EXPECT_FALSE(g_object_is_floating(raw));
  EXPECT_EQ(RefCount(raw), 1u);

  // Ref has to sink as well, so that a newly made variant can be passed in directly.
  GRefPtr<GVariant> variant = GRefPtr<GVariant>::Ref(g_variant_new_int32(42));
  EXPECT_FALSE(g_variant_is_floating(variant.get()));
  EXPECT_EQ(g_variant_get_int32(variant.get()), 42);
}

void CountFree(gpointer data) {
  ++*static_cast<int*>(data);
}

TEST(GUniquePtrTest, DeleterFreesWithTheTypesOwnFunction) {
  int freed = 0;
  static const char kData[] = "abc";
  {
    // The data is static, so the free function just counts. It runs when the last reference to the
    // bytes goes, which shows that the deleter released them.
    GUniquePtr<GBytes> bytes(
        g_bytes_new_with_free_func(kData, 3, &CountFree, &freed));
    EXPECT_EQ(g_bytes_get_size(bytes.get()), 3u);
    EXPECT_EQ(freed, 0);
  }
  EXPECT_EQ(freed, 1);

  GUniqueChars text(g_strdup_printf("%d-%s", 7, "x"));
  EXPECT_STREQ(text.get(), "7-x");
  GUniqueStrv parts(g_strsplit("a,b,c", ",", -1));
  EXPECT_EQ(g_strv_length(parts.get()), 3u);
}

TEST(GUniquePtrTest, OwnedSourceIsDetachedWithItsOwner) {
  GUniquePtr<GMainContext> context(g_main_context_new());
  guint id = 0;
  {
    GUniquePtr<GSource> source(g_idle_source_new());
    // The context takes its own reference, so releasing ours alone would leave the source
    // attached. The lookup after the block shows that the deleter also removes it from the
    // context.
    id = g_source_attach(source.get(), context.get());
    EXPECT_TRUE(g_main_context_find_source_by_id(context.get(), id));
  }
  EXPECT_FALSE(g_main_context_find_source_by_id(context.get(), id));
}

TEST(GErrorHolderTest, CollectsTheErrorOfACall) {
  test_support::TempDir dir;
  std::string missing = dir.path() + "/missing.txt";
  GErrorHolder err;
  EXPECT_FALSE(err);
  // Without an error the message is an empty string and not null, so it can be printed without a
  // check.
  EXPECT_STREQ(err.message(), "");

  gchar* contents = nullptr;
  EXPECT_FALSE(
      g_file_get_contents(missing.c_str(), &contents, nullptr, err.out()));
  ASSERT_TRUE(err);
  EXPECT_TRUE(err.Matches(G_FILE_ERROR, G_FILE_ERROR_NOENT));
  EXPECT_NE(std::string(err.message()), "");

  // Reusing the slot frees the first error; GLib wants it empty.
  EXPECT_FALSE(
      g_file_get_contents(missing.c_str(), &contents, nullptr, err.out()));
  // Ownership moves to taken, which frees the error, and the holder is empty again.
  GUniquePtr<GError> taken = err.release();
  EXPECT_FALSE(err);
  EXPECT_EQ(taken->code, G_FILE_ERROR_NOENT);
}

void CountCancel(GCancellable*, gpointer data) {
  ++*static_cast<int*>(data);
}

TEST(GSignalConnectionTest, DisconnectsWhenDestroyed) {
  GRefPtr<GCancellable> cancellable =
      GRefPtr<GCancellable>::Adopt(g_cancellable_new());
  int calls = 0;
  {
    GSignalConnection connection = GSignalConnection::Connect(
        cancellable.get(), "cancelled", G_CALLBACK(&CountCancel), &calls);
    EXPECT_TRUE(connection.connected());
    g_cancellable_cancel(cancellable.get());
    EXPECT_EQ(calls, 1);
    // Cancelling something already cancelled emits nothing. Without this reset the last cancel
    // would be silent, and the final count would be 1 even if the handler were still connected.
    g_cancellable_reset(cancellable.get());

    GSignalConnection moved = std::move(connection);
    // NOLINTNEXTLINE(bugprone-use-after-move,clang-analyzer-cplusplus.Move)
    EXPECT_FALSE(connection.connected());  // a moved-from one is empty
    // The moved-to connection now owns the handler and disconnects it at the end of the block.
    EXPECT_TRUE(moved.connected());
  }
  g_cancellable_cancel(cancellable.get());
  EXPECT_EQ(calls, 1);
}

TEST(GSignalConnectionTest, OutlivingTheInstanceIsHarmless) {
  GRefPtr<GCancellable> cancellable =
      GRefPtr<GCancellable>::Adopt(g_cancellable_new());
  int calls = 0;
  GSignalConnection connection = GSignalConnection::Connect(
      cancellable.get(), "cancelled", G_CALLBACK(&CountCancel), &calls);
  // This was the only reference: the connection holds none, otherwise the object would live on and
  // still be connected.
  cancellable.reset();  // finalized; the handler went with it
  EXPECT_FALSE(connection.connected());
  // Must do nothing, as the instance it was connected to no longer exists.
  connection.Disconnect();
  EXPECT_EQ(calls, 0);
}

}  // namespace
