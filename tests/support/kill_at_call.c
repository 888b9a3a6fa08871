/* Preloaded into a helper by tests (LD_PRELOAD) to kill it at a chosen
 * point, as a crash or a power loss would: $SOLVENDA_KILL_AT names the call
 * ("renameat2", "rename", "syncfs", "symlinkat", "fork", or "write:N" for
 * the Nth write), and the process gets SIGKILL just before that call runs. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int KillHere(const char* call) {
  const char* at = getenv("SOLVENDA_KILL_AT");
  if (!at)
    return 0;
  size_t length = strlen(call);
  if (strncmp(at, call, length) != 0)
    return 0;
  if (at[length] == '\0')
    return 1;
  if (at[length] != ':')
    return 0;
  static int count = 0;
  return ++count == atoi(at + length + 1);
}

#define KILL_BEFORE(call)  \
  do {                     \
    if (KillHere(call))    \
      raise(SIGKILL);      \
  } while (0)

int renameat2(int olddirfd, const char* oldpath, int newdirfd,
              const char* newpath, unsigned int flags) {
  KILL_BEFORE("renameat2");
  int (*real)(int, const char*, int, const char*, unsigned int) =
      dlsym(RTLD_NEXT, "renameat2");
  return real(olddirfd, oldpath, newdirfd, newpath, flags);
}

int rename(const char* oldpath, const char* newpath) {
  KILL_BEFORE("rename");
  int (*real)(const char*, const char*) = dlsym(RTLD_NEXT, "rename");
  return real(oldpath, newpath);
}

int syncfs(int fd) {
  KILL_BEFORE("syncfs");
  int (*real)(int) = dlsym(RTLD_NEXT, "syncfs");
  return real(fd);
}

int symlinkat(const char* target, int dirfd, const char* linkpath) {
  KILL_BEFORE("symlinkat");
  int (*real)(const char*, int, const char*) = dlsym(RTLD_NEXT, "symlinkat");
  return real(target, dirfd, linkpath);
}

pid_t fork(void) {
  KILL_BEFORE("fork");
  pid_t (*real)(void) = dlsym(RTLD_NEXT, "fork");
  return real();
}

ssize_t write(int fd, const void* buffer, size_t count) {
  KILL_BEFORE("write");
  ssize_t (*real)(int, const void*, size_t) = dlsym(RTLD_NEXT, "write");
  return real(fd, buffer, count);
}
