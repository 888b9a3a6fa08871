/*
 * Makes the three event parts for one browser and passes Disconnect on to each of them; they live
 * as long as this object, so Disconnect needs no null checks.
 */
#include "src/browser/dialog_events.h"

#include "src/browser/context_menu_events.h"
#include "src/browser/download_events.h"
#include "src/browser/file_chooser_events.h"

namespace platform {

DialogEvents::DialogEvents(BrowserImpl* browser)
    : file_chooser_(std::make_unique<FileChooserEvents>(browser)),
      downloads_(std::make_unique<DownloadEvents>(browser)),
      context_menu_(std::make_unique<ContextMenuEvents>(browser)) {}

// Defined here because the header only forward-declares the parts, and deleting them needs their
// full types.
DialogEvents::~DialogEvents() = default;

void DialogEvents::Disconnect() {
  file_chooser_->Disconnect();
  downloads_->Disconnect();
  context_menu_->Disconnect();
}

}  // namespace platform
