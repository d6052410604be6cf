// Throughput of the XML loader: a generated document of 20,000 elements read
// from a file (LoadFile) and from memory (ParseText).
#include "Core/FileSystem.h"
#include "Core/XmlNode.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
// Times the same XML text through two routes, so the gap between the two results shows what
// reading from a file adds. The text is built once in memory and written to a temporary file by
// the shared fixture, outside the timed loops. Each puzzle element holds a hint element and a line
// of text, which with the root makes 40,001 elements. Both benchmarks report bytes per second from
// the length of that text.
std::string MakeDocument()
{
    std::string text = "<?xml version=\"1.0\"?>\n<puzzles count=\"20000\">\n";
    for (int i = 0; i < 20000; ++i)
    {
        const std::string n = std::to_string(i);
        text += "  <puzzle name=\"puzzle" + n + "\" par=\"" + std::to_string(i % 40) +
                "\" start=\"01234567\" goal=\"76543210\" colour=\"#80ff40\">\n";
        text += "    <hint move=\"" + n + "\" />\n";
        text += "    Leap from the lily pad to the stone, number " + n + ".\n";
        text += "  </puzzle>\n";
    }
    text += "</puzzles>\n";
    return text;
}

// The document and a file holding it, made once for every benchmark.
struct Fixture
{
    // The text member is declared first and filled before the body runs, so it can be written out
    // here.
    Fixture() : text(MakeDocument())
    {
        char tmpl[] = "/tmp/xmlbench.XXXXXX";
        const int fd = mkstemp(tmpl);
        if (fd >= 0)
        {
            // mkstemp has already created and opened the file; only its name is needed, as the
            // stream opens it again.
            close(fd);
            path = tmpl;
            std::ofstream(path, std::ios::binary) << text;
        }
    }
    ~Fixture()
    {
        if (!path.empty())
            std::remove(path.c_str());
    }
    std::string text;
    std::string path;
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_XmlLoadFile(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state)
    {
        // A new handle each time keeps its construction and destruction within the measured time.
        CXmlHandle handle;
        if (!CXmlNode::LoadFile(handle, f.path, CFileSystem::kLocAsIs))
        {
            state.SkipWithError("load failed");
            // SkipWithError does not leave the loop by itself.
            break;
        }
        benchmark::DoNotOptimize(handle.Root());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.text.size()));
}
BENCHMARK(BM_XmlLoadFile)->Unit(benchmark::kMillisecond);

void BM_XmlParseText(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state)
    {
        CXmlHandle handle;
        if (!CXmlNode::ParseText(handle, f.text, false))
        {
            state.SkipWithError("parse failed");
            break;
        }
        benchmark::DoNotOptimize(handle.Root());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.text.size()));
}
BENCHMARK(BM_XmlParseText)->Unit(benchmark::kMillisecond);
} // namespace
