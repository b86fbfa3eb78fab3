#pragma once
// The command line of pedestrian-calc, read the same way by each of its uses.

#include "cli/writers.h"
#include "core/levels.h"
#include "document/cases.h"
#include "document/workspace.h"
#include "texts/texts.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ped {

// A usage mistake: said on the error output with the hint to --help; exit status 2.
struct UsageError {
    std::string message;
};

// A value an option does not take.
UsageError badValue(const std::string &name, const std::string &value);

// Says the mistake on the error output and returns the exit status for it.
int reportUsageError(const UsageError &error);

// A line on the error output.
void say(const std::string &line);

// --lang: "zh" or "en". Throws UsageError for any other value.
Language languageValue(const std::string &name, const std::string &value);

// --format: "table", "csv", "json", and with `layers` "geojson". Throws UsageError for any other.
Format formatValue(const std::string &name, const std::string &value, bool layers);

// "-h"/"--help" shows the usage text `usageKey`, "--version" the version; true when the
// argument was one of them (the program is done).
bool helpOrVersion(const std::string &arg, const std::string &usageKey);

// Runs one command of the program: `parse` reads the command line into options (nullopt when
// the program is done, help shown), `run` does the work and returns the exit status; a
// UsageError from either is said with the hint to --help, exit status 2.
template <typename Parse, typename Run> int runCommand(int argc, char **argv, Parse parse, Run run)
{
    try {
        const auto options = parse(argc, argv);
        return options ? run(*options) : 0;
    } catch (const UsageError &e) {
        return reportUsageError(e);
    }
}

// The language of the user's locale, as the C library picks the messages' locale (LC_ALL, then
// LC_MESSAGES, then LANG): Chinese for a "zh" locale, English for any other or none.
Language localeLanguage();

// The help and the messages speak the language the command line asks for ("--lang zh|en" or
// "--lang=zh|en" before any "--"), else the locale's, so that even a mistake in the arguments is
// said in it. The reports' language is each use's own choice.
void chooseLanguageFirst(int argc, char **argv);

// Reads the arguments in order. Plain arguments, "-" and everything after "--" are files. Any
// other argument is first offered to `finish`, which returns true when it ended the program
// (help or version shown); then it must be one of `withValue`, given as "--name=value" or
// "--name value", and goes to `option`. Throws UsageError for an unknown option or a missing
// value. Returns false when `finish` ended the program.
bool readArguments(int argc, char **argv, std::initializer_list<std::string_view> withValue,
    const std::function<bool(const std::string &arg)> &finish,
    const std::function<void(const std::string &name, const std::string &value)> &option,
    std::vector<std::string> &files);

// The arguments without the options that take no value (`flags`, before any "--"), each one
// found said through `found`, for readArguments to read the rest.
std::vector<char *> takeFlags(int argc, char **argv, std::initializer_list<std::string_view> flags,
    const std::function<void(std::string_view flag)> &found);

// The folder the running program lies in; empty when it cannot be told.
std::string programFolder();

// Where the data files are looked for, as the desktop programs look for them: the working
// folder, the program's folder, <prefix>/share/pedestrian of the prefix it is installed in.
DataFolders dataFolders();

// The threshold table in use and the file it was read from.
struct Thresholds {
    LevelTables tables;
    std::string path;
};

// The threshold file `levels`, or when empty the one found among the data files; each problem
// is said through `say`. Nullopt when there is no usable table (a table that does not increase
// is used, with a warning).
std::optional<Thresholds> loadThresholds(const std::string &levels, const std::function<void(const std::string &)> &say);

} // namespace ped
