// Preloaded into the real program by the real-time safety test: it wraps the process
// callback the client named "Tinkertone" sets, and counts every allocation, lock,
// wait and common system call made inside it. At exit it writes to the file named
// by TINKERTONE_RT_GUARD_REPORT one line "cycles N" and one line per kind of call
// seen inside the callback ("malloc 3").
//
// A sanitizer's runtime owns malloc, the lock functions and the system call wrappers
// in a sanitized program, and a library preloaded ahead of it must not take them over
// (a thread cancelled inside one of them leaves the runtime confused): built with
// TINKERTONE_RT_GUARD_SANITIZED, the guard counts allocations through the runtime's
// own hooks and leaves everything else to it; the plain build checks it all.
#include <dlfcn.h>
#include <fcntl.h>
#include <jack/jack.h>
#include <pthread.h>
#include <semaphore.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

enum Call {
  kMalloc,
  kCalloc,
  kRealloc,
  kFree,
  kMemalign,
  kMutexLock,
  kMutexTrylock,
  kCondWait,
  kCondSignal,
  kSemWait,
  kSemPost,
  kRead,
  kWrite,
  kOpen,
  kSleep,
  kSyscall,
  kCallCount
};
const char* const kNames[kCallCount] = {"malloc",
                                        "calloc",
                                        "realloc",
                                        "free",
                                        "memalign",
                                        "pthread_mutex_lock",
                                        "pthread_mutex_trylock",
                                        "cond_wait",
                                        "cond_signal",
                                        "sem_wait",
                                        "sem_post",
                                        "read",
                                        "write",
                                        "open",
                                        "sleep",
                                        "syscall"};

std::atomic<unsigned long> s_counts[kCallCount];
std::atomic<unsigned long> s_cycles{0};
// Initial-exec: reading it never calls into the loader, nor into a runtime's hook of it.
__attribute__((tls_model("initial-exec"))) thread_local bool t_inCallback = false;

void Count(Call call) {
  if (t_inCallback) s_counts[call].fetch_add(1, std::memory_order_relaxed);
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

#ifndef TINKERTONE_RT_GUARD_SANITIZED
// dlsym may ask for memory before calloc is found: a little static memory serves it.
alignas(16) char s_early[4096];
size_t s_earlyUsed = 0;
bool IsEarly(void* p) { return p >= s_early && p < s_early + sizeof s_early; }
#endif

JackProcessCallback s_product = nullptr;

#ifdef TINKERTONE_RT_GUARD_SANITIZED
void CountAllocation(const volatile void*, size_t) { Count(kMalloc); }
void CountFree(const volatile void*) { Count(kFree); }
#endif

int Guarded(jack_nframes_t frames, void* arg) {
  t_inCallback = true;
  const int result = s_product(frames, arg);
  t_inCallback = false;
  s_cycles.fetch_add(1, std::memory_order_relaxed);
  return result;
}

struct Report {
  ~Report() {
    const char* path = std::getenv("TINKERTONE_RT_GUARD_REPORT");
    if (path == nullptr) return;
    FILE* file = std::fopen(path, "w");
    if (file == nullptr) return;
    std::fprintf(file, "cycles %lu\n", s_cycles.load());
    for (int i = 0; i < kCallCount; ++i) {
      if (s_counts[i].load() != 0) std::fprintf(file, "%s %lu\n", kNames[i], s_counts[i].load());
    }
    std::fclose(file);
  }
} s_report;

}  // namespace

extern "C" {

#ifdef TINKERTONE_RT_GUARD_SANITIZED
int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                              void (*)(const volatile void*));
#endif

int jack_set_process_callback(jack_client_t* client, JackProcessCallback callback, void* arg) {
  static auto real = Next<int (*)(jack_client_t*, JackProcessCallback, void*)>("jack_set_process_callback");
  if (std::strcmp(jack_get_client_name(client), "Tinkertone") != 0) return real(client, callback, arg);
  s_product = callback;
#ifdef TINKERTONE_RT_GUARD_SANITIZED
  static const bool hooked = __sanitizer_install_malloc_and_free_hooks(&CountAllocation, &CountFree) != 0;
  if (!hooked) return -1;
#endif
  return real(client, &Guarded, arg);
}

#ifndef TINKERTONE_RT_GUARD_SANITIZED

void* malloc(size_t size) {
  static auto real = Next<void* (*)(size_t)>("malloc");
  Count(kMalloc);
  return real(size);
}

void* calloc(size_t count, size_t size) {
  static void* (*real)(size_t, size_t) = nullptr;
  static bool resolving = false;
  if (real == nullptr) {
    if (resolving) {
      const size_t bytes = (count * size + 15) & ~size_t{15};
      if (s_earlyUsed + bytes > sizeof s_early) return nullptr;
      void* p = s_early + s_earlyUsed;
      s_earlyUsed += bytes;
      return p;  // static memory is zeroed
    }
    resolving = true;
    real = Next<void* (*)(size_t, size_t)>("calloc");
    resolving = false;
  }
  Count(kCalloc);
  return real(count, size);
}

void* realloc(void* p, size_t size) {
  static auto real = Next<void* (*)(void*, size_t)>("realloc");
  Count(kRealloc);
  return real(p, size);
}

void free(void* p) {
  if (IsEarly(p)) return;
  static auto real = Next<void (*)(void*)>("free");
  Count(kFree);
  real(p);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
  static auto real = Next<int (*)(void**, size_t, size_t)>("posix_memalign");
  Count(kMemalign);
  return real(out, alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
  static auto real = Next<void* (*)(size_t, size_t)>("aligned_alloc");
  Count(kMemalign);
  return real(alignment, size);
}

int pthread_mutex_lock(pthread_mutex_t* m) {
  static auto real = Next<int (*)(pthread_mutex_t*)>("pthread_mutex_lock");
  Count(kMutexLock);
  return real(m);
}

int pthread_mutex_trylock(pthread_mutex_t* m) {
  static auto real = Next<int (*)(pthread_mutex_t*)>("pthread_mutex_trylock");
  Count(kMutexTrylock);
  return real(m);
}

int pthread_cond_wait(pthread_cond_t* c, pthread_mutex_t* m) {
  static auto real = Next<int (*)(pthread_cond_t*, pthread_mutex_t*)>("pthread_cond_wait");
  Count(kCondWait);
  return real(c, m);
}

int pthread_cond_timedwait(pthread_cond_t* c, pthread_mutex_t* m, const struct timespec* t) {
  static auto real =
      Next<int (*)(pthread_cond_t*, pthread_mutex_t*, const struct timespec*)>("pthread_cond_timedwait");
  Count(kCondWait);
  return real(c, m, t);
}

int pthread_cond_signal(pthread_cond_t* c) {
  static auto real = Next<int (*)(pthread_cond_t*)>("pthread_cond_signal");
  Count(kCondSignal);
  return real(c);
}

int pthread_cond_broadcast(pthread_cond_t* c) {
  static auto real = Next<int (*)(pthread_cond_t*)>("pthread_cond_broadcast");
  Count(kCondSignal);
  return real(c);
}

int sem_wait(sem_t* s) {
  static auto real = Next<int (*)(sem_t*)>("sem_wait");
  Count(kSemWait);
  return real(s);
}

int sem_post(sem_t* s) {
  static auto real = Next<int (*)(sem_t*)>("sem_post");
  Count(kSemPost);
  return real(s);
}

ssize_t read(int fd, void* buffer, size_t count) {
  static auto real = Next<ssize_t (*)(int, void*, size_t)>("read");
  Count(kRead);
  return real(fd, buffer, count);
}

ssize_t write(int fd, const void* buffer, size_t count) {
  static auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
  Count(kWrite);
  return real(fd, buffer, count);
}

int open(const char* path, int flags, ...) {
  static auto real = Next<int (*)(const char*, int, ...)>("open");
  Count(kOpen);
  va_list args;
  va_start(args, flags);
  const mode_t mode = (flags & O_CREAT) != 0 ? va_arg(args, mode_t) : 0;
  va_end(args);
  return real(path, flags, mode);
}

int nanosleep(const struct timespec* wanted, struct timespec* left) {
  static auto real = Next<int (*)(const struct timespec*, struct timespec*)>("nanosleep");
  Count(kSleep);
  return real(wanted, left);
}

int clock_nanosleep(clockid_t clock, int flags, const struct timespec* wanted, struct timespec* left) {
  static auto real =
      Next<int (*)(clockid_t, int, const struct timespec*, struct timespec*)>("clock_nanosleep");
  Count(kSleep);
  return real(clock, flags, wanted, left);
}

int usleep(useconds_t us) {
  static auto real = Next<int (*)(useconds_t)>("usleep");
  Count(kSleep);
  return real(us);
}

long syscall(long number, ...) {
  static auto real = Next<long (*)(long, ...)>("syscall");
  Count(kSyscall);
  va_list args;
  va_start(args, number);
  long a[6];
  for (long& x : a) x = va_arg(args, long);
  va_end(args);
  return real(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

#endif  // TINKERTONE_RT_GUARD_SANITIZED

}  // extern "C"
