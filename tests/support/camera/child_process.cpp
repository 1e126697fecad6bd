#include "support/camera/child_process.h"

#include "platform/runtime/literals.h"

#include <QByteArrayList>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>
#include <vector>

namespace kestova::test {
namespace {

using namespace std::chrono_literals;

constexpr auto kEndLimit = 5s;
constexpr auto kEndPoll = 20ms;

/// Sets the child's parent-death signal before it runs the program, which posix_spawn cannot do.
const QStringList kKilledWithParent{u"setpriv"_s, u"--pdeathsig"_s, u"KILL"_s, u"--"_s};

/// Words that stay valid for as long as the list lives, ended by a null.
class Words {
public:
    explicit Words(const QStringList& words) {
        for (const QString& word : words) {
            bytes_.append(word.toLocal8Bit());
        }
        for (QByteArray& word : bytes_) {
            pointers_.push_back(word.data());
        }
        pointers_.push_back(nullptr);
    }

    char* const* get() { return pointers_.data(); }

private:
    QByteArrayList bytes_;
    std::vector<char*> pointers_;
};

} // namespace

ChildProcess::~ChildProcess() {
    end();
}

bool ChildProcess::start(const QString& program, const QStringList& arguments,
                         const QProcessEnvironment& environment) {
    end();
    Words argv(kKilledWithParent + QStringList(program) + arguments);
    Words envp(environment.toStringList());

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const int failure =
        posix_spawnp(&pid_, argv.get()[0], &actions, nullptr, argv.get(), envp.get());
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0) {
        pid_ = 0;
        qWarning("%s did not start: %s", qUtf8Printable(program), std::strerror(failure));
        return false;
    }
    return true;
}

void ChildProcess::end() {
    if (!isRunning() || hasEnded(WNOHANG)) {
        return;
    }
    ::kill(pid_, SIGTERM);
    const auto limit = std::chrono::steady_clock::now() + kEndLimit;
    while (!hasEnded(WNOHANG)) {
        if (std::chrono::steady_clock::now() > limit) {
            ::kill(pid_, SIGKILL);
            hasEnded(0);
            return;
        }
        std::this_thread::sleep_for(kEndPoll);
    }
}

bool ChildProcess::hasEnded(int waitFlags) {
    int status = 0;
    const pid_t result = TEMP_FAILURE_RETRY(::waitpid(pid_, &status, waitFlags));
    if (result == 0) {
        return false;
    }
    // Ended, or reaped elsewhere (an error): either way it is no longer ours.
    pid_ = 0;
    return true;
}

} // namespace kestova::test
