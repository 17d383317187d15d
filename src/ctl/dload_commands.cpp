#include "ctl/dload_commands.h"

#include <sysexits.h>

#include <nlohmann/json.hpp>

#include "ctl/failure.h"
#include "ctl/folder_files.h"
#include "ctl/option_rules.h"
#include "ctl/output.h"
#include "definitions/dload_file.h"
#include "dos/run_error.h"

using nlohmann::ordered_json;

namespace {

ordered_json DloadJson(const std::string& name, const DloadFileContents& c, bool files) {
  const DownloadDefinition& d = c.Definition;
  ordered_json o;
  o["name"] = Utf8(name);
  o["directory_spec"] = Utf8(d.DirectorySpec);
  o["source"] = Utf8(d.SourceDirectory);
  o["destination"] = Utf8(d.DestinationDirectory);
  o["create_directory"] = d.CreateDirectory;
  o["required_space"] = c.RequiredSpace;
  o["file_count"] = c.FileCount;
  if (files) {
    ordered_json list = ordered_json::array();
    for (const ListedFile& f : c.Files) {
      ordered_json e;
      e["name"] = Utf8(f.Name);
      e["size"] = f.Size;
      const size_t date = f.Details.find(' ') + 1, time = f.Details.find(' ', date) + 1;
      e["date"] = f.Details.substr(date, time - date - 1);
      e["time"] = f.Details.substr(time);
      e["key"] = f.Key;
      list.push_back(std::move(e));
    }
    o["files"] = std::move(list);
  }
  return o;
}

}  // namespace

int DloadList(bool longForm, bool json) {
  const FolderFiles dloads("DLOADS", ".DLD");
  Output out;
  Unreadable unreadable;
  int status = 0;
  if (!longForm) {
    ListNames(out, dloads, json);
  } else {
    ordered_json list = ordered_json::array();
    Table table;
    table.Row({"DLOAD", "FILES", "BYTES", "CREATE", "SOURCE", "DESTINATION"});
    for (size_t k = 0; k < dloads.size(); ++k) {
      const std::string& name = dloads.Name(k);
      DloadFileContents c;
      std::string wrong;
      try {
        wrong = ReadDloadFile(dloads.Path(k), c);
      } catch (const dos::RunError& e) {
        unreadable.Tell(e);
        continue;
      }
      if (!wrong.empty()) {
        Note("DLOADS\\" + name + ".DLD: not in the console's layout: " + wrong);
        if (!status) status = EX_DATAERR;
        continue;
      }
      if (json) {
        list.push_back(DloadJson(name, c, false));
      } else {
        const DownloadDefinition& d = c.Definition;
        table.Row({name, std::to_string(c.FileCount), FormatLong(c.RequiredSpace),
                   d.CreateDirectory ? "yes" : "no", Utf8(d.SourceDirectory),
                   Utf8(d.DestinationDirectory)});
      }
    }
    if (json) {
      out << list.dump(2) << "\n";
    } else {
      table.Print(out);
    }
  }
  TellLeftOut(dloads.LeftOut, "DLOADS", "DLOAD");
  return out.Close(unreadable.status ? unreadable.status : status);
}

int DloadShow(const std::string& nameText, bool json) {
  const std::string name = NameValue("DLOAD", nameText);
  RequireFolder("DLOADS");
  const dos::DosPath path = DloadFilePath(name);
  if (!dos::StampOf(path).Exists)
    Refuse(EX_NOINPUT, "no DLOAD " + name + ": " + NativeShown(path) + " does not exist");
  DloadFileContents c;
  const std::string wrong = ReadDloadFile(path, c);
  if (!wrong.empty())
    Refuse(EX_DATAERR, "DLOADS\\" + name + ".DLD: not in the console's layout: " + wrong);
  Output out;
  if (json) {
    out << DloadJson(name, c, true).dump(2) << "\n";
    return out.Close(0);
  }
  const DownloadDefinition& d = c.Definition;
  Table t;
  t.Row({"DLOAD", name});
  t.Row({"File", NativeShown(c.Opened)});
  t.Row({"Selected", Utf8(d.DirectorySpec)});
  t.Row({"Source", Utf8(d.SourceDirectory)});
  t.Row({"Destination", Utf8(d.DestinationDirectory)});
  t.Row({"Create", d.CreateDirectory ? "yes" : "no"});
  t.Row({"Required",
         FormatLong(c.RequiredSpace) + " bytes in " + std::to_string(c.FileCount) + " files"});
  t.Print(out);
  out << "\n";
  Table files;
  files.Row({"KEY", "FILE", "SIZE", "DATE", "TIME"});
  for (const ListedFile& f : c.Files) {
    const size_t date = f.Details.find(' ') + 1, time = f.Details.find(' ', date) + 1;
    files.Row({f.Key ? "K" : "", Utf8(f.Name), std::to_string(f.Size),
               f.Details.substr(date, time - date - 1), f.Details.substr(time)});
  }
  files.Print(out);
  return out.Close(0);
}
