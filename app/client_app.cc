/*
 * Derives the kind of a process from the "type" switch of its command line and registers the
 * "local" scheme when the engine asks for it. The classification compares the switch's value with
 * a fixed table; a missing switch and a value without a row each have their own answer.
 */
#include "app/client_app.h"

#include <string>

#include "include/base/thread_checks.h"

namespace client {
namespace {

constexpr char kProcessTypeSwitch[] = "type";

struct NamedType {
  const char* name;
  ClientApp::ProcessType type;
};

constexpr NamedType kNamedTypes[] = {
    {"renderer", ClientApp::RendererProcess},
    {"gpu-process", ClientApp::GpuProcess},
    {"utility", ClientApp::UtilityProcess},
    {"cacheserver", ClientApp::CacheServerProcess},
};

}  // namespace

// static
ClientApp::ProcessType ClientApp::GetProcessType(
    CefRefPtr<CefCommandLine> command_line) {
  // Presence decides, not the value: "--type=" with nothing after it matches no row and ends as
  // OtherProcess, not as BrowserProcess.
  if (!command_line->HasSwitch(kProcessTypeSwitch))
    return BrowserProcess;
  const std::string value =
      command_line->GetSwitchValue(kProcessTypeSwitch).ToString();
  for (const NamedType& named : kNamedTypes) {
    if (value == named.name)
      return named.type;
  }
  return OtherProcess;
}

void ClientApp::OnRegisterCustomSchemes(
    CefRawPtr<CefSchemeRegistrar> registrar) {
  REQUIRE_UI_THREAD();
  RegisterCustomSchemes(registrar);
}

// static
void ClientApp::RegisterCustomSchemes(CefRawPtr<CefSchemeRegistrar> registrar) {
  REQUIRE_UI_THREAD();
  // CEF needs the same custom scheme registered in each process, so the name and options are
  // constants of the shared base class.
  registrar->AddCustomScheme(kLocalScheme, kLocalSchemeOptions);
}

}  // namespace client
