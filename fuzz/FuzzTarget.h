// What every loader fuzz target shares: the macro that defines a target under
// a name of its own (so that all targets link into the unit tests side by side)
// plus, in a libFuzzer build, the entry point libFuzzer calls; and the scratch
// install directory through which targets hand bytes to loaders that read files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

using FuzzFunction = int (*)(const uint8_t* data, size_t size);

// Records a target under its name; the corpus replay finds targets here.
bool RegisterFuzzTarget(const char* name, FuzzFunction function);
// The target of that name, or null.
FuzzFunction FindFuzzTarget(const std::string& name);

#define FROG_FUZZ_JOIN2(a, b) a##b
#define FROG_FUZZ_JOIN(a, b) FROG_FUZZ_JOIN2(a, b)

#ifdef FROG_LIBFUZZER
#define FROG_FUZZ_ENTRY(Name)                                                   \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)    \
    {                                                                           \
        return Fuzz##Name(data, size);                                          \
    }
#else
#define FROG_FUZZ_ENTRY(Name)
#endif

// Defines `int Fuzz<Name>(const uint8_t* data, size_t size)`; the body follows
// the macro. Targets return 0, as libFuzzer expects.
#define FROG_FUZZ_TARGET(Name)                                                  \
    int Fuzz##Name(const uint8_t* data, size_t size);                           \
    FROG_FUZZ_ENTRY(Name)                                                       \
    namespace                                                                   \
    {                                                                           \
    const bool FROG_FUZZ_JOIN(s_fuzzRegistered, Name) = RegisterFuzzTarget(#Name, &Fuzz##Name); \
    }                                                                           \
    int Fuzz##Name(const uint8_t* data, size_t size)

namespace Fuzz
{
// A private install directory (with its "data" directory) made on first use,
// made the platform's install directory, and with the file system singleton
// rebuilt over it when that still points elsewhere. Returns the directory
// with a trailing "/".
const std::string& UseScratchInstall();
// Removes the scratch directory, if one was made; the next use makes a new one.
// The caller releases the singletons that point into it first.
void RemoveScratchInstall();
// Writes the bytes to the file, replacing it; the path, empty on failure.
std::string WriteFile(const std::string& path, const uint8_t* data, size_t size);
// The bytes as text.
inline std::string Text(const uint8_t* data, size_t size)
{
    return size ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
}
} // namespace Fuzz
