/*
 * Checks how a command line is sorted into a process type. Each row of a table goes through
 * ClientApp::GetProcessType: no type switch means the browser process, a known name in its exact
 * case gives its own type, and any other value in the table gives OtherProcess.
 */
#include "app/client_app.h"

#include <string>

#include <gtest/gtest.h>

#include "include/cef_command_line.h"

namespace {

using client::ClientApp;

// The first word of the text stands for the program, the switches follow it.
CefRefPtr<CefCommandLine> CommandLine(const std::string& text) {
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->InitFromString(text);
  return command_line;
}

TEST(ClientAppTest, ClassifiesByTheTypeSwitch) {
  struct Case {
    std::string command_line;
    ClientApp::ProcessType expected;
  } cases[] = {
      {"solvenda", ClientApp::BrowserProcess},
      {"solvenda --url=http://tests/ --IsAdmin", ClientApp::BrowserProcess},
      {"solvenda --type=renderer", ClientApp::RendererProcess},
      {"solvenda --type=gpu-process", ClientApp::GpuProcess},
      {"solvenda --type=utility", ClientApp::UtilityProcess},
      {"solvenda --type=cacheserver", ClientApp::CacheServerProcess},
      {"solvenda --type=Renderer", ClientApp::OtherProcess},
      {"solvenda --type=zygote", ClientApp::OtherProcess},
      {"solvenda --type=renderer2", ClientApp::OtherProcess},
      {"solvenda --type", ClientApp::OtherProcess},
      {"solvenda --type=", ClientApp::OtherProcess},
      // An argument is not a switch.
      {"solvenda -- --type=renderer", ClientApp::BrowserProcess},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClientApp::GetProcessType(CommandLine(c.command_line)),
              c.expected)
        << c.command_line;
  }
}

}  // namespace
