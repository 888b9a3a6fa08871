// How long the web-process extension keeps the page callbacks of pending
// window.cefQuery calls.
#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include <optional>

#include "src/glib/g_ref_ptr.h"
#include "web_extension/core/query_callback_table.h"

namespace web_extension {
namespace {

// Each test starts with its own JavaScript context and an empty table. The table is declared after
// the context, so it is destroyed first and lets go of its functions while the context reference
// still exists.
class QueryCallbackTableTest : public testing::Test {
 protected:
  QueryCallbackTableTest()
      : context_(GRefPtr<JSCContext>::Adopt(jsc_context_new())) {}

  // Fills in only the success function and the persistence flag. The parentheses make the script
  // an expression, so evaluating it yields the function itself; -1 says the text is
  // NUL-terminated.
  QueryCallbackTable::Callbacks Make(bool persistent) {
    QueryCallbackTable::Callbacks callbacks;
    callbacks.on_success = GRefPtr<JSCValue>::Adopt(
        jsc_context_evaluate(context_.get(), "(function(r) {})", -1));
    callbacks.persistent = persistent;
    return callbacks;
  }

  GRefPtr<JSCContext> context_;
  QueryCallbackTable table_;
};

TEST_F(QueryCallbackTableTest, ResponsesEndQueriesByKind) {
  struct Case {
    bool persistent;
    bool success;
    bool stays;
  } cases[] = {
      {false, true, false},
      {false, false, false},
      {true, true, true},
      {true, false, false},
  };
  int id = 0;
  for (const Case& c : cases) {
    // A fresh id per case matters because the third case leaves its entry behind: id 3 is still in
    // the table when id 4 is added.
    ++id;
    table_.Add(1, id, Make(c.persistent));
    std::optional<QueryCallbackTable::Callbacks> taken =
        table_.TakeForResponse(1, id, c.success);
    ASSERT_TRUE(taken) << id;
    EXPECT_TRUE(taken->on_success) << id;
    EXPECT_EQ(taken->persistent, c.persistent);
    EXPECT_EQ(table_.Contains(1, id), c.stays) << id;
  }
}

TEST_F(QueryCallbackTableTest, PersistentQueryAnswersRepeatedly) {
  table_.Add(1, 5, Make(true));
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(table_.TakeForResponse(1, 5, true));
  // A failure ends even a persistent query, but its callbacks are still handed out this one last
  // time.
  EXPECT_TRUE(table_.TakeForResponse(1, 5, false));
  EXPECT_FALSE(table_.TakeForResponse(1, 5, true));
}

TEST_F(QueryCallbackTableTest, UnknownOrForeignIdsFindNothing) {
  table_.Add(1, 5, Make(false));
  EXPECT_FALSE(table_.TakeForResponse(1, 6, true));
  // The same query id from another frame is another query.
  EXPECT_FALSE(table_.TakeForResponse(2, 5, true));
  EXPECT_FALSE(table_.Remove(2, 5));
  EXPECT_TRUE(table_.Contains(1, 5));
}

TEST_F(QueryCallbackTableTest, RemovalByQueryFrameAndAll) {
  table_.Add(1, 1, Make(true));
  table_.Add(1, 2, Make(false));
  table_.Add(2, 3, Make(false));
  // The largest 64-bit frame id has to work as an ordinary key, both here and in RemoveFrame
  // below.
  table_.Add(G_MAXUINT64, 4, Make(false));
  EXPECT_TRUE(table_.Remove(1, 2));
  EXPECT_FALSE(table_.Remove(1, 2));
  table_.RemoveFrame(1);
  EXPECT_FALSE(table_.Contains(1, 1));
  EXPECT_TRUE(table_.Contains(2, 3));
  EXPECT_TRUE(table_.Contains(G_MAXUINT64, 4));
  table_.RemoveFrame(G_MAXUINT64);
  // Query 3 of frame 2 is the one left, so Clear still has something to remove.
  EXPECT_EQ(table_.size(), 1u);
  table_.Clear();
  EXPECT_EQ(table_.size(), 0u);
}

TEST_F(QueryCallbackTableTest, DroppedCallbacksReleaseTheirFunctions) {
  bool released = false;
  QueryCallbackTable::Callbacks callbacks = Make(false);
  g_object_weak_ref(
      G_OBJECT(callbacks.on_success.get()),
      [](gpointer flag, GObject*) { *static_cast<bool*>(flag) = true; },
      &released);
  // Moving hands over the test's reference. A copy kept here would hold the function alive and the
  // flag would stay false after RemoveFrame.
  table_.Add(3, 1, std::move(callbacks));
  EXPECT_FALSE(released);
  table_.RemoveFrame(3);
  EXPECT_TRUE(released);
}

}  // namespace
}  // namespace web_extension
