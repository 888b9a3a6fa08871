/*
 * Unpacks the init data into a scheme and a map of switches, copying each string, so the config
 * does not depend on |data| after Parse().
 */
#include "web_extension/core/extension_config.h"

#include "src/glib/g_unique_ptr.h"
#include "src/ipc/ipc_messages.h"

namespace web_extension {

// static
std::optional<ExtensionConfig> ExtensionConfig::Parse(GVariant* data) {
  if (!data ||
      !g_variant_is_of_type(data, G_VARIANT_TYPE(ipc::kExtensionInitType)))
    return std::nullopt;
  ExtensionConfig config;
  const char* scheme = nullptr;
  GVariantIter* raw_iter = nullptr;
  g_variant_get(data, "(&sa{ss})", &scheme, &raw_iter);
  // g_variant_get() allocates the iterator, so it must be freed here; the "&s" strings are
  // borrowed from |data|.
  GUniquePtr<GVariantIter> iter(raw_iter);
  config.internal_scheme_ = scheme;
  const char* name = nullptr;
  const char* value = nullptr;
  while (g_variant_iter_next(iter.get(), "{&s&s}", &name, &value))
    config.switches_[name] = value;
  return config;
}

// Tells a switch with an empty value from an absent one; SwitchValue() gives an empty string for
// both.
bool ExtensionConfig::HasSwitch(const std::string& name) const {
  return switches_.contains(name);
}

std::string ExtensionConfig::SwitchValue(const std::string& name) const {
  auto it = switches_.find(name);
  return it == switches_.end() ? std::string() : it->second;
}

}  // namespace web_extension
