// Loading the screen relay from the Frameworks folder: the client's tree
// has it with both functions; a missing library or one without the
// functions fails the load, which is tried again later; and the message of
// a position is laid out as the renderer side reads it.
#include "bridge/screen_relay_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bridge/screen_relay_message.h"
#include "include/cef_parser.h"
#include "tests/support/temp_home.h"

namespace {

using client::browser::tavri::ScreenRelayLibrary;

TEST(ScreenRelayLibraryTest, TheTreesLibraryLoadsAndAMissingOneIsTriedAgain) {
  ScreenRelayLibrary built;
  EXPECT_TRUE(built.Load()) << ScreenRelayLibrary::DefaultPath();
  EXPECT_TRUE(built.loaded());

  test_support::TempDir folder;
  const std::string path = folder.path() + "/libscreen_relay.so";
  ScreenRelayLibrary later(path);
  EXPECT_FALSE(later.Load());
  EXPECT_FALSE(later.loaded());
  // Closing what never loaded is harmless.
  later.Close();
  std::filesystem::copy_file(ScreenRelayLibrary::DefaultPath(), path);
  EXPECT_TRUE(later.Load());
}

TEST(ScreenRelayLibraryTest, ALibraryWithoutTheFunctionsDoesNotLoad) {
  // The probe library is a real shared library, but no screen relay.
  const std::string other =
      std::filesystem::path(ScreenRelayLibrary::DefaultPath())
          .replace_filename("libdevice_probe.so")
          .string();
  ScreenRelayLibrary library(other);
  EXPECT_FALSE(library.Load());
  EXPECT_FALSE(library.loaded());
}

TEST(ScreenRelayLibraryTest, PositionMessageLayout) {
  CefRefPtr<CefProcessMessage> message =
      client::browser::tavri::BuildScreenRelayMessage(104, 174.5f, 492, 372, 1);
  EXPECT_EQ(message->GetName().ToString(), "TavriCustomMsg");
  CefRefPtr<CefListValue> args = message->GetArgumentList();
  ASSERT_EQ(args->GetSize(), 4u);
  EXPECT_EQ(args->GetType(0), VTYPE_INT);
  EXPECT_EQ(args->GetInt(0), 0);
  EXPECT_EQ(args->GetType(1), VTYPE_INT);
  EXPECT_EQ(args->GetInt(1), 0);
  EXPECT_EQ(args->GetType(2), VTYPE_BOOL);
  EXPECT_TRUE(args->GetBool(2));
  ASSERT_EQ(args->GetType(3), VTYPE_STRING);
  EXPECT_EQ(args->GetString(3).ToString(),
            "{\"funcName\":\"ScreenRelayPos\",\"params\":{\"h\":372.0,"
            "\"screen_id\":1,\"w\":492.0,\"x\":104.0,\"y\":174.5}}");
}

}  // namespace
