#include "ctl/check_command.h"

#include <nlohmann/json.hpp>

#include "ctl/folder_files.h"
#include "ctl/output.h"
#include "definitions/check.h"
#include "definitions/home_dir.h"
#include "dos/folder_lock.h"

using nlohmann::ordered_json;

int CheckDefinitions(bool json) {
  // Like every other command: a folder missing, or closed to us, is a failure, not a finding.
  for (const char* folder : {"USERIDS", "DLOADS"}) {
    CheckDefinitionFolder(folder, FolderUse::Read);
    DefinitionFolder(folder);
  }
  dos::SetLockProgram("zemctl check");
  DefinitionCheck check;
  Output out;
  // Each problem written as it is found: a report on 100,000 files is never held whole.
  JsonList list(out, 1);
  Table table;
  if (json)
    out << "{\n  \"id_files\": " << std::to_string(check.IdFiles())
        << ",\n  \"dload_files\": " << std::to_string(check.DloadFiles()) << ",\n  \"problems\": ";
  check.SendProblemsTo([&](const CheckProblem& p) {
    if (!json) {
      table.Row({Utf8(p.File), p.Kind, Utf8(p.Text)});
      return;
    }
    ordered_json o;
    o["file"] = Utf8(p.File);
    o["kind"] = p.Kind;
    if (!p.Id.empty()) o["id"] = Utf8(p.Id);
    if (!p.Dload.empty()) o["dload"] = Utf8(p.Dload);
    o["text"] = Utf8(p.Text);
    list.Add(o);
  });
  check.Run();
  if (json) {
    list.End();
    out << "\n}\n";
  } else {
    table.Print(out);
    out << check.Summary() << "\n";
  }
  return out.Close(check.ProblemCount() == 0 ? 0 : 1);
}
