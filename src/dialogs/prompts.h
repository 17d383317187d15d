#pragma once
// One-line text prompts.
#include <cstddef>
#include <string>

// The characters each kind of prompt takes.
inline constexpr size_t kNameEntryLength = 8;
inline constexpr size_t kTextEntryLength = 40;

// The rule every name prompt states.
inline constexpr char kNameRule[] = "1-8 characters\rof A-Z, 1-9 & no spaces";

// What a prompt returns when it is cancelled. An entry of exactly "///" reads the same.
inline const std::string CancelMark = "///";

// Thrown by a wizard's step the administrator gives up (a cancelled prompt, a "No" to going
// on); the wizard catches it once, at its top, and says so its own way.
struct WizardCancelled {};

// At most 8 characters. Mode "c" gives the second button "~C~ancel", any other "~C~ont".
// A longer initial text shows cut; confirmed untouched, it comes back whole.
std::string PromptName(const std::string& message, const std::string& initial,
                       const std::string& title, const std::string& label, const std::string& mode);
// At most 40 characters, always with "~C~ancel"; always 47 columns wide.
std::string PromptText(const std::string& message, const std::string& initial,
                       const std::string& title, const std::string& label);
