#pragma once
// Scripted answers for the wizards: each step checks that its dialog is the one shown (by its
// title or any text of it), types its text and presses its key.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/drivers/events.h"
#include "platform/drivers/memory_driver.h"

struct WizardStep {
  WizardStep(std::string shownText, std::string typedText = "", uint16_t keyCode = kbEnter)
      : shown(std::move(shownText)), typed(std::move(typedText)), key(keyCode) {}
  std::string shown;  // a text of the dialog that must be open: its title, or its message
  std::string typed;  // typed first (replaces a prompt's selected initial text)
  uint16_t key;
};

inline std::string Trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  size_t e = s.find_last_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

inline void QueueSteps(TMemoryDriver& d, const std::vector<WizardStep>& steps) {
  for (size_t i = 0; i < steps.size(); ++i) {
    std::string shown = Trimmed(steps[i].shown);
    d.Then([&d, shown, i] {
      EXPECT_GE(d.Find(shown).x, 0) << "step " << i << ": no dialog with \"" << shown << "\"\n"
                                    << d.Text();
    });
    if (!steps[i].typed.empty()) d.Type(steps[i].typed);
    d.Key(steps[i].key);
  }
}
