// Browser command ids by their symbolic names ("IDC_BACK", ...), as the
// client's command lists name them. The context-menu names resolve to the
// ids this layer's context-menu model uses (cef_menu_model.h), the custom
// ranges to the client's own id range; the other commands of the
// application menu get fixed ids of their own, outside those ranges.
//
// Threading: any thread.
#ifndef PLATFORM_INCLUDE_CEF_COMMAND_IDS_H_
#define PLATFORM_INCLUDE_CEF_COMMAND_IDS_H_

#include "include/cef_string.h"

// The id of the command named |name|; -1 for a name this layer has no
// command for.
int cef_id_for_command_id_name(const CefString& name);

#endif  // PLATFORM_INCLUDE_CEF_COMMAND_IDS_H_
