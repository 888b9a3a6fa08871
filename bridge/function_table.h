// The functions of the JS bridge by the name a request gives in
// "funcName". Names compare byte-wise, so letter case counts; a name not in
// the table is answered as unknown. Each group of functions adds its own
// names from its own file (the Add...Functions members of
// TavriBrowserHandler), so a new group is a file of its own and one line
// where the handler fills its table.
//
// Threading: filled by the handler's constructor, read-only afterwards and
// read on the handler's task thread.
#ifndef BRIDGE_FUNCTION_TABLE_H_
#define BRIDGE_FUNCTION_TABLE_H_

#include <map>
#include <string>
#include <vector>

#include "include/cef_frame.h"
#include "include/cef_values.h"
#include "include/wrapper/cef_message_router.h"

namespace client::browser::tavri {

class TavriBrowserHandler;

// A table function: the request's params, the query's callback and the
// frame that asked. It runs on the handler's task thread.
using BridgeFunction = void (TavriBrowserHandler::*)(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<CefMessageRouterBrowserSide::Callback>& callback,
    const CefRefPtr<CefFrame>& frame);

class FunctionTable {
 public:
  FunctionTable() = default;
  FunctionTable(const FunctionTable&) = delete;
  FunctionTable& operator=(const FunctionTable&) = delete;

  // Serves |name| with |function|. Each name is added once.
  void Add(const std::string& name, BridgeFunction function);
  // Null for a name the table does not serve.
  BridgeFunction Find(const std::string& name) const;
  // The served names in byte order.
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, BridgeFunction> functions_;
};

}  // namespace client::browser::tavri

#endif  // BRIDGE_FUNCTION_TABLE_H_
