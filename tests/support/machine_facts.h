// What the machine says about itself through the plain C library, for
// checks of the client's own description of it.
//
// Threading: any thread.
#ifndef TESTS_SUPPORT_MACHINE_FACTS_H_
#define TESTS_SUPPORT_MACHINE_FACTS_H_

#include <string>

namespace test_support {

// gethostname; empty when it fails.
std::string HostName();
// The login name of the current user; empty when unknown.
std::string AccountName();

}  // namespace test_support

#endif  // TESTS_SUPPORT_MACHINE_FACTS_H_
