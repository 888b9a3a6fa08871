/*
 * Keeps the bridge's functions in a map ordered by name, which gives exact lookups and a sorted
 * list of names.
 */
#include "bridge/function_table.h"

#include "include/base/cef_logging.h"

namespace client::browser::tavri {

void FunctionTable::Add(const std::string& name, BridgeFunction function) {
  // On a duplicate, emplace keeps the earlier function and returns false, which ends the process
  // at the CHECK.
  const bool added = functions_.emplace(name, function).second;
  // Two groups claiming one name would make one of them unreachable.
  CHECK(added) << "bridge function added twice: " << name;
}

BridgeFunction FunctionTable::Find(const std::string& name) const {
  const auto found = functions_.find(name);
  return found == functions_.end() ? nullptr : found->second;
}

std::vector<std::string> FunctionTable::Names() const {
  std::vector<std::string> names;
  names.reserve(functions_.size());
  for (const auto& [name, function] : functions_)
    names.push_back(name);
  return names;
}

}  // namespace client::browser::tavri
