#include "util/single_instance.h"

#include <vector>

#include "include/base/thread_checks.h"
#include "include/cef_application.h"
#include "util/build_config.h"

namespace tavri_util {

bool IsProcessExists() {
  REQUIRE_UI_THREAD();
  CefRefPtr<CefApplication> application = CefApplication::GetInstance();
  if (!application)
    application = CefApplication::Create(build_config::kApplicationId);
  if (!application)
    return false;
  return !application->Register();
}

bool SendPipeMessage(CefRefPtr<CefCommandLine> command_line) {
  REQUIRE_UI_THREAD();
  CefRefPtr<CefApplication> application = CefApplication::GetInstance();
  if (!application || !command_line)
    return false;
  std::vector<CefString> argv;
  command_line->GetArgv(argv);
  return application->SendToPrimary(argv);
}

}  // namespace tavri_util
