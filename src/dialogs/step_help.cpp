/*
 * Keeps the help topic of the step under way in the desktop's HelpCtx, so nothing has to be passed
 * to the dialogs. A wizard opens a StepHelpScope first, which saves the context found there, then
 * calls SetStepHelp as each step begins; the scope's destructor puts the saved value back.
 */
#include "dialogs/step_help.h"

#include <array>

#include "platform/tv.h"

namespace {

// The size is written out: a row added without raising 31 does not compile, and a larger number
// would leave rows with a null Name.
constexpr std::array<StepHelpContext, 31> kContexts = {{
    {"CreateIdId", hcCreateIdId},
    {"CreateIdLog", hcCreateIdLog},
    {"CreateIdPassword", hcCreateIdPassword},
    {"CreateIdInventory", hcCreateIdInventory},
    {"CreateIdOs2", hcCreateIdOs2},
    {"CreateIdBefore", hcCreateIdBefore},
    {"CreateIdDload", hcCreateIdDload},
    {"CreateIdAfter", hcCreateIdAfter},
    {"CreateIdSave", hcCreateIdSave},
    {"EditIdFile", hcEditIdFile},
    {"EditIdPasswords", hcEditIdPasswords},
    {"EditIdPassword", hcEditIdPassword},
    {"EditIdLog", hcEditIdLog},
    {"EditIdInventory", hcEditIdInventory},
    {"EditIdOs2", hcEditIdOs2},
    {"EditIdBeforeList", hcEditIdBeforeList},
    {"EditIdBefore", hcEditIdBefore},
    {"EditIdDloadList", hcEditIdDloadList},
    {"EditIdDload", hcEditIdDload},
    {"EditIdAfterList", hcEditIdAfterList},
    {"EditIdAfter", hcEditIdAfter},
    {"EditIdSave", hcEditIdSave},
    {"CreateDloadName", hcCreateDloadName},
    {"EditDloadFile", hcEditDloadFile},
    {"DloadDirectory", hcDloadDirectory},
    {"DloadFiles", hcDloadFiles},
    {"DloadKeys", hcDloadKeys},
    {"DloadSource", hcDloadSource},
    {"DloadDestination", hcDloadDestination},
    {"DloadCreate", hcDloadCreate},
    {"DloadSave", hcDloadSave},
}};

// A dialog with no context of its own takes its owner's: every dialog runs on the desktop, so
// the desktop holds the step's.
uint16_t DeskTopContext() {
  return TProgram::DeskTop ? TProgram::DeskTop->HelpCtx : uint16_t{hcNoContext};
}

}  // namespace

std::span<const StepHelpContext> StepHelpContexts() {
  return kContexts;
}

void SetStepHelp(uint16_t context) {
  // With no desktop there is nowhere to keep the context, and the call does nothing.
  if (TProgram::DeskTop) TProgram::DeskTop->HelpCtx = context;
}

StepHelpScope::StepHelpScope() : saved_(DeskTopContext()) {}

// Runs during unwinding too, so a wizard left by WizardCancelled also gives the context back.
StepHelpScope::~StepHelpScope() {
  SetStepHelp(saved_);
}
