#pragma once

#include <cstdint>

// Counts heap allocations made on the calling thread while counting is on, telling the
// OpenGL driver's own apart from everybody else's. The program that links it replaces malloc
// and its kin, for every library in the process, with versions that count and then hand
// over to the C library.
namespace AllocationCounter {
void start();
void stop();
// Allocations made by the driver (Mesa, LLVM), and by all other code.
std::uint64_t driverCount();
std::uint64_t count();
}
