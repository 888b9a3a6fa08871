/*
 * Checks how CefCommandLine splits argv arrays and strings into a program, switches and arguments,
 * and how it joins them again. Small helpers turn CefString lists into std::string lists, so that
 * one expectation compares a whole list and its order. The tests build an object, in some cases
 * edit it, then look at its getters or at the rebuilt line, which puts switches before arguments.
 * The last test works on the process-wide line, which SetGlobalCommandLine replaces and whose
 * handed-out objects refuse changes.
 */
#include "include/cef_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/command_line/command_line_global.h"

namespace {

// The count comes from the vector and no closing null pointer is added, so InitFromArgv has to go
// by the count alone.
CefRefPtr<CefCommandLine> FromArgv(const std::vector<const char*>& argv) {
  CefRefPtr<CefCommandLine> line = CefCommandLine::CreateCommandLine();
  line->InitFromArgv(static_cast<int>(argv.size()), argv.data());
  return line;
}

std::vector<std::string> Strings(const std::vector<CefString>& list) {
  std::vector<std::string> out;
  out.reserve(list.size());
  for (const auto& s : list)
    out.push_back(s.ToString());
  return out;
}

std::vector<std::string> Arguments(CefRefPtr<CefCommandLine> line) {
  CefCommandLine::ArgumentList arguments;
  line->GetArguments(arguments);
  return Strings(arguments);
}

// Unlike Arguments, this gives the whole line word by word: program, switches, a "--" where one is
// needed, then arguments.
std::vector<std::string> Argv(CefRefPtr<CefCommandLine> line) {
  std::vector<CefString> argv;
  line->GetArgv(argv);
  return Strings(argv);
}

// The table fixes the parsing rules. A word is split at its first "=", so the url case keeps
// "?a=b" in its value. "-" and "--=v" have no name and stay arguments, while "---x" loses two
// dashes and gives the name "-x". The first "--" ends the switches and is dropped; a second one is
// an ordinary argument.
TEST(CommandLineTest, ParsesSwitchesAndArguments) {
  struct Case {
    std::vector<const char*> argv;
    std::vector<std::pair<std::string, std::string>> switches;
    std::vector<std::string> arguments;
  } cases[] = {
      {{"/app"}, {}, {}},
      {{"/app", "--flag"}, {{"flag", ""}}, {}},
      {{"/app", "--url=https://h/?a=b"}, {{"url", "https://h/?a=b"}}, {}},
      {{"/app", "-single", "-k=v"}, {{"single", ""}, {"k", "v"}}, {}},
      {{"/app", "--Mixed", "--mixed=2"}, {{"Mixed", ""}, {"mixed", "2"}}, {}},
      {{"/app", "--empty="}, {{"empty", ""}}, {}},
      {{"/app", "file.txt", "--a", "x y"}, {{"a", ""}}, {"file.txt", "x y"}},
      {{"/app", "-", "--=v", "---x"}, {{"-x", ""}}, {"-", "--=v"}},
      {{"/app", "--a", "--", "--b", "--", "c"},
       {{"a", ""}},
       {"--b", "--", "c"}},
  };
  for (const auto& c : cases) {
    CefRefPtr<CefCommandLine> line = FromArgv(c.argv);
    // The first case has only a program, so argv[1] may be read only after the size check.
    const std::string label = c.argv.size() > 1 ? c.argv[1] : "(none)";
    EXPECT_EQ(line->GetProgram().ToString(), "/app");
    CefCommandLine::SwitchMap switches;
    line->GetSwitches(switches);
    // The lookups below would miss a switch that should not be there; comparing the sizes catches
    // it.
    EXPECT_EQ(switches.size(), c.switches.size()) << label;
    for (const auto& [name, value] : c.switches) {
      EXPECT_TRUE(line->HasSwitch(name)) << label << " " << name;
      // "--flag" and "--empty=" both give an empty value, so HasSwitch above is what proves that
      // the switch exists.
      EXPECT_EQ(line->GetSwitchValue(name).ToString(), value) << label;
    }
    EXPECT_EQ(line->HasSwitches(), !c.switches.empty()) << label;
    EXPECT_EQ(Arguments(line), c.arguments) << label;
    EXPECT_EQ(line->HasArguments(), !c.arguments.empty()) << label;
  }
}

TEST(CommandLineTest, NamesAreCaseSensitive) {
  CefRefPtr<CefCommandLine> line = FromArgv({"/app", "--Debug=1"});
  EXPECT_TRUE(line->HasSwitch("Debug"));
  EXPECT_FALSE(line->HasSwitch("debug"));
  // An absent switch reads as an empty value, the same as a switch without one.
  EXPECT_TRUE(line->GetSwitchValue("debug").empty());
}

TEST(CommandLineTest, CommandLineStringKeepsSwitchOrder) {
  // The names z, a, m are out of alphabetical order, so a store that sorted them would fail. The
  // arguments stand on both sides of the switches to show that they move behind them but keep
  // their own order.
  CefRefPtr<CefCommandLine> line =
      FromArgv({"/app", "in.txt", "--z=1", "--a", "--m=x", "out.txt"});
  EXPECT_EQ(line->GetCommandLineString().ToString(),
            "/app --z=1 --a --m=x in.txt out.txt");

  line->AppendSwitchWithValue("a", "new");  // replaced where it stands
  // A new switch goes after the existing switches but still before the arguments.
  line->AppendSwitch("b");
  line->AppendArgument("last");
  EXPECT_EQ(line->GetCommandLineString().ToString(),
            "/app --z=1 --a=new --m=x --b in.txt out.txt last");
  EXPECT_EQ(Argv(line),
            (std::vector<std::string>{"/app", "--z=1", "--a=new", "--m=x",
                                      "--b", "in.txt", "out.txt", "last"}));

  line->RemoveSwitch("z");
  // Removing a name that is not there must leave the line as it is.
  line->RemoveSwitch("absent");
  EXPECT_FALSE(line->HasSwitch("z"));
  EXPECT_EQ(line->GetCommandLineString().ToString(),
            "/app --a=new --m=x --b in.txt out.txt last");
}

TEST(CommandLineTest, ArgumentsThatLookLikeSwitchesStayArguments) {
  // "--" is not kept as an argument, yet Argv has to write it again before "-rf". Without it,
  // reading the result back would turn "--evil=1" into a switch.
  CefRefPtr<CefCommandLine> line = FromArgv({"/app", "--v", "--", "-rf"});
  line->AppendArgument("--evil=1");
  const std::vector<std::string> argv = Argv(line);
  EXPECT_EQ(argv,
            (std::vector<std::string>{"/app", "--v", "--", "-rf", "--evil=1"}));
  // Reading the argv back gives the same switches and arguments.
  std::vector<const char*> raw;
  // The pointers borrow from the strings in argv, which must stay alive and unchanged until
  // FromArgv has read them.
  raw.reserve(argv.size());
  for (const auto& a : argv)
    raw.push_back(a.c_str());
  CefRefPtr<CefCommandLine> again = FromArgv(raw);
  EXPECT_FALSE(again->HasSwitch("evil"));
  EXPECT_EQ(Arguments(again), (std::vector<std::string>{"-rf", "--evil=1"}));

  // Names that could not be read back as the same switch are refused.
  line->AppendSwitchWithValue("a=b", "c");
  // An empty name would be written as "--", the mark that ends the switches, and "--a=b=c" would
  // be read back as switch a with the value "b=c".
  line->AppendSwitch("");
  EXPECT_FALSE(line->HasSwitch("a=b"));
  EXPECT_FALSE(line->HasSwitch(""));
}

TEST(CommandLineTest, InitFromStringGroupsQuotedWords) {
  CefRefPtr<CefCommandLine> line = CefCommandLine::CreateCommandLine();
  // Quotes group blanks even in the middle of a word, a run of blanks separates words just once,
  // and a quoted empty word is kept as an empty argument.
  line->InitFromString("/app  --name=\"two words\" \"an argument\" \"\" plain");
  EXPECT_EQ(line->GetSwitchValue("name").ToString(), "two words");
  EXPECT_EQ(Arguments(line),
            (std::vector<std::string>{"an argument", "", "plain"}));
}

TEST(CommandLineTest, PrependWrapperPutsWordsBeforeTheProgram) {
  CefRefPtr<CefCommandLine> line = FromArgv({"/app", "--a", "x"});
  // The wrapper text is split at blanks. Its first word becomes the program, and the rest goes
  // before the old program, which is now an ordinary word of the line.
  line->PrependWrapper("gdb --args");
  EXPECT_EQ(line->GetProgram().ToString(), "gdb");
  EXPECT_EQ(Argv(line),
            (std::vector<std::string>{"gdb", "--args", "/app", "--a", "x"}));
}

TEST(CommandLineTest, CopyIsIndependentAndResetEmpties) {
  CefRefPtr<CefCommandLine> line = FromArgv({"/app", "--a=1", "arg"});
  // Independence is checked both ways: edits to the copy must not show in the source, and
  // resetting the source must not empty the copy.
  CefRefPtr<CefCommandLine> copy = line->Copy();
  copy->AppendSwitchWithValue("a", "2");
  copy->AppendArgument("more");
  copy->SetProgram("/other");
  EXPECT_EQ(line->GetCommandLineString().ToString(), "/app --a=1 arg");
  EXPECT_EQ(copy->GetCommandLineString().ToString(), "/other --a=2 arg more");

  line->Reset();
  EXPECT_TRUE(line->GetProgram().empty());
  EXPECT_FALSE(line->HasSwitches());
  EXPECT_FALSE(line->HasArguments());
  EXPECT_EQ(copy->GetSwitchValue("a").ToString(), "2");
}

TEST(CommandLineTest, GlobalCommandLineIsReadOnly) {
  CefRefPtr<CefCommandLine> before = CefCommandLine::GetGlobalCommandLine();
  ASSERT_TRUE(before);
  EXPECT_TRUE(before->IsReadOnly());
  // The text is saved before the global line is replaced, as the object is compared with it
  // afterwards.
  const CefString before_text = before->GetCommandLineString();

  const char* argv[] = {"/usr/bin/solvenda", "--lang=de", "start.html"};
  SetGlobalCommandLine(3, argv);
  // An object handed out earlier keeps the line it had.
  EXPECT_EQ(before->GetCommandLineString(), before_text);
  CefRefPtr<CefCommandLine> global = CefCommandLine::GetGlobalCommandLine();
  ASSERT_TRUE(global);
  EXPECT_TRUE(global->IsReadOnly());
  EXPECT_EQ(global->GetSwitchValue("lang").ToString(), "de");

  // Each kind of change is tried on the read-only object, and the text afterwards must be exactly
  // the one that was set.
  global->AppendSwitch("x");
  global->AppendSwitchWithValue("lang", "fr");
  global->RemoveSwitch("lang");
  global->AppendArgument("y");
  global->SetProgram("/bin/sh");
  global->PrependWrapper("w");
  global->InitFromString("other --z");
  global->Reset();
  EXPECT_EQ(global->GetCommandLineString().ToString(),
            "/usr/bin/solvenda --lang=de start.html");
  // Fetching the global line again shows that the changes did not reach the shared state behind
  // the object either.
  EXPECT_EQ(
      CefCommandLine::GetGlobalCommandLine()->GetSwitchValue("lang").ToString(),
      "de");

  // Copying is the way to get an editable line from a read-only one.
  CefRefPtr<CefCommandLine> copy = global->Copy();
  EXPECT_FALSE(copy->IsReadOnly());
  copy->AppendSwitch("x");
  EXPECT_TRUE(copy->HasSwitch("x"));
  EXPECT_FALSE(global->HasSwitch("x"));
}

}  // namespace
