// Help where the administrator is: every step of a wizard has a help topic of its own. The
// wizard names its step before the step's dialogs; each of them (prompt, pick list, toggle
// list, question, message box, file-open dialog) then shows that topic on F1.
#pragma once

#include <cstdint>
#include <span>

// The steps' contexts, above the menu registry's numbers. The help file's topics carry the same
// numbers under the names of StepHelpContexts.
enum : uint16_t {
  hcCreateIdId = 1000,
  hcCreateIdLog,
  hcCreateIdPassword,
  hcCreateIdInventory,
  hcCreateIdOs2,
  hcCreateIdBefore,
  hcCreateIdDload,
  hcCreateIdAfter,
  hcCreateIdSave,

  hcEditIdFile = 1010,
  hcEditIdPasswords,
  hcEditIdPassword,
  hcEditIdLog,
  hcEditIdInventory,
  hcEditIdOs2,
  hcEditIdBeforeList,
  hcEditIdBefore,
  hcEditIdDloadList,
  hcEditIdDload,
  hcEditIdAfterList,
  hcEditIdAfter,
  hcEditIdSave,

  // Create DLOAD's steps; Edit existing DLOAD takes them after its own first one.
  hcCreateDloadName = 1030,
  hcDloadDirectory,
  hcDloadFiles,
  hcDloadKeys,
  hcDloadSource,
  hcDloadDestination,
  hcDloadCreate,
  hcDloadSave,
  hcEditDloadFile = 1040,
};

struct StepHelpContext {
  const char* Name;  // the help topic's name
  uint16_t Number;
};

// Every step's context, in wizard order.
std::span<const StepHelpContext> StepHelpContexts();

// The step under way: the dialogs opened from now on show its topic.
void SetStepHelp(uint16_t context);

// Around a wizard's run: the context before it (the top level's) comes back however it ends.
class StepHelpScope {
 public:
  StepHelpScope();
  ~StepHelpScope();
  StepHelpScope(const StepHelpScope&) = delete;
  StepHelpScope& operator=(const StepHelpScope&) = delete;

 private:
  uint16_t saved_;
};
