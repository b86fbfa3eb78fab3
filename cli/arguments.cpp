/*
 * Turns the command line of pedestrian-calc into options and files, picks the language of its
 * messages, and finds and loads the threshold table. The language has to be chosen before the
 * arguments are read, since the texts of usage errors are built at the moment they are thrown.
 * Options without a value are taken out first, and what remains is read in order and handed to
 * callbacks. A mistake travels as a thrown UsageError until it is printed and becomes exit status
 * 2, whereas trouble with the threshold file is told through a callback and ends in an empty
 * result.
 */
#include "cli/arguments.h"

#include "document/workspace.h"
#include "texts/texts.h"

#include <QDir>

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace ped {

UsageError badValue(const std::string &name, const std::string &value)
{
    return UsageError { fillMessage(text("Calc.error.badValue"), { name, value }) };
}

int reportUsageError(const UsageError &error)
{
    std::fprintf(stderr, "pedestrian-calc: %s\n%s\n", error.message.c_str(), text("Calc.error.tryHelp").c_str());
    return 2;
}

void say(const std::string &line)
{
    // The line is an argument and not the format, so a percent sign in a file name is printed as
    // it stands.
    std::fprintf(stderr, "%s\n", line.c_str());
}

Language languageValue(const std::string &name, const std::string &value)
{
    if (value == "zh")
        return Language::Chinese;
    if (value == "en")
        return Language::English;
    throw badValue(name, value);
}

Format formatValue(const std::string &name, const std::string &value, bool layers)
{
    if (value == "table")
        return Format::Table;
    if (value == "csv")
        return Format::Csv;
    if (value == "json")
        return Format::Json;
    if (layers && value == "geojson")
        return Format::GeoJson;
    throw badValue(name, value);
}

bool helpOrVersion(const std::string &arg, const std::string &usageKey)
{
    if (arg == "-h" || arg == "--help") {
        // Help that was asked for goes to standard output, unlike the mistakes, so it can be
        // piped.
        std::fputs(text(usageKey).c_str(), stdout);
        return true;
    }
    if (arg == "--version") {
        std::printf("pedestrian-calc %s\n", PED_VERSION);
        return true;
    }
    return false;
}

Language localeLanguage()
{
    for (const char *name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const char *value = std::getenv(name);
        // An empty variable counts as unset, and the first one that is not empty decides alone:
        // LC_ALL=C with LANG=zh_CN.UTF-8 gives English.
        if (value && *value)
            return std::string_view(value).starts_with("zh") ? Language::Chinese : Language::English;
    }
    return Language::English;
}

void chooseLanguageFirst(int argc, char **argv)
{
    setLanguage(localeLanguage());
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--")
            break;
        std::string_view value;
        if (arg.starts_with("--lang="))
            value = arg.substr(7);
        else if (arg == "--lang" && i + 1 < argc)
            value = argv[++i];
        // Any other value is passed over without an error here and leaves the language as it was;
        // of several valid ones the last wins.
        if (value == "zh")
            setLanguage(Language::Chinese);
        else if (value == "en")
            setLanguage(Language::English);
    }
}

bool readArguments(int argc, char **argv, std::initializer_list<std::string_view> withValue,
    const std::function<bool(const std::string &arg)> &finish,
    const std::function<void(const std::string &name, const std::string &value)> &option,
    std::vector<std::string> &files)
{
    bool onlyFiles = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An empty argument counts as a file too.
        if (onlyFiles || arg.empty() || arg[0] != '-' || arg == "-") {
            files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyFiles = true;
            continue;
        }
        // Asked before the lookup in withValue, so help and version need not be listed there.
        // Options and files that came earlier have already been delivered by then.
        if (finish(arg))
            return false;
        std::string name = arg;
        std::optional<std::string> value;
        // Only the first equals sign splits, so "--name=a=b" gives the value "a=b", and "--name="
        // gives an empty value that still counts as given. An argument with a single dash is
        // looked up whole.
        if (const std::size_t eq = arg.find('='); eq != std::string::npos && arg.starts_with("--")) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        if (std::find(withValue.begin(), withValue.end(), name) == withValue.end())
            throw UsageError { fillMessage(text("Calc.error.unknownOption"), { arg }) };
        if (!value) {
            if (i + 1 >= argc)
                throw UsageError { fillMessage(text("Calc.error.missingValue"), { name }) };
            // The next argument is the value whatever it looks like, even "--", and the step
            // forward keeps it from being read again.
            value = argv[++i];
        }
        option(name, *value);
    }
    return true;
}

std::string programFolder()
{
    // With the error code the call reports failure instead of throwing; the empty result makes
    // dataFolders use the built-in folder.
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::vector<char *> takeFlags(int argc, char **argv, std::initializer_list<std::string_view> flags,
    const std::function<void(std::string_view flag)> &found)
{
    // Holds argv's own pointers, not copies, and no closing null pointer, so the count must come
    // from the vector's size.
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") {
            // "--" itself is kept, so that readArguments still sees where the files begin.
            args.insert(args.end(), argv + i, argv + argc);
            break;
        }
        // Index 0 is kept unchecked because readArguments starts at 1.
        if (i > 0 && std::find(flags.begin(), flags.end(), arg) != flags.end())
            found(arg);
        else
            args.push_back(argv[i]);
    }
    return args;
}

DataFolders dataFolders()
{
    DataFolders folders;
    folders.working = QString::fromStdString(std::filesystem::current_path().string());
    folders.program = QString::fromStdString(programFolder());
    // <prefix>/share/pedestrian of the prefix the program is installed in, wherever that is.
    folders.installed = folders.program.isEmpty() ? QString::fromUtf8(PED_INSTALLED_DATA)
                                                  : QDir::cleanPath(folders.program + "/../share/pedestrian");
    return folders;
}

std::optional<Thresholds> loadThresholds(const std::string &levels, const std::function<void(const std::string &)> &say)
{
    std::string path = levels;
    // A path given by the caller is used without a search, and there is no fallback to the data
    // folders if it fails to load.
    if (path.empty()) {
        path = findDataFile(dataFolders(), "PFFflowlevel.ini").toStdString();
        if (path.empty()) {
            say(text("Calc.error.levelsNotFound"));
            return std::nullopt;
        }
    }
    const LevelTablesLoad load = loadLevelTables(path);
    switch (load.status) {
    case LevelTablesStatus::Ok:
        return Thresholds { load.tables, path };
    case LevelTablesStatus::NotIncreasing:
        say(fillMessage(text("Calc.warning.levelsNotIncreasing"), { path }));
        return Thresholds { load.tables, path };
    case LevelTablesStatus::Missing:
        // An empty error text means the file is not there; otherwise the text says why it could
        // not be read.
        say(load.error.empty() ? fillMessage(text("Calc.error.levelsMissing"), { path })
                               : fillMessage(text("Calc.error.levelsUnreadable"), { path, load.error }));
        return std::nullopt;
    case LevelTablesStatus::Incomplete:
        say(fillMessage(text("Calc.error.levelsIncomplete"), { path, std::to_string(load.numbersRead) }));
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace ped
