// Speed and memory of the conversions, measured by hand (never by a test):
//   build/release/bench/QorvBench [corpus folder] [console]
// For each workload it measures, on the same bytes, loading (inflate and parse), SWF -> XML
// text (in the pieces the console writes to its file, and joined into one string), XML text
// -> movie, and movie -> SWF at zlib levels 9 and 0, beside the floors that
// zlib and memcpy set: inflating the same compressed body, deflating the same output body at
// level 9, and copying the XML bytes. It also reports the peak resident memory of the console
// converting each large movie both ways, and its time and peak memory refusing a large text at
// its first bytes beside reading that file.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "BenchMovies.h"
#include "QorvConsole.h"
#include "SwfMovie.h"
#include "SwfOutputStream.h"
#include "Xml2Swf.h"

extern char** environ;

namespace {

using qorvbench::Body;
using qorvbench::Bytes;
using qorvbench::Compress;
using qorvbench::Movie;
using qorvbench::BestOf;
using qorvbench::Clock;

struct Figures {
    double swfBytes = 0, bodyBytes = 0, xmlBytes = 0, outBytes = 0;
    double load = 0, toXml = 0, toXmlString = 0, fromXml = 0, fromXmlWarned = 0, save9 = 0, save0 = 0;
    double inflate = 0, deflate9 = 0, copyXml = 0;
    size_t refused = 0; // XML documents the reader refused (their movies are not written)
};

// The text as the console writes it: pieces that go to the file one after another.
std::vector<std::string> ToXmlPieces(const libswf::SwfMovieSafe& movie)
{
    std::vector<std::string> pieces;
    xml2swf::Swf2XmlContext ctx;
    xml2swf::WriteMovieXmlPieces(nullptr, 0, ctx, pieces, movie);
    return pieces;
}

// The text as one string.
std::string ToXml(const libswf::SwfMovieSafe& movie)
{
    std::string xml;
    xml2swf::Swf2XmlContext ctx;
    xml2swf::WriteMovieXml(nullptr, 0, ctx, xml, movie);
    return xml;
}

Figures Measure(const std::vector<Movie>& movies, int runs)
{
    Figures f;
    std::vector<Bytes> bodies;
    std::vector<std::string> xmls;
    std::vector<Bytes> outputs;
    for (const Movie& m : movies) {
        libswf::SwfMovieSafe movie;
        movie.Parse(m.file.data(), m.file.size());
        xmls.push_back(ToXml(movie));
        bodies.push_back(Body(m.file));
        libswf::SwfMemorySink sink;
        movie.Write(sink, 0);
        outputs.emplace_back(sink.bytes.begin() + 8, sink.bytes.end());
        f.swfBytes += double(m.file.size());
        f.bodyBytes += double(bodies.back().size());
        f.xmlBytes += double(xmls.back().size());
        f.outBytes += double(outputs.back().size());
    }
    f.load = BestOf(runs, [&] {
        for (const Movie& m : movies) {
            libswf::SwfMovieSafe movie;
            movie.Parse(m.file.data(), m.file.size());
        }
    });
    f.toXml = BestOf(runs, [&] {
        for (const Movie& m : movies) {
            libswf::SwfMovieSafe movie;
            movie.Parse(m.file.data(), m.file.size());
            std::vector<std::string> pieces = ToXmlPieces(movie);
        }
    });
    f.toXmlString = BestOf(runs, [&] {
        for (const Movie& m : movies) {
            libswf::SwfMovieSafe movie;
            movie.Parse(m.file.data(), m.file.size());
            std::string xml = ToXml(movie);
        }
    });
    std::vector<std::shared_ptr<libswf::SwfMovieSafe>> rebuilt(movies.size());
    // Read with and without a warning list (the console gives one), in turn, so that both
    // figures meet the same load of the machine.
    auto fromXml = [&](bool warned) {
        for (size_t i = 0; i < movies.size(); ++i) {
            std::vector<char> buffer;
            buffer.reserve(xmls[i].size() + 1); // one copy, as the console reads a file
            buffer.assign(xmls[i].begin(), xmls[i].end());
            buffer.push_back('\0');
            xml2swf::Xml2SwfContext ctx;
            xml2swf::XmlWarnings warnings;
            if (warned)
                ctx.warnings = &warnings;
            xml2swf::XmlErrorInfo error;
            if (!xml2swf::ConvertXmlToMovie(rebuilt[i], error, ctx, buffer.data(), nullptr))
                rebuilt[i].reset();
        }
    };
    f.fromXml = f.fromXmlWarned = 1e30;
    for (int i = 0; i < runs; ++i) {
        f.fromXml = std::min(f.fromXml, BestOf(1, [&] { fromXml(false); }));
        f.fromXmlWarned = std::min(f.fromXmlWarned, BestOf(1, [&] { fromXml(true); }));
    }
    f.refused = size_t(std::count(rebuilt.begin(), rebuilt.end(), nullptr));
    auto save = [&](int level) {
        return BestOf(runs, [&] {
            for (auto& movie : rebuilt) {
                if (!movie)
                    continue;
                libswf::SwfMemorySink sink;
                movie->Write(sink, level);
            }
        });
    };
    f.save9 = save(9);
    f.save0 = save(0);
    std::vector<Bytes> compressed;
    for (const Movie& m : movies)
        compressed.emplace_back(m.file.begin() + 8, m.file.end());
    f.inflate = BestOf(runs, [&] {
        for (size_t i = 0; i < movies.size(); ++i) {
            Bytes out(bodies[i].size());
            uLongf n = uLongf(out.size());
            uncompress(out.data(), &n, compressed[i].data(), uLong(compressed[i].size()));
        }
    });
    f.deflate9 = BestOf(runs, [&] {
        for (const Bytes& out : outputs)
            Compress(out, 9);
    });
    f.copyXml = BestOf(runs, [&] {
        for (const std::string& xml : xmls) {
            std::unique_ptr<char[]> copy(new char[xml.size()]);
            std::memcpy(copy.get(), xml.data(), xml.size());
            asm volatile("" : : "r"(copy.get()) : "memory");
        }
    });
    return f;
}

void Print(const std::string& name, const Figures& f)
{
    const double MB = 1e6;
    std::printf("\n%s: %.1f MB SWF, %.1f MB uncompressed, %.1f MB XML\n", name.c_str(), f.swfBytes / MB,
                f.bodyBytes / MB, f.xmlBytes / MB);
    std::printf("  %-34s %10s %14s %8s\n", "step", "MB/s", "floor MB/s", "ratio");
    auto row = [&](const char* step, double bytes, double seconds, double floorBytes, double floorSeconds) {
        if (floorSeconds > 0)
            std::printf("  %-34s %10.1f %14.1f %8.2f\n", step, bytes / MB / seconds, floorBytes / MB / floorSeconds,
                        seconds / floorSeconds);
        else
            std::printf("  %-34s %10.1f %14s %8s\n", step, bytes / MB / seconds, "", "");
    };
    row("load (inflate + parse), of body", f.bodyBytes, f.load, f.bodyBytes, f.inflate);
    row("SWF -> XML (load + text), of XML", f.xmlBytes, f.toXml, f.xmlBytes, f.inflate + f.copyXml);
    row("  the same into one string", f.xmlBytes, f.toXmlString, f.xmlBytes, f.inflate + f.copyXml);
    row("XML -> movie, of XML", f.xmlBytes, f.fromXml, 0, 0);
    row("  the same, warnings gathered", f.xmlBytes, f.fromXmlWarned, f.xmlBytes, f.fromXml);
    row("movie -> SWF level 9, of body", f.outBytes, f.save9, f.outBytes, f.deflate9);
    row("movie -> SWF level 0, of body", f.outBytes, f.save0, 0, 0);
    row("XML -> SWF level 9, of body", f.outBytes, f.fromXml + f.save9, f.outBytes, f.deflate9);
    row("floor: zlib inflate, of body", f.bodyBytes, f.inflate, 0, 0);
    row("floor: zlib deflate 9, of body", f.outBytes, f.deflate9, 0, 0);
    row("floor: copy XML", f.xmlBytes, f.copyXml, 0, 0);
    if (f.refused)
        std::printf("  (%zu XML documents refused by the reader)\n", f.refused);
}

// Runs a program and waits for it; its peak resident memory in MB, or -1 when it failed (ended
// with another status than `expected`).
double SpawnAndMeasure(std::vector<std::string> args, int expected = 0)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0); // the progress line
    pid_t pid;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != expected)
        return -1;
    return double(usage.ru_maxrss) / 1024.0;
}

// The kernel keeps a process's peak memory across the exec that starts a child, so a child
// started from this (large) process would report this process's peak. A fresh, small copy of
// this program starts the console instead and writes what it measured into a file.
double ConsolePeakMb(const std::string& console, const std::string& input, const std::string& output,
                     int expected = 0)
{
    std::string report = output + ".peak";
    double helper = SpawnAndMeasure(
        {"/proc/self/exe", "--peak", report, std::to_string(expected), console, input, "-o", output});
    if (helper < 0)
        return -1;
    double peak = -1;
    std::ifstream(report) >> peak;
    std::filesystem::remove(report);
    return peak;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 5 && std::string(argv[1]) == "--peak") {
        double peak = SpawnAndMeasure(std::vector<std::string>(argv + 4, argv + argc), std::atoi(argv[3]));
        std::ofstream(argv[2]) << peak;
        return peak < 0 ? 1 : 0;
    }
    std::filesystem::path corpus = argc > 1 ? argv[1] : "../shared/corpus";
    std::string console = argc > 2 ? argv[2] : "build/release/QorvConsole/QorvConsole";
    const qorvbench::Workloads work = qorvbench::LoadWorkloads(corpus);
    const std::vector<Movie>& all = work.corpus;
    const Movie& mediaMovie = work.media;
    const Movie& scriptMovie = work.scripts;
    std::printf("machine: %ld cores; corpus: %zu movies; media records: %zu; version 7 script records: %zu\n",
                sysconf(_SC_NPROCESSORS_ONLN), all.size(), work.mediaRecords, work.scriptRecords);

    Print("corpus as one batch", Measure(all, 3));
    Print(mediaMovie.name, Measure({mediaMovie}, 3));
    Print(scriptMovie.name, Measure({scriptMovie}, 3));

    if (access(console.c_str(), X_OK) == 0) {
        std::printf("\npeak resident memory of the console (%s):\n", console.c_str());
        std::filesystem::path dir = std::filesystem::temp_directory_path() / ("qorv-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        for (const Movie* m : {&mediaMovie, &scriptMovie}) {
            std::string swf = (dir / "movie.swf").string(), xml = (dir / "movie.xml").string(),
                        back = (dir / "back.swf").string();
            std::ofstream(swf, std::ios::binary).write(reinterpret_cast<const char*>(m->file.data()), long(m->file.size()));
            double toXml = ConsolePeakMb(console, swf, xml);
            double fromXml = ConsolePeakMb(console, xml, back);
            double body = double(Body(m->file).size()) / 1e6, xmlMb = double(std::filesystem::file_size(xml)) / 1e6;
            std::printf("  %s: SWF -> XML %.0f MB, XML -> SWF %.0f MB; (uncompressed %.0f MB + XML %.0f MB) x 3 = %.0f MB\n",
                        m->name.c_str(), toXml, fromXml, body, xmlMb, 3 * (body + xmlMb));
        }
        {
            // A text refused at its first bytes (NUL bytes right after the Movie's start tag)
            // costs about what reading the file costs, and is held once.
            const std::string xml = (dir / "refused.xml").string(), back = (dir / "back.swf").string();
            constexpr size_t kRefusedBytes = size_t(256) << 20;
            {
                std::ofstream file(xml, std::ios::binary);
                file << "<Movie SwfVersion=\"10\">\n";
                const std::vector<char> zeros(size_t(1) << 20, '\0');
                for (size_t done = 0; done < kRefusedBytes; done += zeros.size())
                    file.write(zeros.data(), std::streamsize(zeros.size()));
            }
            const double mb = double(std::filesystem::file_size(xml)) / 1048576.0; // as the peak counts
            const double read = BestOf(3, [&] { libswf::ReadTextFile(xml); });
            double refused = 1e300, peak = -1;
            for (int run = 0; run < 3; ++run) {
                const auto start = Clock::now();
                peak = ConsolePeakMb(console, xml, back, qorvconsole::kExitFailed);
                refused = std::min(refused, qorvbench::Seconds(start));
            }
            std::printf("  a %.0f MB text refused at line 2: %.0f MB, %.2f s with the console's start (reading the "
                        "file alone %.2f s)\n",
                        mb, peak, refused, read);
        }
        std::filesystem::remove_all(dir);
    } else {
        std::printf("\n(no console at %s: peak memory not measured)\n", console.c_str());
    }
    return 0;
}
