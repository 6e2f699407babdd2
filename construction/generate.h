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
