// Makes every open with O_TMPFILE fail as on a file system without unnamed files,
// so that the end-to-end tests can run the named temporary files too.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>

// Stands in front of the C library's open calls when this object is loaded ahead of it. Each
// wrapper collects its arguments, lets the shared flag test refuse an unnamed file, and otherwise
// passes the call on unchanged to the next definition of the same name.
typedef int (*open_function)(const char*, int, ...);
typedef int (*openat_function)(int, const char*, int, ...);

static int refused(int flags) {
  // O_TMPFILE contains the O_DIRECTORY bit, so the whole mask is compared: opening a directory
  // with O_DIRECTORY alone gives a nonzero AND but is still let through.
  if ((flags & O_TMPFILE) != O_TMPFILE) return 0;
  errno = EOPNOTSUPP;
  return 1;
}

// Each expansion keeps its own next pointer, looked up on the first call not refused. RTLD_NEXT
// skips this object; calling the function by name would re-enter the wrapper.
#define OPEN_WRAPPER(name)                                            \
  int name(const char* path, int flags, ...) {                        \
    static open_function next;                                        \
    va_list args;                                                     \
    va_start(args, flags);                                            \
    mode_t mode = (mode_t)va_arg(args, int);                          \
    va_end(args);                                                     \
    if (refused(flags)) return -1;                                    \
    if (!next) next = (open_function)dlsym(RTLD_NEXT, #name);         \
    return next(path, flags, mode);                                   \
  }
#define OPENAT_WRAPPER(name)                                          \
  int name(int dir, const char* path, int flags, ...) {               \
    static openat_function next;                                      \
    va_list args;                                                     \
    va_start(args, flags);                                            \
    mode_t mode = (mode_t)va_arg(args, int);                          \
    va_end(args);                                                     \
    if (refused(flags)) return -1;                                    \
    if (!next) next = (openat_function)dlsym(RTLD_NEXT, #name);       \
    return next(dir, path, flags, mode);                              \
  }

// Programs built for large files call the 64 names, which are separate symbols and need their own
// wrappers.
OPEN_WRAPPER(open)
OPEN_WRAPPER(open64)
OPENAT_WRAPPER(openat)
OPENAT_WRAPPER(openat64)
