// CefCommandLine kept as program, wrapper words, switches in the order given
// and arguments.
//
// Threading: see cef_command_line.h; a read-only object never changes and
// may be read from any thread.
#ifndef PLATFORM_SRC_COMMAND_LINE_CEF_COMMAND_LINE_IMPL_H_
#define PLATFORM_SRC_COMMAND_LINE_CEF_COMMAND_LINE_IMPL_H_

#include <string>
#include <utility>
#include <vector>

#include "include/cef_command_line.h"

class CefCommandLineImpl : public CefCommandLine {
 public:
  explicit CefCommandLineImpl(bool read_only);
  CefCommandLineImpl(const CefCommandLineImpl&) = delete;
  CefCommandLineImpl& operator=(const CefCommandLineImpl&) = delete;

  // Fills a read-only object, which the public calls cannot.
  static CefRefPtr<CefCommandLine> CreateReadOnly(int argc,
                                                  const char* const* argv);

  bool IsValid() override;
  bool IsReadOnly() override;
  CefRefPtr<CefCommandLine> Copy() override;
  void InitFromArgv(int argc, const char* const* argv) override;
  void InitFromString(const CefString& command_line) override;
  void Reset() override;
  void GetArgv(std::vector<CefString>& argv) override;
  CefString GetCommandLineString() override;
  CefString GetProgram() override;
  void SetProgram(const CefString& program) override;
  bool HasSwitches() override;
  bool HasSwitch(const CefString& name) override;
  CefString GetSwitchValue(const CefString& name) override;
  void GetSwitches(SwitchMap& switches) override;
  void AppendSwitch(const CefString& name) override;
  void AppendSwitchWithValue(const CefString& name,
                             const CefString& value) override;
  void RemoveSwitch(const CefString& name) override;
  bool HasArguments() override;
  void GetArguments(ArgumentList& arguments) override;
  void AppendArgument(const CefString& argument) override;
  void PrependWrapper(const CefString& wrapper) override;

 private:
  using Switch = std::pair<std::string, std::string>;

  ~CefCommandLineImpl() override = default;

  void Parse(const std::vector<std::string>& argv);
  void SetSwitch(const std::string& name, const std::string& value);
  std::vector<Switch>::iterator FindSwitch(const std::string& name);
  // Program, wrapper words, switches, then "--" when an argument could be
  // taken for a switch, then the arguments.
  std::vector<std::string> Words() const;

  const bool read_only_;
  std::string program_;
  // Words between the program and the switches, left by PrependWrapper.
  std::vector<std::string> wrapper_args_;
  std::vector<Switch> switches_;
  std::vector<std::string> arguments_;

  IMPLEMENT_REFCOUNTING(CefCommandLineImpl);
};

#endif  // PLATFORM_SRC_COMMAND_LINE_CEF_COMMAND_LINE_IMPL_H_
