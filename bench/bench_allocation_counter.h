#pragma once
// Every heap allocation of the process is counted, so a benchmark can state
// how many one run costs. Qt allocates its texts with malloc, not with
// operator new, so the C allocator itself is wrapped (glibc's own entry
// points do the work; operator new ends in malloc too). Include it in one
// source of a benchmark program only.
#include <atomic>
#include <cstddef>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
}

namespace bench_allocations {
inline std::atomic<long long> gAllocations{0};

inline long long Count() { return gAllocations.load(std::memory_order_relaxed); }
} // namespace bench_allocations

extern "C" void* malloc(std::size_t size) noexcept
{
    bench_allocations::gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t count, std::size_t size) noexcept
{
    bench_allocations::gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* p, std::size_t size) noexcept
{
    bench_allocations::gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}
