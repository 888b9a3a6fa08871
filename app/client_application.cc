/*
 * Connects the desktop's application object with the delegate that does the work. Requests arrive
 * through the handler interface and are passed on only while a delegate is set. Quitting from the
 * menu therefore becomes a request to close the windows, and the run goes on until they are gone.
 */
#include "app/client_application.h"

#include <string>
#include <utility>

#include "include/base/thread_checks.h"
#include "util/build_config.h"

namespace client {
namespace {

// What marks a launch link among the arguments of a later start.
constexpr char kLaunchLinkMarker[] = "urlpath=";

}  // namespace

ClientApplication::ClientApplication()
    : application_(CefApplication::GetInstance()) {
  REQUIRE_UI_THREAD();
  if (!application_)
    application_ = CefApplication::Create(build_config::kApplicationId);
}

void ClientApplication::SetDelegate(CefRefPtr<ClientAppDelegate> delegate) {
  REQUIRE_UI_THREAD();
  // Stored before the handler is set, because waiting requests may arrive as soon as there is a
  // handler, and without a delegate the methods below would drop them.
  delegate_ = std::move(delegate);
  if (!application_)
    return;
  // Without a delegate the requests wait in the application object.
  application_->SetHandler(delegate_ ? this : nullptr);
}

void ClientApplication::Terminate() {
  REQUIRE_UI_THREAD();
  if (delegate_)
    delegate_->TryToTerminateApplication();
}

void ClientApplication::OnRelaunch(const std::vector<CefString>& arguments) {
  REQUIRE_UI_THREAD();
  if (!delegate_)
    return;
  bool had_link = false;
  // Each argument is searched for the marker at any position and passed on whole. With "a",
  // "urlpath=1" and "urlpath=2", two links are opened in that order and no reopen follows; with
  // "a" alone, only the reopen happens.
  for (const CefString& argument : arguments) {
    const std::string text = argument.ToString();
    if (text.find(kLaunchLinkMarker) == std::string::npos)
      continue;
    had_link = true;
    delegate_->HandleURLEvent(text);
  }
  if (!had_link)
    delegate_->ApplicationShouldHandleReopen();
}

void ClientApplication::OnActivate() {
  REQUIRE_UI_THREAD();
  if (delegate_)
    delegate_->ApplicationShouldHandleReopen();
}

void ClientApplication::OnQuit() {
  REQUIRE_UI_THREAD();
  Terminate();
}

void ClientApplication::OnTerminationSignal(int signal_number) {
  REQUIRE_UI_THREAD();
  if (delegate_)
    delegate_->TerminateOnSignal(signal_number);
}

}  // namespace client
