// Settings of a windowless (off-screen) renderer.
#ifndef CONTEXT_OSR_RENDERER_SETTINGS_H_
#define CONTEXT_OSR_RENDERER_SETTINGS_H_

#include "include/cef_app.h"

namespace client {

struct OsrRendererSettings {
  // Outline the rectangles that were painted.
  bool show_update_rect = false;
  // Report the real screen bounds to the page.
  bool real_screen_bounds = true;
  bool shared_texture_enabled = false;
  bool external_begin_frame_enabled = false;
  int begin_frame_rate = 0;
  cef_color_t background_color = 0;
};

}  // namespace client

#endif  // CONTEXT_OSR_RENDERER_SETTINGS_H_
