#pragma once
// Runs the built pedestrian-calc as a process: standard output and error into files, the exit
// status (128 + the signal when it was killed).

#include "../document/test_files.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

extern char **environ;

namespace pedtest {

struct CalcRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program (the built one unless `program` names a copy) in `folder` with the arguments.
inline CalcRun calc(const std::vector<std::string> &args,
    const std::filesystem::path &folder = std::filesystem::current_path(), const std::string &program = PED_CALC_PROGRAM)
{
    const std::filesystem::path outPath = std::filesystem::current_path() / "calc.out";
    const std::filesystem::path errPath = std::filesystem::current_path() / "calc.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<std::string> all { program };
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    CalcRun run;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = readBytes(outPath.string());
    run.err = readBytes(errPath.string());
    return run;
}

} // namespace pedtest
