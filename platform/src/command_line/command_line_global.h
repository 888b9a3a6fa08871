// The process-wide command line behind CefCommandLine::GetGlobalCommandLine.
//
// Threading: any thread. Objects handed out earlier keep the line they had;
// later calls of GetGlobalCommandLine see the new one.
#ifndef PLATFORM_SRC_COMMAND_LINE_COMMAND_LINE_GLOBAL_H_
#define PLATFORM_SRC_COMMAND_LINE_COMMAND_LINE_GLOBAL_H_

// Called by the platform's initialisation with the process's argv.
void SetGlobalCommandLine(int argc, const char* const* argv);

#endif  // PLATFORM_SRC_COMMAND_LINE_COMMAND_LINE_GLOBAL_H_
