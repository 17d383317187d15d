#include "ctl/check_command.h"

#include <nlohmann/json.hpp>

#include "ctl/output.h"
#include "definitions/check.h"

using nlohmann::ordered_json;

int CheckDefinitions(bool json) {
  DefinitionCheck check;
  check.Run();
  Output out;
  const auto& problems = check.Problems();
  if (json) {
    ordered_json o;
    o["id_files"] = check.IdFiles();
    o["dload_files"] = check.DloadFiles();
    ordered_json list = ordered_json::array();
    for (const CheckProblem& p : problems)
      list.push_back({{"file", Utf8(p.File)}, {"kind", p.Kind}, {"text", Utf8(p.Text)}});
    o["problems"] = std::move(list);
    out << o.dump(2) << "\n";
  } else {
    Table t;
    for (const CheckProblem& p : problems) t.Row({Utf8(p.File), p.Kind, Utf8(p.Text)});
    t.Print(out);
    out << check.Summary() << "\n";
  }
  return out.Close(problems.empty() ? 0 : 1);
}
