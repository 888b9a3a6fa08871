/*
 * Holds one factory for the whole process, which ForOpener consults for each popup; with none set,
 * the caller gets null.
 */
#include "src/browser/popup_view_slot.h"

#include <utility>

namespace platform {
namespace {

PopupViewSlot::Factory& CurrentFactory() {
  // Never freed, so the factory's captured state is not destroyed during static destruction at
  // exit.
  static auto* factory = new PopupViewSlot::Factory;
  return *factory;
}

}  // namespace

// static
void PopupViewSlot::SetFactory(Factory factory) {
  CurrentFactory() = std::move(factory);
}

// static
std::unique_ptr<PopupViewSlot> PopupViewSlot::ForOpener(
    CefRefPtr<CefBrowser> opener,
    const CefBrowserSettings& settings,
    CefRefPtr<CefClient> client) {
  const Factory& factory = CurrentFactory();
  if (!factory)
    return nullptr;
  return factory(std::move(opener), settings, std::move(client));
}

}  // namespace platform
