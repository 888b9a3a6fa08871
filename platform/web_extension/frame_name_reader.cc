/*
 * Evaluates a small script in a sub-frame, in a separate script world created once and reused for
 * each read, and returns the name it finds. Failures and a missing attribute give an empty string,
 * so callers cannot tell them from an empty name.
 */
#include "web_extension/frame_name_reader.h"

#include "src/glib/g_unique_ptr.h"
#include "web_extension/script_util.h"

namespace web_extension {
namespace {

constexpr char kWorldName[] = "solvenda-frame-name";
constexpr char kReadNameScript[] =
    "(function() {"
    "  const element = window.frameElement;"
    "  const name = element ? element.getAttribute('name') : null;"
    "  return typeof name === 'string' ? name : '';"
    "})()";

}  // namespace

FrameNameReader::FrameNameReader()
    : world_(GRefPtr<WebKitScriptWorld>::Adopt(
          webkit_script_world_new_with_name(kWorldName))) {}

std::string FrameNameReader::Read(WebKitFrame* frame) const {
  if (!frame || webkit_frame_is_main_frame(frame))
    return std::string();
  GRefPtr<JSCContext> context = GRefPtr<JSCContext>::Adopt(
      webkit_frame_get_js_context_for_script_world(frame, world_.get()));
  if (!context)
    return std::string();
  GRefPtr<JSCValue> result = GRefPtr<JSCValue>::Adopt(
      jsc_context_evaluate(context.get(), kReadNameScript, -1));
  std::string name;
  if (result && jsc_value_is_string(result.get())) {
    GUniqueChars text(jsc_value_to_string(result.get()));
    name = text ? text.get() : "";
  }
  // Runs after the result has been read, so that an error in the script is not left behind in the
  // context.
  ClearException(context.get());
  return name;
}

}  // namespace web_extension
