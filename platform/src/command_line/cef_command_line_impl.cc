/*
 * Keeps a command line in parsed form and turns it back into words on request. Loading from argv
 * or from a string first makes a word list, which Parse sorts into program, switches and
 * arguments; Words rebuilds a list from those parts for GetArgv and GetCommandLineString. The
 * public calls that change the object do nothing when it is read-only, so CreateReadOnly goes to
 * Parse directly. Switch names stay unique because parsing and appending both store through
 * SetSwitch.
 */
#include "src/command_line/cef_command_line_impl.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view kSwitchTerminator = "--";

// Splits "--name=value", "--name" or "-name"; false for anything else,
// including a prefix without a name ("-", "--=x").
bool SplitSwitch(std::string_view arg, std::string* name, std::string* value) {
  // The longer prefix is tested first: "--name" also begins with "-" and would otherwise yield the
  // name "-name".
  if (arg.substr(0, 2) == "--")
    arg.remove_prefix(2);
  else if (arg.substr(0, 1) == "-")
    arg.remove_prefix(1);
  else
    return false;
  // Only the first '=' separates, so "--size=1=2" gives the name "size" and the value "1=2". An
  // '=' at position 0 leaves no name, and "--" alone fails because nothing remains after the
  // prefix.
  const size_t equals = arg.find('=');
  if (equals == 0 || arg.empty())
    return false;
  *name = std::string(arg.substr(0, equals));
  *value = equals == std::string_view::npos
               ? std::string()
               : std::string(arg.substr(equals + 1));
  return true;
}

// The terminator needs its own test because SplitSwitch rejects "--". The name and value are
// thrown away; only the verdict counts.
bool LooksLikeSwitch(std::string_view arg) {
  std::string name;
  std::string value;
  return arg == kSwitchTerminator || SplitSwitch(arg, &name, &value);
}

// Splits on spaces; double quotes group words and are dropped.
std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  bool in_quotes = false;
  for (char c : text) {
    if (c == '"') {
      in_quotes = !in_quotes;
      // Set by the quote itself, so that "" yields an empty word instead of vanishing. The text a
      // "b c" "" gives three words: a, b c and an empty one.
      in_word = true;
    } else if (c == ' ' && !in_quotes) {
      if (in_word)
        words.push_back(std::move(word));
      // A moved-from string has unspecified contents, so it is cleared before the next word is
      // collected.
      word.clear();
      in_word = false;
    } else {
      word.push_back(c);
      in_word = true;
    }
  }
  // No space follows the last word, so it is stored here. An unclosed quote simply runs to the end
  // of the text.
  if (in_word)
    words.push_back(std::move(word));
  return words;
}

std::string Join(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) {
    if (!out.empty())
      out.push_back(' ');
    out += word;
  }
  return out;
}

}  // namespace

// static
CefRefPtr<CefCommandLine> CefCommandLine::CreateCommandLine() {
  return new CefCommandLineImpl(/*read_only=*/false);
}

// static
CefRefPtr<CefCommandLine> CefCommandLineImpl::CreateReadOnly(
    int argc,
    const char* const* argv) {
  CefRefPtr<CefCommandLineImpl> line = new CefCommandLineImpl(true);
  std::vector<std::string> words;
  // A null argv gives no words whatever argc says. A null entry becomes an empty word, so the
  // words after it keep their positions.
  for (int i = 0; argv && i < argc; ++i)
    words.emplace_back(argv[i] ? argv[i] : "");
  line->Parse(words);
  return line;
}

CefCommandLineImpl::CefCommandLineImpl(bool read_only)
    : read_only_(read_only) {}

bool CefCommandLineImpl::IsValid() {
  return true;
}

bool CefCommandLineImpl::IsReadOnly() {
  return read_only_;
}

// The copy is writable even when the source is read-only, which is how a caller gets an editable
// version of a read-only line. Later changes to the copy do not reach the source.
CefRefPtr<CefCommandLine> CefCommandLineImpl::Copy() {
  CefRefPtr<CefCommandLineImpl> copy = new CefCommandLineImpl(false);
  copy->program_ = program_;
  copy->wrapper_args_ = wrapper_args_;
  copy->switches_ = switches_;
  copy->arguments_ = arguments_;
  return copy;
}

void CefCommandLineImpl::InitFromArgv(int argc, const char* const* argv) {
  if (read_only_)
    return;
  std::vector<std::string> words;
  for (int i = 0; argv && i < argc; ++i)
    words.emplace_back(argv[i] ? argv[i] : "");
  Parse(words);
}

void CefCommandLineImpl::InitFromString(const CefString& command_line) {
  if (read_only_)
    return;
  Parse(SplitWords(command_line.ToString()));
}

void CefCommandLineImpl::Reset() {
  if (read_only_)
    return;
  // An empty list makes Parse clear all four parts and stop, which leaves the program empty too.
  Parse({});
}

void CefCommandLineImpl::GetArgv(std::vector<CefString>& argv) {
  argv.clear();
  for (const std::string& word : Words())
    argv.emplace_back(word);
}

CefString CefCommandLineImpl::GetCommandLineString() {
  return CefString(Join(Words()));
}

CefString CefCommandLineImpl::GetProgram() {
  return CefString(program_);
}

void CefCommandLineImpl::SetProgram(const CefString& program) {
  if (!read_only_)
    program_ = program.ToString();
}

bool CefCommandLineImpl::HasSwitches() {
  return !switches_.empty();
}

bool CefCommandLineImpl::HasSwitch(const CefString& name) {
  return FindSwitch(name.ToString()) != switches_.end();
}

CefString CefCommandLineImpl::GetSwitchValue(const CefString& name) {
  auto it = FindSwitch(name.ToString());
  // A missing switch and a switch without a value both give an empty string; HasSwitch tells them
  // apart.
  return it == switches_.end() ? CefString() : CefString(it->second);
}

void CefCommandLineImpl::GetSwitches(SwitchMap& switches) {
  switches.clear();
  for (const auto& [name, value] : switches_)
    switches[CefString(name)] = CefString(value);
}

void CefCommandLineImpl::AppendSwitch(const CefString& name) {
  AppendSwitchWithValue(name, CefString());
}

void CefCommandLineImpl::AppendSwitchWithValue(const CefString& name,
                                               const CefString& value) {
  const std::string key = name.ToString();
  // A name with '=' would read back as a different switch.
  if (read_only_ || key.empty() || key.find('=') != std::string::npos)
    return;
  SetSwitch(key, value.ToString());
}

void CefCommandLineImpl::RemoveSwitch(const CefString& name) {
  if (read_only_)
    return;
  auto it = FindSwitch(name.ToString());
  if (it != switches_.end())
    switches_.erase(it);
}

bool CefCommandLineImpl::HasArguments() {
  return !arguments_.empty();
}

void CefCommandLineImpl::GetArguments(ArgumentList& arguments) {
  arguments.clear();
  for (const std::string& argument : arguments_)
    arguments.emplace_back(argument);
}

void CefCommandLineImpl::AppendArgument(const CefString& argument) {
  if (!read_only_)
    arguments_.push_back(argument.ToString());
}

// Puts the wrapper's first word in the program's place and moves the old program behind the
// wrapper's other words. With the program "app", the wrapper "gdb --args" gives the program "gdb"
// and the wrapper words "--args", "app". A second wrapper "nice -n 5" then gives "nice" with "-n",
// "5", "gdb", "--args", "app", so the latest wrapper is outermost. A blank wrapper changes
// nothing.
void CefCommandLineImpl::PrependWrapper(const CefString& wrapper) {
  if (read_only_)
    return;
  std::vector<std::string> words = SplitWords(wrapper.ToString());
  if (words.empty())
    return;
  std::vector<std::string> rest(words.begin() + 1, words.end());
  // An empty program is left out, as it would otherwise become an empty word in the middle of the
  // line.
  if (!program_.empty())
    rest.push_back(program_);
  rest.insert(rest.end(), wrapper_args_.begin(), wrapper_args_.end());
  program_ = words.front();
  wrapper_args_ = std::move(rest);
}

// Replaces the whole state; the first word is taken as the program even if it starts with a dash.
// The words app, --a=1, -b, x, --, -c give the program "app", the switches a=1 and b with no
// value, and the arguments "x" and "-c". Switches may follow arguments, as only the terminator
// ends switch parsing.
void CefCommandLineImpl::Parse(const std::vector<std::string>& argv) {
  program_.clear();
  wrapper_args_.clear();
  switches_.clear();
  arguments_.clear();
  if (argv.empty())
    return;
  program_ = argv.front();
  bool parse_switches = true;
  for (size_t i = 1; i < argv.size(); ++i) {
    const std::string& arg = argv[i];
    // Only the first terminator is consumed. A later "--" is kept as an ordinary argument.
    if (parse_switches && arg == kSwitchTerminator) {
      parse_switches = false;
      continue;
    }
    std::string name;
    std::string value;
    if (parse_switches && SplitSwitch(arg, &name, &value))
      SetSwitch(name, value);
    else
      arguments_.push_back(arg);
  }
}

void CefCommandLineImpl::SetSwitch(const std::string& name,
                                   const std::string& value) {
  // A repeated switch takes the last value but keeps its first position: --a=1 --b --a=2 is stored
  // as a=2, then b.
  auto it = FindSwitch(name);
  if (it != switches_.end())
    it->second = value;
  else
    switches_.emplace_back(name, value);
}

// A linear search that compares names exactly, including case. The iterator must be used before
// switches_ is next added to or erased from.
std::vector<CefCommandLineImpl::Switch>::iterator
CefCommandLineImpl::FindSwitch(const std::string& name) {
  return std::find_if(switches_.begin(), switches_.end(),
                      [&name](const Switch& s) { return s.first == name; });
}

std::vector<std::string> CefCommandLineImpl::Words() const {
  std::vector<std::string> words;
  // Pushed even when empty, because Parse takes the first word as the program and would otherwise
  // swallow a switch or an argument.
  words.push_back(program_);
  words.insert(words.end(), wrapper_args_.begin(), wrapper_args_.end());
  for (const auto& [name, value] : switches_) {
    std::string word = "--" + name;
    // "--name=" and "--name" both parse to an empty value, so leaving out the '=' loses nothing.
    if (!value.empty())
      word.append("=").append(value);
    words.push_back(std::move(word));
  }
  // Keeps an argument such as "-rf" from reading back as a switch.
  if (std::any_of(arguments_.begin(), arguments_.end(), LooksLikeSwitch))
    words.emplace_back(kSwitchTerminator);
  words.insert(words.end(), arguments_.begin(), arguments_.end());
  return words;
}
