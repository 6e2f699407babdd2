// Random symmetric patterns and the lattice template.
#pragma once
#include <cstdint>

void GeneratePattern();
void MakeLatticeTemplate();
// The thinning step of GeneratePattern, on the word table and kinds of the
// last analysis, with Half set; FindWords must follow.
void ThinPattern();

// 0: every call seeds the random generator from the clock. Any other value
// fixes the seed for tests and benchmarks: a call seeds with it and moves it
// on by one, so a run of calls is repeatable and each call still draws anew.
extern std::uint32_t PatternSeed;

// On a field wider than this many cells, patterns are made on a centred
// square of this side. Measured (bench_generate_bench): up to 37 cells a
// side no pattern has more words than a build takes (128) and 98% of them
// meet the build's rule; from 39 on more and more are given up, and from 55
// on all of them, so that a maximised window could never build.
// Benchmarks vary MaxPatternSide.
constexpr int kMaxPatternSide = 37;
extern int MaxPatternSide;
