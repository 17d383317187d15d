/*
 * Builds count and list phrases: zero takes the plural word, and an empty list gives an empty
 * text.
 */
#include "definitions/wording.h"

std::string Counted(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string JoinedWithAnd(const std::vector<std::string>& parts) {
  std::string text;
  for (size_t k = 0; k < parts.size(); ++k)
    text += (k ? (k + 1 == parts.size() ? " and " : ", ") : "") + parts[k];
  return text;
}
