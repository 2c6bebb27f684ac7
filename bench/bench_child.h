#pragma once
// A child process run by a benchmark from its start to its end: the time, its peak resident memory and its
// exit status.
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char **environ;

namespace benchsupport {

struct ChildRun {
    double ns = 0;
    double peakKb = 0;
    int status = -1;
};

// Runs `program` (a path, or a name looked up in PATH) with `args` and the environment of this process changed by `env`
// ("NAME=value"), its standard output and error to `output` when given (else this process's); a child still running
// after `timeoutS` seconds is killed (status -1).
inline ChildRun runChild(const QString &program, const QStringList &args, const QStringList &env,
                         const QString &output = {}, int timeoutS = 60)
{
    std::vector<std::string> argStrings{QFile::encodeName(program).toStdString()};
    for (const QString &a : args)
        argStrings.push_back(a.toLocal8Bit().toStdString());
    std::vector<std::string> envStrings;
    for (char **e = environ; *e; ++e) {
        const QString entry = QString::fromLocal8Bit(*e);
        const QString name = entry.section(QLatin1Char('='), 0, 0) + QLatin1Char('=');
        bool replaced = false;
        for (const QString &set : env)
            replaced = replaced || set.startsWith(name);
        if (!replaced)
            envStrings.push_back(*e);
    }
    for (const QString &set : env)
        envStrings.push_back(set.toLocal8Bit().toStdString());
    std::vector<char *> argv, envp;
    for (std::string &s : argStrings)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    for (std::string &s : envStrings)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    ChildRun run;
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray outputPath = QFile::encodeName(output);
    if (!output.isEmpty()) {
        posix_spawn_file_actions_addopen(&actions, 1, outputPath.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
        for (int i = 0; i < timeoutS * 100 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!done)
            ::kill(pid, SIGKILL);
    });
    int status = 0;
    struct rusage usage {};
    pid_t waited;
    do
        waited = ::wait4(pid, &status, 0, &usage);
    while (waited < 0 && errno == EINTR);
    run.ns = double(t.nsecsElapsed());
    done = true;
    watchdog.join();
    run.peakKb = double(usage.ru_maxrss);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace benchsupport
