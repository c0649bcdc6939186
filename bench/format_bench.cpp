// The grouped-hex formatter's cost per call and per digit, beside a reference
// that formats the whole value in one call and then groups it.
#include "text/grouped_hex.hpp"

#include <benchmark/benchmark.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

// A value with `digits` significant hexadecimal digits, none of them zero.
std::uintptr_t value_with_digits(int digits)
{
    std::uintptr_t value = 0;
    for (int i = 0; i < digits; ++i) {
        value = (value << 4U) | static_cast<std::uintptr_t>(1 + i % 15);
    }
    return value;
}

void report_per_digit(benchmark::State& state, int digits)
{
    state.counters["per_digit"] = benchmark::Counter(
        digits, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void format_grouped_hex_call(benchmark::State& state)
{
    const auto digits = static_cast<int>(state.range(0));
    std::uintptr_t value = value_with_digits(digits);
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the library's loop
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(format_grouped_hex(value));
    }
    report_per_digit(state, digits);
}

// One snprintf for the whole value, then a comma before each group of four.
const char* reference_grouped_hex(std::uintptr_t value, char (&out)[32])
{
    char digits[24];
    const int count = std::snprintf(digits, sizeof digits, "%" PRIXPTR, value);
    int at = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 4 == 0) {
            out[at++] = ',';
        }
        out[at++] = digits[i];
    }
    out[at] = '\0';
    return out;
}

void reference_call(benchmark::State& state)
{
    const auto digits = static_cast<int>(state.range(0));
    std::uintptr_t value = value_with_digits(digits);
    char out[32];
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the library's loop
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(reference_grouped_hex(value, out));
    }
    report_per_digit(state, digits);
}

void digit_counts(benchmark::internal::Benchmark* benchmark)
{
    for (const int digits : {1, 4, 8, 12, 16}) {
        if (digits <= static_cast<int>(2 * sizeof(std::uintptr_t))) {
            benchmark->Arg(digits);
        }
    }
}

BENCHMARK(format_grouped_hex_call)->Apply(digit_counts);
BENCHMARK(reference_call)->Apply(digit_counts);

} // namespace

BENCHMARK_MAIN();
