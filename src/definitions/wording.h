// Counts and lists in the sentences the console and zemctl write.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// "1 problem", "3 problems": the count with the word for one or for many.
std::string Counted(size_t n, const char* one, const char* many);

// "a", "a and b", "a, b and c".
std::string JoinedWithAnd(const std::vector<std::string>& parts);
