/* slowfs: a folder shown through FUSE as a slow network share would show it.

   slowfs BACKING MOUNTPOINT [fuse options]

   Every operation on the mount is passed to the same name under BACKING,
   after a delay of its own (a round trip). The file ".slowfs" at the
   mount's root is no file of the folder but the switch board; it answers
   at once and counts nothing:
     - read: "ops N\ndelay MS\nstate S\n" (N: the operations since the
       last "reset"; S: run, stall or gone);
     - write one command per write: "delay MS" (the time each operation
       takes), "stall" (every operation waits until "run" or "gone"; "stall MS":
       for MS milliseconds at most, as a link that comes back),
       "run", "gone" (every operation fails with EIO, as a share that went
       away); a stall holds the operations on content (see trip), "reset" (the count starts again).
   With SLOWFS_LOG set, each operation counted is written there (its
   name and path). The kernel keeps no names, attributes or pages of the mount, so each
   call a program makes is a round trip, as on a share. */

#define FUSE_USE_VERSION 31
#define _GNU_SOURCE

#include <fuse3/fuse.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#define CONTROL "/.slowfs"

enum { RUN, STALL, GONE };

static char backing[PATH_MAX];
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t changed = PTHREAD_COND_INITIALIZER;
static long ops;
static long delayMs;
static int state = RUN;
static struct timespec stallEnd; /* a stall with a bound ends then (tv_sec 0: none) */

/* The switch board, and the root folder on the way to it, answer at once
   whatever the switches say. */
static int is_control(const char* path) { return strcmp(path, CONTROL) == 0; }
static int is_root(const char* path) { return strcmp(path, "/") == 0; }

/* One round trip: counted, delayed, held while stalled (Holds: only the
   operations on a file's or folder's content), 0 or -EIO. */
static FILE* logFile;

static int trip_(int holds, const char* op, const char* path) {
    pthread_mutex_lock(&lock);
    ++ops;
    if (logFile) {
        fprintf(logFile, "%s %s\n", op, path);
        fflush(logFile);
    }
    const long delay = delayMs;
    pthread_mutex_unlock(&lock);
    if (delay > 0) {
        struct timespec t = {delay / 1000, (delay % 1000) * 1000000L};
        while (nanosleep(&t, &t) != 0 && errno == EINTR) {
        }
    }
    pthread_mutex_lock(&lock);
    while (holds && state == STALL) {
        if (stallEnd.tv_sec == 0) {
            pthread_cond_wait(&changed, &lock);
        } else if (pthread_cond_timedwait(&changed, &lock, &stallEnd) == ETIMEDOUT && state == STALL) {
            state = RUN;
            pthread_cond_broadcast(&changed);
        }
    }
    const int gone = state == GONE;
    pthread_mutex_unlock(&lock);
    return gone ? -EIO : 0;
}

/* Under Wine the names' operations (open, create, rename, remove, the
   attributes) run in the wineserver, and one held there would hold every
   program of the prefix, which no Windows share does; a stall holds the
   content's operations (read, write, flush, a folder's listing), which
   run on the thread that asked. */
#define trip() trip_(0, __func__, path)
#define content_trip() trip_(1, __func__, path)

static void real(char* out, const char* path) { snprintf(out, PATH_MAX, "%s%s", backing, path); }

#define TRIP()                   \
    do {                         \
        const int t_ = trip();   \
        if (t_ != 0) return t_;  \
    } while (0)
#define CONTENT_TRIP()                 \
    do {                               \
        const int t_ = content_trip(); \
        if (t_ != 0) return t_;        \
    } while (0)

static int control_text(char* out, size_t size) {
    pthread_mutex_lock(&lock);
    const char* names[] = {"run", "stall", "gone"};
    const int n = snprintf(out, size, "ops %ld\ndelay %ld\nstate %s\n", ops, delayMs, names[state]);
    pthread_mutex_unlock(&lock);
    return n;
}

static int fs_getattr(const char* path, struct stat* st, struct fuse_file_info* fi) {
    (void)fi;
    if (is_control(path)) {
        memset(st, 0, sizeof *st);
        st->st_mode = S_IFREG | 0666;
        st->st_nlink = 1;
        st->st_size = 4096;
        return 0;
    }
    if (!is_root(path)) TRIP();
    char p[PATH_MAX];
    real(p, path);
    return lstat(p, st) == 0 ? 0 : -errno;
}

static int fs_access(const char* path, int mask) {
    if (is_control(path) || is_root(path)) return 0;
    TRIP();
    char p[PATH_MAX];
    real(p, path);
    return access(p, mask) == 0 ? 0 : -errno;
}

static int fs_readdir(const char* path, void* buf, fuse_fill_dir_t fill, off_t offset, struct fuse_file_info* fi,
                      enum fuse_readdir_flags flags) {
    (void)offset, (void)fi, (void)flags;
    CONTENT_TRIP();
    char p[PATH_MAX];
    real(p, path);
    DIR* d = opendir(p);
    if (!d) return -errno;
    struct dirent* e;
    while ((e = readdir(d)) != NULL) {
        struct stat st;
        memset(&st, 0, sizeof st);
        st.st_ino = e->d_ino;
        st.st_mode = (mode_t)e->d_type << 12;
        if (fill(buf, e->d_name, &st, 0, 0)) break;
    }
    closedir(d);
    return 0;
}

static int fs_mkdir(const char* path, mode_t mode) {
    TRIP();
    char p[PATH_MAX];
    real(p, path);
    return mkdir(p, mode) == 0 ? 0 : -errno;
}

static int fs_unlink(const char* path) {
    if (is_control(path)) return -EPERM;
    TRIP();
    char p[PATH_MAX];
    real(p, path);
    return unlink(p) == 0 ? 0 : -errno;
}

static int fs_rmdir(const char* path) {
    TRIP();
    char p[PATH_MAX];
    real(p, path);
    return rmdir(p) == 0 ? 0 : -errno;
}

static int fs_rename(const char* from, const char* to, unsigned int flags) {
    if (is_control(from) || is_control(to)) return -EPERM;
    const char* path = from;
    TRIP();
    char a[PATH_MAX], b[PATH_MAX];
    real(a, from);
    real(b, to);
    return renameat2(AT_FDCWD, a, AT_FDCWD, b, flags) == 0 ? 0 : -errno;
}

static int fs_link(const char* from, const char* to) {
    const char* path = from;
    TRIP();
    char a[PATH_MAX], b[PATH_MAX];
    real(a, from);
    real(b, to);
    return link(a, b) == 0 ? 0 : -errno;
}

static int fs_chmod(const char* path, mode_t mode, struct fuse_file_info* fi) {
    (void)fi;
    if (is_control(path)) return 0;
    TRIP();
    char p[PATH_MAX];
    real(p, path);
    return chmod(p, mode) == 0 ? 0 : -errno;
}

static int fs_chown(const char* path, uid_t uid, gid_t gid, struct fuse_file_info* fi) {
    (void)fi;
    if (is_control(path)) return 0;
    TRIP();
    char p[PATH_MAX];
    real(p, path);
    return lchown(p, uid, gid) == 0 ? 0 : -errno;
}

static int fs_truncate(const char* path, off_t size, struct fuse_file_info* fi) {
    if (is_control(path)) return 0;
    TRIP();
    if (fi) return ftruncate((int)fi->fh, size) == 0 ? 0 : -errno;
    char p[PATH_MAX];
    real(p, path);
    return truncate(p, size) == 0 ? 0 : -errno;
}

static int fs_utimens(const char* path, const struct timespec tv[2], struct fuse_file_info* fi) {
    if (is_control(path)) return 0;
    TRIP();
    if (fi) return futimens((int)fi->fh, tv) == 0 ? 0 : -errno;
    char p[PATH_MAX];
    real(p, path);
    return utimensat(AT_FDCWD, p, tv, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : -errno;
}

static int fs_open(const char* path, struct fuse_file_info* fi) {
    fi->direct_io = 1;
    if (is_control(path)) {
        fi->fh = (uint64_t)-1;
        return 0;
    }
    TRIP();
    char p[PATH_MAX];
    real(p, path);
    const int fd = open(p, fi->flags & ~O_NOFOLLOW);
    if (fd < 0) return -errno;
    fi->fh = (uint64_t)fd;
    return 0;
}

static int fs_create(const char* path, mode_t mode, struct fuse_file_info* fi) {
    fi->direct_io = 1;
    if (is_control(path)) return -EEXIST;
    TRIP();
    char p[PATH_MAX];
    real(p, path);
    const int fd = open(p, fi->flags | O_CREAT, mode);
    if (fd < 0) return -errno;
    fi->fh = (uint64_t)fd;
    return 0;
}

static int fs_read(const char* path, char* buf, size_t size, off_t offset, struct fuse_file_info* fi) {
    if (is_control(path)) {
        char text[256];
        const int n = control_text(text, sizeof text);
        if (offset >= n) return 0;
        const size_t left = (size_t)(n - offset);
        const size_t count = size < left ? size : left;
        memcpy(buf, text + offset, count);
        return (int)count;
    }
    CONTENT_TRIP();
    const ssize_t n = pread((int)fi->fh, buf, size, offset);
    return n < 0 ? -errno : (int)n;
}

static int fs_write(const char* path, const char* buf, size_t size, off_t offset, struct fuse_file_info* fi) {
    if (is_control(path)) {
        char command[64];
        const size_t n = size < sizeof command - 1 ? size : sizeof command - 1;
        memcpy(command, buf, n);
        command[n] = 0;
        pthread_mutex_lock(&lock);
        if (strncmp(command, "delay ", 6) == 0)
            delayMs = atol(command + 6);
        else if (strncmp(command, "stall", 5) == 0) {
            state = STALL;
            const long ms = atol(command + 5);
            memset(&stallEnd, 0, sizeof stallEnd);
            if (ms > 0) {
                clock_gettime(CLOCK_REALTIME, &stallEnd);
                stallEnd.tv_sec += ms / 1000;
                stallEnd.tv_nsec += (ms % 1000) * 1000000L;
                if (stallEnd.tv_nsec >= 1000000000L) {
                    stallEnd.tv_sec += 1;
                    stallEnd.tv_nsec -= 1000000000L;
                }
            }
        }
        else if (strncmp(command, "run", 3) == 0)
            state = RUN;
        else if (strncmp(command, "gone", 4) == 0)
            state = GONE;
        else if (strncmp(command, "reset", 5) == 0)
            ops = 0;
        pthread_cond_broadcast(&changed);
        pthread_mutex_unlock(&lock);
        return (int)size;
    }
    CONTENT_TRIP();
    const ssize_t n = pwrite((int)fi->fh, buf, size, offset);
    return n < 0 ? -errno : (int)n;
}

static int fs_statfs(const char* path, struct statvfs* st) {
    /* Asked at every open of a file (the switch board's too): answered at
       once, as a share's client keeps it. */
    char p[PATH_MAX];
    real(p, path);
    return statvfs(p, st) == 0 ? 0 : -errno;
}

static int fs_flush(const char* path, struct fuse_file_info* fi) {
    (void)fi;
    if (is_control(path)) return 0;
    return 0;
}

static int fs_release(const char* path, struct fuse_file_info* fi) {
    if (is_control(path)) return 0;
    /* The close itself is one round trip more; a gone share still frees
       the handle. */
    trip();
    close((int)fi->fh);
    return 0;
}

static int fs_fsync(const char* path, int datasync, struct fuse_file_info* fi) {
    if (is_control(path)) return 0;
    CONTENT_TRIP();
    const int r = datasync ? fdatasync((int)fi->fh) : fsync((int)fi->fh);
    return r == 0 ? 0 : -errno;
}

static void* fs_init(struct fuse_conn_info* conn, struct fuse_config* cfg) {
    (void)conn;
    cfg->use_ino = 1;
    cfg->entry_timeout = 0;
    cfg->attr_timeout = 0;
    cfg->negative_timeout = 0;
    cfg->direct_io = 1;
    return NULL;
}

static const struct fuse_operations operations = {
    .init = fs_init,
    .getattr = fs_getattr,
    .access = fs_access,
    .readdir = fs_readdir,
    .mkdir = fs_mkdir,
    .unlink = fs_unlink,
    .rmdir = fs_rmdir,
    .rename = fs_rename,
    .link = fs_link,
    .chmod = fs_chmod,
    .chown = fs_chown,
    .truncate = fs_truncate,
    .utimens = fs_utimens,
    .open = fs_open,
    .create = fs_create,
    .read = fs_read,
    .write = fs_write,
    .statfs = fs_statfs,
    .flush = fs_flush,
    .release = fs_release,
    .fsync = fs_fsync,
};

int main(int argc, char* argv[]) {
    if (argc < 3) {
        fprintf(stderr, "usage: slowfs BACKING MOUNTPOINT [fuse options]\n");
        return 2;
    }
    /* SLOWFS_LOG names a file that gets a line per operation counted. */
    const char* log = getenv("SLOWFS_LOG");
    if (log && *log) logFile = fopen(log, "a");
    if (!realpath(argv[1], backing)) {
        perror(argv[1]);
        return 2;
    }
    /* fuse_main sees the mount point and the options only. */
    char* args[64];
    int n = 0;
    args[n++] = argv[0];
    for (int i = 2; i < argc && n < 62; ++i) args[n++] = argv[i];
    args[n] = NULL;
    return fuse_main(n, args, &operations, NULL);
}
