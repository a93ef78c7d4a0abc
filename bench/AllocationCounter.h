#pragma once

// Counts every global allocation of the benchmark program that includes it, so a benchmark can prove its loop
// allocates nothing. Include it from exactly one source file of a program: it replaces the global new and delete.
#include <cstdlib>
#include <new>

namespace BenchAllocations {

inline long long count = 0;

} // namespace BenchAllocations

// Out of line, so that the compiler does not pair the malloc and free it would otherwise see with new and delete.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++BenchAllocations::count;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    return operator new(size);
}
[[gnu::noinline]] void operator delete(void* memory) noexcept {
    std::free(memory);
}
[[gnu::noinline]] void operator delete[](void* memory) noexcept {
    std::free(memory);
}
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
[[gnu::noinline]] void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
