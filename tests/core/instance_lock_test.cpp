#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <vector>

#include "app/instance_lock.h"
#include "support/temp_folder.h"

namespace varn::test {
namespace {

namespace fs = std::filesystem;

// Waits up to a few seconds for one byte; nothing on timeout or end of file.
std::optional<char> readByte(int fd, int timeoutMs = 10000) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) != 1) return std::nullopt;
    char c = 0;
    if (::read(fd, &c, 1) != 1) return std::nullopt;
    return c;
}

struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) == 0) {
            read = fds[0];
            write = fds[1];
        }
    }
    ~Pipe() {
        if (read >= 0) ::close(read);
        if (write >= 0) ::close(write);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
};

// Another process (forked, so it runs this same code) that takes the lock when the start pipe
// gives it a byte, reports 'W' (writer) or 'R' (read-only) on the role pipe and holds the lock
// until the end pipe gives it a byte. It gives up by itself after a while should the test die.
pid_t startHolder(const std::string& name, int startFd, int roleFd, int endFd) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    if (startFd >= 0 && !readByte(startFd, 30000)) ::_exit(3);
    {
        const InstanceLock lock = InstanceLock::acquire(name);
        const char role = lock.readOnly() ? 'R' : 'W';
        if (::write(roleFd, &role, 1) != 1) ::_exit(4);
        readByte(endFd, 30000);
    }
    ::_exit(0);
}

// One holder process with its own pipes.
class Holder {
  public:
    explicit Holder(const std::string& name) {
        pid_ = startHolder(name, -1, role_.write, end_.read);
        role = readByte(role_.read);
    }
    ~Holder() {
        if (pid_ > 0) kill();
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    // Lets it end normally: the lock is released as the process ends.
    void end() {
        ASSERT_EQ(::write(end_.write, "q", 1), 1);
        wait();
    }
    void kill() {
        ::kill(pid_, SIGKILL);
        wait();
    }

    std::optional<char> role;

  private:
    void wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    Pipe role_;
    Pipe end_;
    pid_t pid_ = -1;
};

// Each test gets its own runtime folder and lock name, so tests never see each other's locks.
class InstanceLockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        if (old) saved_ = old;
        ::setenv("XDG_RUNTIME_DIR", folder_.path().c_str(), 1);
        static std::atomic<int> counter{0};
        name_ = "Verdaris_Unit_Editor_test_" + std::to_string(::getpid()) + "_" +
                std::to_string(counter++);
    }
    void TearDown() override {
        if (saved_)
            ::setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }
    TempFolder folder_;
    std::optional<std::string> saved_;
    std::string name_;
};

TEST_F(InstanceLockTest, LockFileLivesInTheRuntimeFolderElseInTheTemporaryFolder) {
    EXPECT_EQ(InstanceLock::lockFilePath(name_), folder_.path() / (name_ + ".lock"));
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(InstanceLock::lockFilePath(name_),
              fs::temp_directory_path() / (name_ + "-" + std::to_string(::getuid()) + ".lock"));
    ::setenv("XDG_RUNTIME_DIR", "relative/folder", 1);
    EXPECT_EQ(InstanceLock::lockFilePath(name_).parent_path(), fs::temp_directory_path());
}

TEST_F(InstanceLockTest, FirstIsTheWriterAndEveryLaterOneReadsOnlyWhileAnyRuns) {
    Holder writer(name_);
    EXPECT_EQ(writer.role, 'W');
    Holder second(name_);
    EXPECT_EQ(second.role, 'R');
    // Read-only because another editor runs: nothing more to say than the title says.
    EXPECT_TRUE(InstanceLock::acquire(name_).problem().empty());
    writer.end();
    // The read-only editor still runs, so the next one is read-only too.
    Holder third(name_);
    EXPECT_EQ(third.role, 'R');
    second.end();
    third.end();
    Holder fresh(name_);
    EXPECT_EQ(fresh.role, 'W');
}

TEST_F(InstanceLockTest, AWriterKilledOutrightLeavesTheNextStartAWriter) {
    {
        Holder writer(name_);
        ASSERT_EQ(writer.role, 'W');
        writer.kill();
    }
    Holder next(name_);
    EXPECT_EQ(next.role, 'W');
}

TEST_F(InstanceLockTest, TenStartedAtOnceGiveExactlyOneWriter) {
    constexpr int kCount = 10;
    Pipe start, roles, end;
    std::vector<pid_t> pids;
    for (int i = 0; i < kCount; ++i)
        pids.push_back(startHolder(name_, start.read, roles.write, end.read));
    ASSERT_EQ(::write(start.write, std::string(kCount, 'g').data(), kCount), kCount);
    int writers = 0, readers = 0;
    for (int i = 0; i < kCount; ++i) {
        const auto role = readByte(roles.read);
        ASSERT_TRUE(role.has_value()) << "holder " << i << " did not report";
        (*role == 'W' ? writers : readers)++;
    }
    ASSERT_EQ(::write(end.write, std::string(kCount, 'q').data(), kCount), kCount);
    for (const pid_t pid : pids) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(writers, 1);
    EXPECT_EQ(readers, kCount - 1);
}

TEST_F(InstanceLockTest, ALockFileThatCannotBeUsedMakesTheEditorReadOnly) {
    // A folder of that name cannot be opened; a link planted there is not followed.
    // Either way the reason names the lock file, and it is not the false "another editor runs".
    fs::create_directory(InstanceLock::lockFilePath(name_));
    const InstanceLock folder = InstanceLock::acquire(name_);
    EXPECT_TRUE(folder.readOnly());
    EXPECT_NE(folder.problem().find(InstanceLock::lockFilePath(name_).string() + "」を開けません"),
              std::string::npos)
        << folder.problem();
    const std::string linked = name_ + "_link";
    fs::create_symlink(folder_.path() / "target", InstanceLock::lockFilePath(linked));
    const InstanceLock link = InstanceLock::acquire(linked);
    EXPECT_TRUE(link.readOnly());
    EXPECT_NE(link.problem().find(InstanceLock::lockFilePath(linked).string()), std::string::npos)
        << link.problem();
    EXPECT_FALSE(fs::exists(folder_.path() / "target"));
}

// A program that keeps the lock file locked exclusively never stops a start: after a short
// bounded wait the editor runs read-only (a start that hung would end at the test's timeout).
TEST_F(InstanceLockTest, AnExclusiveLockHeldElsewhereMakesTheStartReadOnlyWithoutHanging) {
    const int fd = ::open(InstanceLock::lockFilePath(name_).c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &fl), 0);
    const InstanceLock lock = InstanceLock::acquire(name_);
    EXPECT_TRUE(lock.readOnly());
    EXPECT_NE(lock.problem().find("を他のプログラムが使用中です"), std::string::npos)
        << lock.problem();
    ::close(fd);
}

TEST_F(InstanceLockTest, TheLockIsReleasedWhenItsHolderIsDestroyedOrMovedFrom) {
    {
        std::optional<InstanceLock> first(InstanceLock::acquire(name_));
        EXPECT_FALSE(first->readOnly());
        const InstanceLock moved(std::move(*first));
        first.reset();  // the moved-from object must not release the lock
        Holder other(name_);
        EXPECT_EQ(other.role, 'R');
        other.end();
    }
    Holder next(name_);
    EXPECT_EQ(next.role, 'W');
}

}  // namespace
}  // namespace varn::test
