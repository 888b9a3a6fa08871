// The same client as a later version: the update cycle's test offers it as
// the newer release of the installed tree. Its version overrides the weak
// one of the build.
extern "C" const char solvenda_client_version[] = SOLVENDA_NEXT_VERSION;
