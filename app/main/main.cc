/*
 * Hands the arguments to RunMain, whose result becomes the exit status.
 */
#include "app/client_main.h"

int main(int argc, char* argv[]) {
  return client::RunMain(argc, argv);
}
