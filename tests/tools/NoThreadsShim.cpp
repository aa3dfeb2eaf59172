// Preloaded (LD_PRELOAD) into a child to stand for a process that may start no more threads, as
// under a process limit or with too little memory: every thread creation fails with EAGAIN.
#include <cerrno>
#include <pthread.h>

extern "C" int pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) noexcept {
    return EAGAIN;
}
