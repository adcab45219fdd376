// Preloaded into price-checker-admin (or the kiosk) by durability_check.py. It watches the file
// calls on paths under PC_SHIM_DIR and can
//   - fail the Nth call of one kind with an errno (PC_SHIM_FAIL="kind:N:ERRNO", N a number or
//     "all"; kinds: open write sync truncate rename link unlink mkdir),
//   - end the process with SIGKILL just before the Nth watched call of any kind (PC_SHIM_KILL=N),
//   - append each watched call, with the bytes written, to a trace (PC_SHIM_TRACE=FILE), from
//     which the checker builds the states a power loss can leave.
// Calls on other paths (the Qt libraries, temporary folders) pass through untouched.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#define MAX_FDS 4096

static char *g_paths[MAX_FDS];
static const char *g_dir;
static size_t g_dirLength;
static int g_failKind = -1;
static long g_failAt; // 0: every call of the kind
static int g_failErrno = EIO;
static long g_killAt;
static long g_calls[16];
static long g_allCalls;
static int g_trace = -1;
static int g_ready;

enum { K_OPEN, K_WRITE, K_SYNC, K_TRUNCATE, K_RENAME, K_LINK, K_UNLINK, K_MKDIR, K_COUNT };
static const char *const g_kinds[K_COUNT]
    = { "open", "write", "sync", "truncate", "rename", "link", "unlink", "mkdir" };

#define REAL(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

static void setUp(void)
{
    if (g_ready)
        return;
    g_ready = 1;
    g_dir = getenv("PC_SHIM_DIR");
    g_dirLength = g_dir ? strlen(g_dir) : 0;
    const char *fail = getenv("PC_SHIM_FAIL");
    if (fail && *fail) {
        char kind[32] = { 0 };
        char at[32] = { 0 };
        char err[32] = { 0 };
        if (sscanf(fail, "%31[^:]:%31[^:]:%31s", kind, at, err) >= 2) {
            for (int k = 0; k < K_COUNT; ++k) {
                if (strcmp(kind, g_kinds[k]) == 0)
                    g_failKind = k;
            }
            g_failAt = strcmp(at, "all") == 0 ? 0 : atol(at);
            if (strcmp(err, "ENOSPC") == 0)
                g_failErrno = ENOSPC;
        }
    }
    const char *kill = getenv("PC_SHIM_KILL");
    g_killAt = kill ? atol(kill) : 0;
    const char *trace = getenv("PC_SHIM_TRACE");
    if (trace && *trace) {
        int (*realOpen)(const char *, int, ...) = REAL(open);
        g_trace = realOpen(trace, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    }
}

static int watched(const char *path)
{
    setUp();
    return path && g_dir && g_dirLength && strncmp(path, g_dir, g_dirLength) == 0;
}

static const char *pathOf(int fd)
{
    setUp();
    return fd >= 0 && fd < MAX_FDS ? g_paths[fd] : NULL;
}

static void remember(int fd, const char *path)
{
    if (fd < 0 || fd >= MAX_FDS)
        return;
    free(g_paths[fd]);
    g_paths[fd] = path ? strdup(path) : NULL;
}

static void traceLine(const char *fmt, ...)
{
    if (g_trace < 0)
        return;
    char line[8192];
    va_list args;
    va_start(args, fmt);
    const int n = vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    if (n > 0)
        (void)!write(g_trace, line, (size_t)n < sizeof line ? (size_t)n : sizeof line - 1);
}

static void traceBytes(const char *what, const char *path, long long offset, const void *buf,
    size_t n)
{
    if (g_trace < 0)
        return;
    char *hex = malloc(2 * n + 1);
    if (!hex)
        return;
    static const char digits[] = "0123456789abcdef";
    for (size_t i = 0; i < n; ++i) {
        hex[2 * i] = digits[((const unsigned char *)buf)[i] >> 4];
        hex[2 * i + 1] = digits[((const unsigned char *)buf)[i] & 15];
    }
    hex[2 * n] = 0;
    char head[4200];
    const int h = snprintf(head, sizeof head, "%s\t%s\t%lld\t", what, path, offset);
    (void)!write(g_trace, head, (size_t)h);
    (void)!write(g_trace, hex, 2 * n);
    (void)!write(g_trace, "\n", 1);
    free(hex);
}

// Counts the call; kills the process or answers the errno to fail it with (0: go on).
static int due(int kind)
{
    ++g_allCalls;
    const long n = ++g_calls[kind];
    if (g_killAt && g_allCalls == g_killAt)
        raise(SIGKILL);
    if (kind == g_failKind && (g_failAt == 0 || n == g_failAt)) {
        traceLine("fail\t%s\t%ld\n", g_kinds[kind], n);
        return g_failErrno;
    }
    return 0;
}

static int openCommon(int dirfd, const char *path, int flags, mode_t mode, int at)
{
    setUp();
    char full[4096];
    const char *name = path;
    if (at && dirfd != AT_FDCWD && path[0] != '/' && pathOf(dirfd)) {
        snprintf(full, sizeof full, "%s/%s", pathOf(dirfd), path);
        name = full;
    }
    int (*realOpenat)(int, const char *, int, ...) = REAL(openat);
    if (!watched(name))
        return realOpenat(dirfd, path, flags, mode);
    struct stat st;
    const int existed = stat(name, &st) == 0;
    const int err = due(K_OPEN);
    if (err) {
        errno = err;
        return -1;
    }
    const int fd = realOpenat(dirfd, path, flags, mode);
    if (fd >= 0) {
        remember(fd, name);
        if (!existed && (flags & O_CREAT))
            traceLine("create\t%s\n", name);
        else if ((flags & O_TRUNC) && (flags & O_ACCMODE) != O_RDONLY)
            traceLine("truncate\t%s\t0\n", name);
    }
    return fd;
}

int open(const char *path, int flags, ...)
{
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    return openCommon(AT_FDCWD, path, flags, mode, 0);
}
int open64(const char *path, int flags, ...) __attribute__((alias("open")));

int openat(int dirfd, const char *path, int flags, ...)
{
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    return openCommon(dirfd, path, flags, mode, 1);
}
int openat64(int dirfd, const char *path, int flags, ...) __attribute__((alias("openat")));

int __open_2(const char *path, int flags)
{
    return openCommon(AT_FDCWD, path, flags, 0, 0);
}
int __open64_2(const char *path, int flags) __attribute__((alias("__open_2")));

int mkstemp(char *templ)
{
    setUp();
    const int watch = watched(templ);
    if (watch) {
        const int err = due(K_OPEN);
        if (err) {
            errno = err;
            return -1;
        }
    }
    const int fd = REAL(mkstemp)(templ);
    if (watch && fd >= 0) {
        remember(fd, templ);
        traceLine("create\t%s\n", templ);
    }
    return fd;
}
int mkstemp64(char *templ) __attribute__((alias("mkstemp")));

int close(int fd)
{
    setUp();
    if (fd >= 0 && fd < MAX_FDS && g_paths[fd]) {
        free(g_paths[fd]);
        g_paths[fd] = NULL;
    }
    return REAL(close)(fd);
}

ssize_t pwrite(int fd, const void *buf, size_t n, off_t offset)
{
    const char *path = pathOf(fd);
    if (path) {
        const int err = due(K_WRITE);
        if (err) {
            errno = err;
            return -1;
        }
    }
    const ssize_t r = REAL(pwrite)(fd, buf, n, offset);
    if (path && r > 0)
        traceBytes("write", path, (long long)offset, buf, (size_t)r);
    return r;
}
ssize_t pwrite64(int fd, const void *buf, size_t n, off_t offset) __attribute__((alias("pwrite")));

ssize_t write(int fd, const void *buf, size_t n)
{
    const char *path = pathOf(fd);
    if (!path)
        return REAL(write)(fd, buf, n);
    const int err = due(K_WRITE);
    if (err) {
        errno = err;
        return -1;
    }
    const off_t offset = lseek(fd, 0, SEEK_CUR);
    const ssize_t r = REAL(write)(fd, buf, n);
    if (r > 0)
        traceBytes("write", path, (long long)offset, buf, (size_t)r);
    return r;
}

static int syncCommon(int fd, int data)
{
    const char *path = pathOf(fd);
    if (path) {
        const int err = due(K_SYNC);
        if (err) {
            errno = err;
            return -1;
        }
    }
    const int r = data ? REAL(fdatasync)(fd) : REAL(fsync)(fd);
    if (path && r == 0)
        traceLine("sync\t%s\n", path);
    return r;
}

int fsync(int fd)
{
    return syncCommon(fd, 0);
}

int fdatasync(int fd)
{
    return syncCommon(fd, 1);
}

int ftruncate(int fd, off_t size)
{
    const char *path = pathOf(fd);
    if (path) {
        const int err = due(K_TRUNCATE);
        if (err) {
            errno = err;
            return -1;
        }
    }
    const int r = REAL(ftruncate)(fd, size);
    if (path && r == 0)
        traceLine("truncate\t%s\t%lld\n", path, (long long)size);
    return r;
}
int ftruncate64(int fd, off_t size) __attribute__((alias("ftruncate")));

int rename(const char *from, const char *to)
{
    if (watched(from) || watched(to)) {
        const int err = due(K_RENAME);
        if (err) {
            errno = err;
            return -1;
        }
    }
    const int r = REAL(rename)(from, to);
    if (r == 0 && (watched(from) || watched(to)))
        traceLine("rename\t%s\t%s\n", from, to);
    return r;
}

int link(const char *from, const char *to)
{
    if (watched(to)) {
        const int err = due(K_LINK);
        if (err) {
            errno = err;
            return -1;
        }
    }
    const int r = REAL(link)(from, to);
    if (r == 0 && watched(to))
        traceLine("link\t%s\t%s\n", from, to);
    return r;
}

int unlink(const char *path)
{
    if (watched(path)) {
        const int err = due(K_UNLINK);
        if (err) {
            errno = err;
            return -1;
        }
    }
    const int r = REAL(unlink)(path);
    if (r == 0 && watched(path))
        traceLine("unlink\t%s\n", path);
    return r;
}

int mkdir(const char *path, mode_t mode)
{
    if (watched(path)) {
        const int err = due(K_MKDIR);
        if (err) {
            errno = err;
            return -1;
        }
    }
    const int r = REAL(mkdir)(path, mode);
    if (r == 0 && watched(path))
        traceLine("mkdir\t%s\n", path);
    return r;
}
