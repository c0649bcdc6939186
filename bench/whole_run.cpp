// Runs whole programs to their end, in alternation, and reports for each the
// median wall time, CPU time, minor page faults and peak resident size, and
// the median of its paired ratios to each of the first BASES programs (1 by
// default).
//
//   whole_run [--bases=BASES] ROUNDS NAME=PATH[:null|:file] ...
//
// ":null" sends standard output to /dev/null, ":file" to a file and ":pipe"
// to a pipe; the default is /dev/null. A file is read back after the run and
// a pipe once the child has ended (a run's output fits in the pipe), to count
// the levels printed (lines after the first).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Decides where a child's standard output goes and whether its lines can be counted: file and pipe
// can be read back, null cannot.
enum class Route { null, file, pipe };

struct Subject {
    std::string name;
    std::string path;
    Route route = Route::null;
};

// What one run of one subject measured. The measurements are all doubles, so column and
// median_ratio can reach each of them through the same kind of member pointer. levels stays at -1
// where no output is read back.
struct Sample {
    double wall_ms = 0;
    double cpu_ms = 0;
    double minor_faults = 0;
    double peak_rss_kib = 0;
    long levels = -1;
};

// Splits at the first '=' and then at the last ':' of what follows: "probe=./a:file" gives name
// "probe", path "./a" and Route::file. Without a colon the path is kept whole and the route stays
// null.
Subject parse_subject(const std::string& argument)
{
    Subject subject;
    const std::size_t equals = argument.find('=');
    if (equals == std::string::npos) {
        std::fprintf(stderr, "whole_run: not NAME=PATH: %s\n", argument.c_str());
        std::exit(2);
    }
    subject.name = argument.substr(0, equals);
    subject.path = argument.substr(equals + 1);
    const std::size_t colon = subject.path.rfind(':');
    if (colon != std::string::npos) {
        const std::string route = subject.path.substr(colon + 1);
        subject.route = route == "file" ? Route::file : route == "pipe" ? Route::pipe : Route::null;
        subject.path.erase(colon);
    }
    return subject;
}

// Lines after the first that can be read from `fd` until end of file.
long count_levels(int fd)
{
    long lines = 0;
    char chunk[4096];
    // A read returns at most one chunk, so newlines are summed until read gives 0 at end of file.
    // Twenty newlines return 19; output without any returns -1, the same value as a run that was
    // not counted.
    for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) {
        lines += std::count(chunk, chunk + n, '\n');
    }
    return lines - 1;
}

Sample run_once(const Subject& subject, const char* output_path)
{
    int ends[2] = {-1, -1};
    // The pipe is made only for that route. Otherwise both ends stay at -1, which the child tests
    // before closing the read end.
    if (subject.route == Route::pipe && pipe(ends) != 0) {
        std::perror("whole_run: pipe");
        std::exit(1);
    }
    // O_TRUNC empties the shared output file before each run, so the count taken afterwards covers
    // this run alone.
    const int fd = subject.route == Route::file
                       ? open(output_path, O_WRONLY | O_CREAT | O_TRUNC, 0600)
                   : subject.route == Route::pipe ? ends[1]
                                                  : open("/dev/null", O_WRONLY);
    // Taken before fork, so the wall time includes creating the process and loading the program as
    // well as running it.
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // The programs are expected to die by a signal. A core size limit of zero keeps the
        // writing of a core file out of the timing.
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        dup2(fd, STDOUT_FILENO);
        if (ends[0] >= 0) {
            close(ends[0]);
        }
        execl(subject.path.c_str(), subject.path.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips flushing the stdio buffers inherited from the
        // parent, and an ordinary exit with 127 makes the parent stop at the signal check below.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 rather than waitpid, because it also returns the resource usage of this one child.
    wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    // For a pipe this closes the last write end, the child's copies having gone with it. Were it
    // left open, count_levels would wait for an end of file that never comes.
    close(fd);
    if (!WIFSIGNALED(status)) {
        std::fprintf(stderr, "whole_run: %s did not end by a signal\n", subject.path.c_str());
        std::exit(1);
    }

    auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    Sample sample;
    sample.wall_ms = std::chrono::duration<double, std::milli>(end - start).count();
    sample.cpu_ms = ms(usage.ru_utime) + ms(usage.ru_stime);
    sample.minor_faults = static_cast<double>(usage.ru_minflt);
    sample.peak_rss_kib = static_cast<double>(usage.ru_maxrss);
    if (subject.route == Route::file) {
        const int file = open(output_path, O_RDONLY);
        sample.levels = count_levels(file);
        close(file);
    } else if (subject.route == Route::pipe) {
        sample.levels = count_levels(ends[0]);
        close(ends[0]);
    }
    return sample;
}

// Takes a copy, so sorting leaves the caller's order of rounds intact. The values must not be
// empty: an even count averages the two middle ones, and for zero the index n / 2 - 1 would wrap
// around.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The value below which a `share` of `values` lie (the nearest rank).
double quantile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    // With ten values, a share of 0.25 gives 2.25, rounded to index 2, the third smallest; 0.75
    // gives 6.75, index 7. Needs at least one value, since size() - 1 is unsigned.
    const auto rank =
        static_cast<std::size_t>(std::lround(share * static_cast<double>(values.size() - 1)));
    return values[rank];
}

template <typename Field>
std::vector<double> column(const std::vector<Sample>& samples, Field field)
{
    std::vector<double> values;
    values.reserve(samples.size());
    for (const Sample& s : samples) {
        values.push_back(s.*field);
    }
    return values;
}

// Divides round by round, then takes the median, so both vectors must hold the same rounds in the
// same order. Samples 10, 30, 20 over base 10, 10, 20 give ratios 1, 3, 1 and the result 1, where
// dividing the two medians would give 2.
template <typename Field>
double median_ratio(const std::vector<Sample>& samples, const std::vector<Sample>& base,
                    Field field)
{
    std::vector<double> ratios;
    ratios.reserve(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        ratios.push_back(samples[i].*field / base[i].*field);
    }
    return median(ratios);
}

} // namespace

int main(int argc, char** argv)
{
    int first = 1;
    long bases = 1;
    if (argc > 1 && std::strncmp(argv[1], "--bases=", 8) == 0) {
        bases = std::strtol(argv[1] + 8, nullptr, 10);
        ++first;
    }
    if (argc < first + 2) {
        std::fprintf(stderr,
                     "usage: whole_run [--bases=BASES] ROUNDS NAME=PATH[:null|:file] ...\n");
        return 2;
    }
    // Text that does not start with a number yields 0, which the check below rejects.
    const long rounds = std::strtol(argv[first], nullptr, 10);
    if (rounds < 1) {
        std::fprintf(stderr, "whole_run: ROUNDS must be at least 1\n");
        return 2;
    }
    std::vector<Subject> subjects;
    for (int i = first + 1; i < argc; ++i) {
        subjects.push_back(parse_subject(argv[i]));
    }
    // Checked only now because the upper limit is the number of parsed subjects; the ratio loops
    // index subjects and samples up to bases.
    if (bases < 1 || static_cast<std::size_t>(bases) > subjects.size()) {
        std::fprintf(stderr, "whole_run: BASES must be from 1 to the number of programs\n");
        return 2;
    }
    char output_path[] = "/tmp/whole-run-output-XXXXXX";
    // mkstemp fills in the X's and creates the file; its descriptor is not needed, as run_once
    // opens the path itself.
    close(mkstemp(output_path));

    // Each round runs every subject once, starting one further along each
    // time, so that no subject always follows the same one.
    std::vector<std::vector<Sample>> samples(subjects.size());
    for (long round = 0; round < rounds; ++round) {
        for (std::size_t k = 0; k < subjects.size(); ++k) {
            const std::size_t i = (k + static_cast<std::size_t>(round)) % subjects.size();
            // Whatever the order within a round, each subject gains exactly one sample per round,
            // so index r is round r in every vector. median_ratio relies on this.
            samples[i].push_back(run_once(subjects[i], output_path));
        }
    }
    unlink(output_path);

    const auto base_count = static_cast<std::size_t>(bases);
    std::printf(
        "| run | median wall ms | wall ms, middle half | median CPU ms | median minor faults "
        "| median peak RSS KiB | levels |");
    // Two further columns per base program; the rule line and each row below must add the same
    // number.
    for (std::size_t b = 0; b < base_count; ++b) {
        std::printf(" wall ratio to %s | faults ratio to %s |", subjects[b].name.c_str(),
                    subjects[b].name.c_str());
    }
    std::printf("\n| --- | ---: | ---: | ---: | ---: | ---: | ---: |");
    for (std::size_t b = 0; b < base_count; ++b) {
        std::printf(" ---: | ---: |");
    }
    std::printf("\n");
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        const std::vector<Sample>& s = samples[i];
        // The first round's count stands for the whole row.
        const long levels = s.front().levels;
        const std::string level_text = levels >= 0 ? std::to_string(levels) : std::string("-");
        const std::vector<double> wall = column(s, &Sample::wall_ms);
        std::printf("| %s | %.3f | %.3f to %.3f | %.3f | %.0f | %.0f | %s |",
                    subjects[i].name.c_str(), median(wall), quantile(wall, 0.25),
                    quantile(wall, 0.75), median(column(s, &Sample::cpu_ms)),
                    median(column(s, &Sample::minor_faults)),
                    median(column(s, &Sample::peak_rss_kib)), level_text.c_str());
        for (std::size_t b = 0; b < base_count; ++b) {
            std::printf(" %.3f | %.3f |", median_ratio(s, samples[b], &Sample::wall_ms),
                        median_ratio(s, samples[b], &Sample::minor_faults));
        }
        std::printf("\n");
    }
    std::printf("\n%ld rounds; ratios are medians of each round's ratio; the middle half of the "
                "wall times lies between their first and third quartile.\n",
                rounds);
    return 0;
}
