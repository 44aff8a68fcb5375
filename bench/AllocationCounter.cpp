/*
 * Replaces the C library's allocation functions with versions that pass their return address to
 * note() and then call the __libc_ function that does the work. Between start() and stop(), note()
 * looks up the library that address lies in and adds one to the driver's count or to the other.
 * The switch and both counts exist once per thread, so a thread that has not called start() is not
 * counted.
 */
#include "AllocationCounter.h"

#include <cstddef>
#include <cstring>
#include <dlfcn.h>
#include <initializer_list>

extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *pointer, std::size_t size);
void *__libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {
thread_local bool counting = false;
thread_local std::uint64_t allocations = 0;
thread_local std::uint64_t driverAllocations = 0;

bool isDriver(const char *library)
{
    for (const char *name : { "_dri.so", "libGL", "libglapi", "libLLVM", "libgallium" })
        if (std::strstr(library, name))
            return true;
    return false;
}

// The caller of malloc tells whose allocation it is.
inline void note(void *caller)
{
    if (!counting)
        return;
    Dl_info info;
    // An address that dladdr cannot place, or places without a file name, counts as other code's.
    if (dladdr(caller, &info) && info.dli_fname && isDriver(info.dli_fname))
        ++driverAllocations;
    else
        ++allocations;
}
}

void AllocationCounter::start()
{
    allocations = 0;
    driverAllocations = 0;
    counting = true;
}

std::uint64_t AllocationCounter::driverCount()
{
    return driverAllocations;
}

void AllocationCounter::stop()
{
    // The counts stay readable until this thread's next start().
    counting = false;
}

std::uint64_t AllocationCounter::count()
{
    return allocations;
}

extern "C" {
void *malloc(std::size_t size)
{
    note(__builtin_return_address(0));
    return __libc_malloc(size);
}

void *calloc(std::size_t count, std::size_t size)
{
    note(__builtin_return_address(0));
    return __libc_calloc(count, size);
}

void *realloc(void *pointer, std::size_t size)
{
    // One call counts as one allocation, even if the block only shrinks.
    note(__builtin_return_address(0));
    return __libc_realloc(pointer, size);
}

void *memalign(std::size_t alignment, std::size_t size)
{
    note(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}

void *aligned_alloc(std::size_t alignment, std::size_t size)
{
    note(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}

int posix_memalign(void **result, std::size_t alignment, std::size_t size)
{
    note(__builtin_return_address(0));
    *result = __libc_memalign(alignment, size);
    return *result ? 0 : 12;
}
}
