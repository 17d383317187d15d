// zemctl: the console's definition files from a shell, through the same rules and writers.
#include <sysexits.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ctl/arguments.h"
#include "ctl/check_command.h"
#include "ctl/dload_commands.h"
#include "ctl/failure.h"
#include "ctl/folder_files.h"
#include "ctl/id_commands.h"
#include "definitions/home_dir.h"
#include "dos/paths.h"
#include "dos/quit_hold.h"
#include "dos/run_error.h"

namespace {

// Printed below the help text. Apart from 0 and 1 the numbers are those of sysexits.h, such as 64
// for EX_USAGE and 65 for EX_DATAERR, so a change to what a command returns has to be matched
// here.
const char* const kExitCodes =
    "Exit status: 0 done; 1 check found problems; 64 usage; 65 a value refused; 66 no such ID\n"
    "or DLOAD; 73 exists and no --replace; 74 other I/O failure; 75 changed while read, or the\n"
    "folder is being saved (try again); 77 access denied or a symbolic link not followed.";

// What the command line asks: the values the options fill in, and the command they choose.
struct Request {
  // The parser writes into these fields through references, and the stored commands read them the
  // same way. The object must therefore stay in one place from the adding of the options until the
  // chosen command has returned.
  std::string Home;
  // Set by the chosen command's callback during parsing and called only afterwards, once the home
  // directory is known.
  std::function<int()> Run;
  // Several commands share these flags and the name fields below. That works because one run
  // chooses a single command, so the others leave their options unfilled.
  bool LongForm = false, Json = false, All = false;
  std::string Name;  // of the ID or DLOAD shown
  // Optional, so that a list without --dload can be told from one asked to filter.
  std::optional<std::string> Dload;
  std::vector<std::string> Names;
  IdCreateOptions Create;
  IdSetOptions Set;
  // Serves rename as well as copy; rename offers no --passwords-from and leaves that field as it
  // started.
  IdCopyOptions Copy;
  IdImportOptions Import;
  bool ImportDiff = false;
  WriteOptions Write;
};

// Options every command takes: --home (also after the command), --json.
void AddJson(CLI::App* cmd, Request& r, const char* what = "JSON for machines") {
  cmd->add_flag("--json", r.Json, what);
}

// One value an occurrence: a command is never taken for the next argument.
CLI::Option* Each(CLI::Option* o) {
  // An option that fills a vector would otherwise go on taking arguments. With this, `--before A
  // --before B` gives two commands, while in `--dload X Y` only X belongs to the option and Y is
  // left to be parsed by itself.
  return o->allow_extra_args(false);
}

// --dry-run and what goes with it, on a command that writes; `diffs` where the dry run shows
// a diff of each file by itself.
void AddWriting(CLI::App* cmd, Request& r, bool diffs) {
  // `diffs` decides only the help wording and whether --show-passwords exists here; RunWriting is
  // what turns the diffs on. A command should pass both functions the same value, or the help and
  // the behaviour part ways.
  cmd->add_flag("--dry-run", r.Write.DryRun,
                diffs ? "Write nothing; tell what would be written, with a diff of each file"
                      : "Write nothing; tell what would be written");
  if (diffs)
    cmd->add_flag("--show-passwords", r.Write.ShowPasswords,
                  "Show passwords in the diffs (PW=******** otherwise)");
  AddJson(cmd, r, "Report {id, action, file} objects as JSON");
}

// A writing command's run, its write options complete: `diffs` as AddWriting's.
void RunWriting(CLI::App* cmd, Request& r, bool diffs, std::function<int()> run) {
  // The lambda outlives this function. Capturing the reference parameter r binds to the Request
  // itself, so it stays valid, but `cmd` or another local captured by reference would not.
  cmd->callback([&r, diffs, run = std::move(run)] {
    // Copied here and not when the option is added, because the flags have their values only once
    // the command line has been parsed.
    r.Write.Json = r.Json;
    // ImportDiff can be set only by import's --diff; for the other writing commands it stays false
    // and `diffs` alone decides.
    r.Write.Diffs = diffs || r.ImportDiff;
    r.Run = run;
  });
}

void AddIdReading(CLI::App* id, Request& r) {
  CLI::App* idList = id->add_subcommand("list", "The IDs, one a line");
  idList->add_flag("--long", r.LongForm, "Read every file and show what it holds");
  idList->add_option("--dload", r.Dload, "Only the IDs that use this DLOAD");
  AddJson(idList, r);
  // Two steps on purpose: the outer lambda runs inside app.parse and only notes the choice, the
  // inner one does the work later. Work done in the outer one would start before SetHome.
  idList->callback([&r] { r.Run = [&r] { return IdList(r.LongForm, r.Json, r.Dload); }; });

  CLI::App* idShow = id->add_subcommand("show", "What one ID file holds");
  idShow->add_option("ID", r.Name, "The ID")->required();
  AddJson(idShow, r, "The ID object as JSON");
  idShow->callback([&r] { r.Run = [&r] { return IdShow(r.Name, r.Json); }; });
}

void AddIdCreate(CLI::App* id, Request& r) {
  // A short name for binding the options. The command below reads r.Create again, through r, at
  // the time it runs.
  IdCreateOptions& create = r.Create;
  CLI::App* idCreate = id->add_subcommand(
      "create", "Write a new ID file, as Create ID writes it for the same answers");
  idCreate->add_option("ID", create.Id, "The ID: 1 to 8 characters of A-Z and 0-9")->required();
  idCreate->add_option("--log", create.Log,
                       "The LOG file name, with or without .LOG (default ZEMPRAL.LOG)");
  idCreate
      ->add_option("--passwords-from", create.PasswordsFrom,
                   "Passwords one a line, from FILE or - (standard input; asked for on a "
                   "terminal); never on the command line")
      ->required()
      ->type_name("FILE|-");
  // IsMember refuses other words while parsing, so they end as a usage error (64) and not as a
  // refused value (65).
  idCreate->add_option("--inventory", create.Inventory, "Run the inventory program at log-in")
      ->check(CLI::IsMember({"dos", "os2"}));
  Each(idCreate->add_option("--before", create.Before,
                            "A command run before file movement (repeat for more)"));
  Each(idCreate->add_option("--dload", create.Dloads, "A DLOAD the ID uses (repeat for more)"));
  Each(idCreate->add_option("--after", create.After,
                            "A command run after file movement (repeat for more)"));
  idCreate->add_flag("--replace", create.Replace, "Replace an existing ID file of that ID");
  AddWriting(idCreate, r, true);
  RunWriting(idCreate, r, true, [&r] { return IdCreate(r.Create, r.Write); });
}

void AddIdSet(CLI::App* id, Request& r) {
  IdSetOptions& set = r.Set;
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
  // The option is kept because --no-before needs it: new commands and no commands contradict each
  // other, and excludes makes the parser refuse the pair whichever comes first.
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
  AddWriting(idSet, r, true);
  // Set does by hand what RunWriting does for the others, as it has a check to make first. The
  // ValidationError is a ParseError, so it leaves through app.parse and Main turns it into a usage
  // error.
  idSet->callback([&r] {
    const IdSetOptions& set = r.Set;
    // Nothing asked of it: a bare `set` would rewrite the file for no reason.
    if (!set.Log && !set.PasswordsFrom && !set.Inventory && set.AddDloads.empty() &&
        set.RemoveDloads.empty() && set.Before.empty() && set.After.empty() && !set.NoBefore &&
        !set.NoAfter)
      throw CLI::ValidationError("id set", "nothing to change");
    r.Write.Json = r.Json;
    r.Write.Diffs = true;
    r.Run = [&r] { return IdSet(r.Set, r.Write); };
  });
}

// copy, rename and delete: whole files.
void AddIdFiles(CLI::App* id, Request& r) {
  IdCopyOptions& copy = r.Copy;
  CLI::App* idCopy =
      id->add_subcommand("copy", "A new ID file with another ID's values and passwords of its own");
  idCopy->add_option("FROM", copy.From, "The ID to copy")->required();
  idCopy->add_option("NEW", copy.New, "The new ID")->required();
  idCopy
      ->add_option("--passwords-from", copy.PasswordsFrom,
                   "The new ID's passwords, one a line, from FILE or - (standard input)")
      ->required()
      ->type_name("FILE|-");
  idCopy->add_flag("--replace", copy.Replace, "Replace an existing ID file of the new ID");
  idCopy->add_flag("--force", copy.Force, "Copy even when FROM holds lines a save drops");
  AddWriting(idCopy, r, true);
  RunWriting(idCopy, r, true, [&r] { return IdCopy(r.Copy, r.Write); });

  CLI::App* idRename = id->add_subcommand(
      "rename", "Give an ID another name: NEW written, then OLD to your backup folder");
  // OLD goes into the field copy uses for FROM, and NEW into the same New, so IdRename gets its
  // two names in an IdCopyOptions.
  idRename->add_option("OLD", copy.From, "The ID to rename")->required();
  idRename->add_option("NEW", copy.New, "Its new ID")->required();
  idRename->add_flag("--replace", copy.Replace, "Replace an existing ID file of the new ID");
  idRename->add_flag("--force", copy.Force, "Rename even when OLD holds lines a save drops");
  AddWriting(idRename, r, true);
  RunWriting(idRename, r, true, [&r] { return IdRename(r.Copy, r.Write); });

  CLI::App* idDelete =
      id->add_subcommand("delete", "Remove ID files, each kept in your backup folder first");
  // A vector, so one call takes several IDs; required() keeps an empty list from reaching
  // IdDelete.
  idDelete->add_option("ID", r.Names, "The IDs")->required();
  AddWriting(idDelete, r, false);
  RunWriting(idDelete, r, false, [&r] { return IdDelete(r.Names, r.Write); });
}

// export and import: JSON Lines out and in.
void AddIdTransfer(CLI::App* id, Request& r) {
  CLI::App* idExport = id->add_subcommand(
      "export", "ID objects as JSON Lines, one a line (every ID when none given)");
  // Not required: an empty list is how IdExport is asked for every ID.
  idExport->add_option("ID", r.Names, "IDs to export");
  AddJson(idExport, r, "One JSON list rather than JSON Lines");
  idExport->callback([&r] { r.Run = [&r] { return IdExport(r.Names, r.Json); }; });

  IdImportOptions& import = r.Import;
  CLI::App* idImport = id->add_subcommand(
      "import", "Write ID files from JSON Lines (every record checked before any is written)");
  idImport->add_option("FILE", import.From, "JSON Lines, or - for standard input")->required();
  idImport->add_flag("--replace", import.Replace, "Replace existing ID files");
  idImport->add_flag("--force", import.Force,
                     "Take values as the file format holds them, and replace files holding "
                     "lines a save drops");
  // False because import shows diffs only when --diff asks for them. Passing true would also
  // register --show-passwords, and adding it again below would make the parser throw while the
  // commands are being set up.
  AddWriting(idImport, r, false);
  idImport->add_flag("--diff", r.ImportDiff, "With --dry-run, a diff of each file");
  idImport->add_flag("--show-passwords", r.Write.ShowPasswords,
                     "Show passwords in the diffs (PW=******** otherwise)");
  RunWriting(idImport, r, false, [&r] { return IdImport(r.Import, r.Write); });
}

void AddDload(CLI::App& app, Request& r) {
  CLI::App* dload = app.add_subcommand("dload", "DLOAD files (DLOADS/<name>.DLD)");
  dload->require_subcommand(1);
  CLI::App* dloadList = dload->add_subcommand("list", "The DLOADs, one a line");
  dloadList->add_flag("--long", r.LongForm, "Read every file and show what it holds");
  AddJson(dloadList, r);
  dloadList->callback([&r] { r.Run = [&r] { return DloadList(r.LongForm, r.Json); }; });
  CLI::App* dloadShow = dload->add_subcommand("show", "What one DLOAD file holds");
  dloadShow->add_option("NAME", r.Name, "The DLOAD name")->required();
  AddJson(dloadShow, r);
  dloadShow->callback([&r] { r.Run = [&r] { return DloadShow(r.Name, r.Json); }; });
  CLI::App* refresh = dload->add_subcommand(
      "refresh", "Read each DLOAD's directory again: new sizes and dates, files gone dropped");
  CLI::Option* names = refresh->add_option("NAME", r.Names, "The DLOADs");
  refresh->add_flag("--all", r.All, "Every DLOAD")->excludes(names);
  AddWriting(refresh, r, true);
  refresh->callback([&r] {
    // The parser already refuses NAME together with --all; this refuses neither, so a bare `dload
    // refresh` does not quietly mean every DLOAD.
    if (r.Names.empty() && !r.All) throw CLI::ValidationError("dload refresh", "NAME or --all");
    r.Write.Json = r.Json;
    r.Write.Diffs = true;
    r.Run = [&r] { return DloadRefresh(r.Names, r.All, r.Write); };
  });
}

void AddCheck(CLI::App& app, Request& r) {
  CLI::App* check = app.add_subcommand(
      "check", "The console's Check definitions: every ID and DLOAD file; exit 1 on a problem");
  AddJson(check, r);
  check->callback([&r] { r.Run = [&r] { return CheckDefinitions(r.Json); }; });
}

// The program's directory, or the one --home names (a native path, relative to the working
// directory), kept as the host path of that very directory.
bool SetHome(const std::string& home) {
  if (!home.empty()) {
    SetHomeDir(dos::NativeHostPath(home, true));
    return true;
  }
  const dos::DosPath dir = ProgramDirectory();
  // False only when no --home was given and the program's directory came back empty; Run then asks
  // for --home.
  if (dir.empty()) return false;
  SetHomeDir(dir);
  return true;
}

int Run(Request& r) {
  // The home directory is set before the command runs, because no command is handed it as an
  // argument.
  if (!SetHome(r.Home)) {
    Note("the program's own directory cannot be found; give --home");
    return EX_USAGE;
  }
  try {
    return r.Run();
  } catch (const CtlFailure& f) {
    // The failure carries its own exit status, which becomes the program's; a RunError carries a
    // code that has to be mapped first. Other exceptions pass on to main.
    Note(f.Message);
    return f.Exit;
  } catch (const dos::RunError& e) {
    ReportFailure(e);
    return ExitOfRunError(e.Code);
  }
}

// Every command and subcommand, and every option that takes a value, as the parser knows them.
void Gather(CLI::App* app, const std::string& path, CommandTree& commands,
            std::set<std::string>& valueOptions) {
  for (CLI::Option* o : app->get_options()) {
    // Positionals have no name to look for, and a flag expects no value, so its minimum is 0. The
    // set thus gets --home and --log but not --json.
    if (o->get_positional() || o->get_expected_min() == 0) continue;
    // The parser keeps long names without their dashes; they are put back to match the arguments
    // as typed.
    for (const std::string& name : o->get_lnames()) valueOptions.insert("--" + name);
  }
  // The filter that accepts everything matters: without one, get_subcommands returns those already
  // parsed, and nothing has been parsed yet.
  for (CLI::App* sub : app->get_subcommands([](CLI::App*) { return true; })) {
    // Keys are the words leading to a command: "" holds id, dload and check, and "id" holds list,
    // show, create and so on. A command without subcommands, such as "id list", gets no key of its
    // own.
    commands[path].push_back(sub->get_name());
    Gather(sub, path.empty() ? sub->get_name() : path + " " + sub->get_name(), commands,
           valueOptions);
  }
}

// What the parser would take otherwise: a value that is the next option, a misspelt command.
bool CheckArguments(CLI::App& app, int argc, char** argv) {
  CommandTree commands;
  std::set<std::string> valueOptions;
  // Reads the tree from the parser itself, so a new command or option is covered without a second
  // list, provided it was added before this call.
  Gather(&app, "", commands, valueOptions);
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string why = DashValueRefusal(args, valueOptions);
  // Asked only when the first check found nothing, so one reason is printed at a time.
  if (why.empty()) why = UnknownCommand(args, commands, valueOptions);
  if (why.empty()) return true;
  Note(why);
  std::fputs("zemctl --help tells more.\n", stderr);
  return false;
}

int Main(int argc, char** argv) {
  dos::IgnoreFileSizeSignal();
  dos::CatchQuitSignals();
  CLI::App app{"zemctl: the client ID and DLOAD files of zemadm, from a shell.", "zemctl"};
  app.set_version_flag("--version", std::string("zemctl ") + ZEM_VERSION);
  app.footer(kExitCodes);
  // Together with the same call on id and dload, this ensures that a successful parse ends at a
  // command whose callback has set r.Run. Without it, a bare `zemctl id` would reach Run with an
  // empty function, and calling that throws.
  app.require_subcommand(1);
  // Options of the program are taken after a command too: `zemctl id list --home DIR`.
  app.fallthrough();
  Request r;
  app.add_option("--home", r.Home,
                 "The program directory holding USERIDS and DLOADS (default: the directory "
                 "zemctl lies in)")
      ->check(CLI::ExistingDirectory);
  CLI::App* id = app.add_subcommand("id", "Client ID files (USERIDS/<ID>.ID)");
  id->require_subcommand(1);
  AddIdReading(id, r);
  AddIdCreate(id, r);
  AddIdSet(id, r);
  AddIdFiles(id, r);
  AddIdTransfer(id, r);
  AddDload(app, r);
  AddCheck(app, r);
  // Done once all commands exist. An option that list does not know passes up through id to the
  // program, so both levels need to let it through.
  for (CLI::App* group : app.get_subcommands([](CLI::App*) { return true; })) {
    group->fallthrough();
    for (CLI::App* command : group->get_subcommands([](CLI::App*) { return true; }))
      command->fallthrough();
  }
  // Before the parse, since afterwards a wrongly taken value could no longer be told from a meant
  // one.
  if (!CheckArguments(app, argc, argv)) return EX_USAGE;
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version arrive as exceptions too, with exit code 0; app.exit prints their text.
    // Real errors get one line and status 64, whatever code the parser gave them.
    if (e.get_exit_code() == 0) return app.exit(e);
    Note(e.what());
    std::fputs("zemctl --help tells more.\n", stderr);
    return EX_USAGE;
  }
  return Run(r);
}

}  // namespace

// The last stop for exceptions, including those thrown while options are being added. The return
// at the end is reached only through a handler, so EX_SOFTWARE always follows a printed line.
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
