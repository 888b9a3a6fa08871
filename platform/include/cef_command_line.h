// A program's command line: program, switches with optional values, and
// arguments.
//
// Switches are given as "--name" or "--name=value" ("-name" is accepted too);
// names are case-sensitive. A bare "--" ends the switches: everything after it
// is an argument. Threading: one object is used by one thread at a time; the
// global command line is read-only.
#ifndef PLATFORM_INCLUDE_CEF_COMMAND_LINE_H_
#define PLATFORM_INCLUDE_CEF_COMMAND_LINE_H_

#include <map>
#include <vector>

#include "include/cef_base_ref_counted.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_string.h"

class CefCommandLine : public virtual CefBaseRefCounted {
 public:
  using ArgumentList = std::vector<CefString>;
  using SwitchMap = std::map<CefString, CefString>;

  static CefRefPtr<CefCommandLine> CreateCommandLine();
  // The process's command line, once the platform has been initialised
  // with it; an empty read-only one before.
  static CefRefPtr<CefCommandLine> GetGlobalCommandLine();

  virtual bool IsValid() = 0;
  virtual bool IsReadOnly() = 0;
  virtual CefRefPtr<CefCommandLine> Copy() = 0;
  virtual void InitFromArgv(int argc, const char* const* argv) = 0;
  // Splits on spaces; double quotes group words.
  virtual void InitFromString(const CefString& command_line) = 0;
  virtual void Reset() = 0;
  virtual void GetArgv(std::vector<CefString>& argv) = 0;
  // The program, then "--name" or "--name=value" per switch in the order
  // given, then the arguments, joined by spaces.
  virtual CefString GetCommandLineString() = 0;
  virtual CefString GetProgram() = 0;
  virtual void SetProgram(const CefString& program) = 0;
  virtual bool HasSwitches() = 0;
  virtual bool HasSwitch(const CefString& name) = 0;
  // Empty when absent or given without a value.
  virtual CefString GetSwitchValue(const CefString& name) = 0;
  virtual void GetSwitches(SwitchMap& switches) = 0;
  virtual void AppendSwitch(const CefString& name) = 0;
  // Replaces the value when the switch is present already.
  virtual void AppendSwitchWithValue(const CefString& name,
                                     const CefString& value) = 0;
  virtual void RemoveSwitch(const CefString& name) = 0;
  virtual bool HasArguments() = 0;
  virtual void GetArguments(ArgumentList& arguments) = 0;
  virtual void AppendArgument(const CefString& argument) = 0;
  virtual void PrependWrapper(const CefString& wrapper) = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_COMMAND_LINE_H_
