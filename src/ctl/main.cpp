// zemctl: the console's definition files from a shell, through the same rules and writers.
#include <sysexits.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ctl/check_command.h"
#include "ctl/dload_commands.h"
#include "ctl/failure.h"
#include "ctl/id_commands.h"
#include "definitions/home_dir.h"
#include "dos/paths.h"
#include "dos/quit_hold.h"
#include "dos/run_error.h"

namespace {

const char* const kExitCodes =
    "Exit status: 0 done; 1 check found problems; 64 usage; 65 a value refused; 66 no such ID\n"
    "or DLOAD; 73 exists and no --replace; 74 other I/O failure; 75 changed while read, or the\n"
    "folder is being saved (try again); 77 access denied or a symbolic link not followed.";

// What the command line asks: the values the options fill in, and the command they choose.
struct Request {
  std::string home;
  std::function<int()> run;
  bool longForm = false, json = false;
  std::string name;  // of the ID or DLOAD shown
  IdCreateOptions create;
  IdSetOptions set;
  std::vector<std::string> exportIds;
  std::string importFrom;
  bool replace = false, dryRun = false;
};

void AddListing(CLI::App* cmd, Request& r) {
  cmd->add_flag("--long", r.longForm, "Read every file and show what it holds");
  cmd->add_flag("--json", r.json, "JSON for machines");
}

// One value an occurrence: a command is never taken for the next argument.
CLI::Option* Each(CLI::Option* o) {
  return o->allow_extra_args(false);
}

void AddIdReading(CLI::App* id, Request& r) {
  CLI::App* idList = id->add_subcommand("list", "The IDs, one a line");
  AddListing(idList, r);
  idList->callback([&r] { r.run = [&r] { return IdList(r.longForm, r.json); }; });

  CLI::App* idShow = id->add_subcommand("show", "What one ID file holds");
  idShow->add_option("ID", r.name, "The ID")->required();
  idShow->add_flag("--json", r.json, "The ID object as JSON");
  idShow->callback([&r] { r.run = [&r] { return IdShow(r.name, r.json); }; });
}

void AddIdCreate(CLI::App* id, Request& r) {
  IdCreateOptions& create = r.create;
  CLI::App* idCreate = id->add_subcommand(
      "create", "Write a new ID file, as Create ID writes it for the same answers");
  idCreate->add_option("ID", create.Id, "The ID: 1 to 8 characters of A-Z and 0-9")->required();
  idCreate->add_option("--log", create.Log,
                       "The LOG file name, with or without .LOG (default ZEMPRAL.LOG)");
  idCreate
      ->add_option("--passwords-from", create.PasswordsFrom,
                   "Passwords one a line, from FILE or - (standard input); never on the "
                   "command line")
      ->required()
      ->type_name("FILE|-");
  idCreate->add_option("--inventory", create.Inventory, "Run the inventory program at log-in")
      ->check(CLI::IsMember({"dos", "os2"}));
  Each(idCreate->add_option("--before", create.Before,
                            "A command run before file movement (repeat for more)"));
  Each(idCreate->add_option("--dload", create.Dloads, "A DLOAD the ID uses (repeat for more)"));
  Each(idCreate->add_option("--after", create.After,
                            "A command run after file movement (repeat for more)"));
  idCreate->add_flag("--replace", create.Replace, "Replace an existing ID file of that ID");
  idCreate->callback([&r] { r.run = [&r] { return IdCreate(r.create); }; });
}

void AddIdSet(CLI::App* id, Request& r) {
  IdSetOptions& set = r.set;
  CLI::App* idSet = id->add_subcommand("set", "Change an existing ID file");
  idSet->add_option("ID", set.Id, "The ID")->required();
  idSet->add_option("--log", set.Log, "The LOG file name, with or without .LOG");
  idSet
      ->add_option("--passwords-from", set.PasswordsFrom,
                   "Replace the passwords: one a line, from FILE or - (standard input)")
      ->type_name("FILE|-");
  idSet->add_option("--inventory", set.Inventory, "The inventory program at log-in, or none")
      ->check(CLI::IsMember({"dos", "os2", "none"}));
  Each(idSet->add_option("--add-dload", set.AddDloads, "Add a DLOAD (repeat for more)"));
  Each(idSet->add_option("--remove-dload", set.RemoveDloads, "Take a DLOAD away (repeat)"));
  CLI::Option* before = Each(idSet->add_option(
      "--before", set.Before, "Replace the commands run before file movement (repeat)"));
  idSet->add_flag("--no-before", set.NoBefore, "No commands before file movement")
      ->excludes(before);
  CLI::Option* after = Each(idSet->add_option(
      "--after", set.After, "Replace the commands run after file movement (repeat)"));
  idSet->add_flag("--no-after", set.NoAfter, "No commands after file movement")->excludes(after);
  idSet->add_flag("--force", set.Force,
                  "Save even when the file holds lines a save drops (zemadm asks \"Edit "
                  "anyway?\")");
  idSet->callback([&r] {
    const IdSetOptions& set = r.set;
    // Nothing asked of it: a bare `set` would rewrite the file for no reason.
    if (!set.Log && !set.PasswordsFrom && !set.Inventory && set.AddDloads.empty() &&
        set.RemoveDloads.empty() && set.Before.empty() && set.After.empty() && !set.NoBefore &&
        !set.NoAfter)
      throw CLI::ValidationError("id set", "nothing to change");
    r.run = [&r] { return IdSet(r.set); };
  });
}

// export and import: JSON Lines out and in.
void AddIdTransfer(CLI::App* id, Request& r) {
  CLI::App* idExport = id->add_subcommand(
      "export", "ID objects as JSON Lines, one a line (every ID when none given)");
  idExport->add_option("ID", r.exportIds, "IDs to export");
  idExport->callback([&r] { r.run = [&r] { return IdExport(r.exportIds); }; });

  CLI::App* idImport = id->add_subcommand(
      "import", "Write ID files from JSON Lines (every record checked before any is written)");
  idImport->add_option("FILE", r.importFrom, "JSON Lines, or - for standard input")->required();
  idImport->add_flag("--replace", r.replace, "Replace existing ID files");
  idImport->add_flag("--dry-run", r.dryRun, "Tell what would be created, replaced or unchanged");
  idImport->callback(
      [&r] { r.run = [&r] { return IdImport(r.importFrom, r.replace, r.dryRun); }; });
}

void AddDload(CLI::App& app, Request& r) {
  CLI::App* dload = app.add_subcommand("dload", "DLOAD files (DLOADS/<name>.DLD)");
  dload->require_subcommand(1);
  CLI::App* dloadList = dload->add_subcommand("list", "The DLOADs, one a line");
  AddListing(dloadList, r);
  dloadList->callback([&r] { r.run = [&r] { return DloadList(r.longForm, r.json); }; });
  CLI::App* dloadShow = dload->add_subcommand("show", "What one DLOAD file holds");
  dloadShow->add_option("NAME", r.name, "The DLOAD name")->required();
  dloadShow->add_flag("--json", r.json, "JSON for machines");
  dloadShow->callback([&r] { r.run = [&r] { return DloadShow(r.name, r.json); }; });
}

void AddCheck(CLI::App& app, Request& r) {
  CLI::App* check = app.add_subcommand(
      "check", "The console's Check definitions: every ID and DLOAD file; exit 1 on a problem");
  check->add_flag("--json", r.json, "JSON for machines");
  check->callback([&r] { r.run = [&r] { return CheckDefinitions(r.json); }; });
}

// The program's directory, or the one --home names (a native path, relative to the working
// directory), kept as the host path of that very directory.
bool SetHome(const std::string& home) {
  if (!home.empty()) {
    SetHomeDir(dos::NativeHostPath(home, true));
    return true;
  }
  const dos::DosPath dir = ProgramDirectory();
  if (dir.empty()) return false;
  SetHomeDir(dir);
  return true;
}

void Report(const CtlFailure& f) {
  std::fprintf(stderr, "zemctl: %s\n", f.Message.c_str());
}

int Run(Request& r) {
  if (!SetHome(r.home)) {
    std::fputs("zemctl: the program's own directory cannot be found; give --home\n", stderr);
    return EX_USAGE;
  }
  try {
    return r.run();
  } catch (const CtlFailure& f) {
    Report(f);
    return f.Exit;
  } catch (const dos::RunError& e) {
    dos::ReportRunError(e);
    return ExitOfRunError(e.Code);
  }
}

int Main(int argc, char** argv) {
  dos::IgnoreFileSizeSignal();
  dos::CatchQuitSignals();
  CLI::App app{"zemctl: the client ID and DLOAD files of zemadm, from a shell.", "zemctl"};
  app.set_version_flag("--version", std::string("zemctl ") + ZEM_VERSION);
  app.footer(kExitCodes);
  app.require_subcommand(1);
  Request r;
  app.add_option("--home", r.home,
                 "The program directory holding USERIDS and DLOADS (default: the directory "
                 "zemctl lies in)")
      ->check(CLI::ExistingDirectory);
  CLI::App* id = app.add_subcommand("id", "Client ID files (USERIDS/<ID>.ID)");
  id->require_subcommand(1);
  AddIdReading(id, r);
  AddIdCreate(id, r);
  AddIdSet(id, r);
  AddIdTransfer(id, r);
  AddDload(app, r);
  AddCheck(app, r);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);
    std::fprintf(stderr, "zemctl: %s\nzemctl --help tells more.\n", e.what());
    return EX_USAGE;
  }
  return Run(r);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const std::exception& e) {
    // Anything else that goes wrong (no memory, say) is still one line and a status.
    std::fprintf(stderr, "zemctl: %s\n", e.what());
  } catch (...) {
    std::fputs("zemctl: an unexpected failure\n", stderr);
  }
  return EX_SOFTWARE;
}
