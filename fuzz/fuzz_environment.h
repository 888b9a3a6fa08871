// The process set-up every fuzz target starts with: the code under test
// logs through the file logger, which must neither fill the user's log
// folder nor the disk over millions of inputs. HOME and the XDG folders
// point below a path that can never be a folder, so the logger never gets
// a run folder and drops its lines once its queue is full. Settings files
// that a target writes go to a private temporary folder.
//
// Threading: the fuzzer's main thread, before the first input.
#ifndef FUZZ_FUZZ_ENVIRONMENT_H_
#define FUZZ_FUZZ_ENVIRONMENT_H_

#include <string>

namespace fuzz {

void PrepareFuzzEnvironment();
// A private temporary folder of this process, removed at its exit.
const std::string& ScratchFolder();

}  // namespace fuzz

#endif  // FUZZ_FUZZ_ENVIRONMENT_H_
