#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "app/registry.h"
#include "app/startup.h"
#include "dialog_fixture.h"
#include "dialogs/step_help.h"
#include "platform/help/help_compiler.h"
#include "platform/help/help_file.h"

namespace {

// Every context the console can ask help for: the top level's, each entry of the menu bar the
// declarations build (pull-downs and their items), and each wizard step's.
std::set<uint16_t> ConsoleContexts() {
  std::set<uint16_t> contexts = {hcNoContext};
  ResetRegistry();
  DeclareMenus();
  HeadlessKit kit;  // its menu bar takes the declarations over
  for (const TMenuItem* bar = TProgram::MenuBar->Menu->Items; bar; bar = bar->Next) {
    contexts.insert(bar->HelpCtx);
    if (!bar->SubMenu) continue;
    for (const TMenuItem* item = bar->SubMenu->Items; item; item = item->Next)
      if (!item->Name.empty()) contexts.insert(item->HelpCtx);  // a line is never highlighted
  }
  ResetRegistry();
  for (const StepHelpContext& c : StepHelpContexts()) contexts.insert(c.Number);
  return contexts;
}

// The program's own help text compiles cleanly, and a new menu entry or wizard step without a
// topic fails here: each has a topic of its own, with a way on, that fits the help window.
TEST(ProgramHelp, EveryMenuEntryAndStepHasATopicThatFitsTheWindow) {
  const char* dir = std::getenv("ZEM_SOURCE_DIR");
  if (!dir) GTEST_SKIP() << "ZEM_SOURCE_DIR not set";
  std::ifstream in(std::string(dir) + "/help/zemadm.txt", std::ios::binary);
  ASSERT_TRUE(in) << "help/zemadm.txt missing";
  const std::string src((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const THelpCompileResult r = CompileHelpSource(src);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.diagnostics.empty()) << FormatHelpDiagnostic("zemadm.txt", r.diagnostics[0]);
  THelpFile f(std::make_unique<TMemoryStream>(r.output));

  const std::set<uint16_t> contexts = ConsoleContexts();
  EXPECT_GT(contexts.size(), StepHelpContexts().size() + 1) << "the walk found no menu";
  std::set<int> indexed;
  for (const auto& e : f.Index().Entries()) indexed.insert(e.Context);
  for (uint16_t ctx : contexts) {
    SCOPED_TRACE(ctx);
    ASSERT_TRUE(indexed.count(ctx)) << "no topic";
    auto t = f.GetTopic(ctx);
    ASSERT_FALSE(t->Paragraphs().empty());
    EXPECT_GT(t->GetNumCrossRefs(), 0);
    for (int i = 0; i < t->NumLines(46); ++i) EXPECT_LE(t->GetLine(i, 46).size(), 46u) << i;
  }
}

}  // namespace
