/*
 * Checks which outcome SingleInstance::acquire reports for a first copy, a second copy, leftover
 * files, an open folder and bad names. The fixture points XDG_RUNTIME_DIR at a new temporary
 * directory for each test and puts the old value back afterwards.
 */
#include "platform/singleInstance.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using platform::SingleInstance;

namespace {

struct SingleInstanceTest : ::testing::Test {
    void SetUp() override
    {
        char pattern[] = "/tmp/qm-single-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        chmod(folder.c_str(), 0700);
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        saved = old ? old : "";
        // An unset variable and an empty one both leave saved empty; this flag tells them apart
        // for TearDown.
        hadOld = old != nullptr;
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        // The process id keeps the name distinct between test processes running at the same time.
        name = "korvend_test" + std::to_string(getpid());
    }
    void TearDown() override
    {
        if (hadOld)
            setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        std::system(("rm -rf " + folder).c_str());
    }
    std::string folder, saved, name;
    bool hadOld = false;
};

} // namespace

TEST_F(SingleInstanceTest, SecondCopyHandsOverAndTheFirstIsAskedToRaise)
{
    std::unique_ptr<SingleInstance> first;
    ASSERT_EQ(SingleInstance::acquire(name, first), SingleInstance::Outcome::First);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->folder(), folder);
    EXPECT_FALSE(first->pollRaiseRequest());

    // The second copy waits for the answer, so the first answers from another thread.
    bool raised = false;
    std::thread holder([&] {
        // Gives up after 500 polls with 2 ms pauses, so join() returns even when no request comes.
        // Only this thread touches raised until join(), so it needs no lock.
        for (int i = 0; i < 500 && !raised; ++i) {
            raised = first->pollRaiseRequest();
            usleep(2000);
        }
    });
    std::unique_ptr<SingleInstance> second;
    EXPECT_EQ(SingleInstance::acquire(name, second), SingleInstance::Outcome::HandedOver);
    holder.join();
    EXPECT_FALSE(second);
    EXPECT_TRUE(raised);

    // Once the first is gone, the next copy runs.
    first.reset();
    std::unique_ptr<SingleInstance> third;
    EXPECT_EQ(SingleInstance::acquire(name, third), SingleInstance::Outcome::First);
}

TEST_F(SingleInstanceTest, StaleSocketFromAKilledCopyDoesNotBlockAStart)
{
    // Both leftovers are plain files: nothing listens on the socket path and no process holds the
    // lock, so acquire must still report First.
    std::ofstream(folder + "/" + name + ".sock") << "junk";
    std::ofstream(folder + "/" + name + ".lock") << "";
    std::unique_ptr<SingleInstance> first;
    EXPECT_EQ(SingleInstance::acquire(name, first), SingleInstance::Outcome::First);
    EXPECT_FALSE(first->pollRaiseRequest());
}

TEST_F(SingleInstanceTest, UnsafeRuntimeFolderIsNotUsed)
{
    chmod(folder.c_str(), 0777);
    std::unique_ptr<SingleInstance> first;
    const auto outcome = SingleInstance::acquire(name, first);
    // Another outcome also passes; a First just must not live in the folder with mode 0777.
    if (outcome == SingleInstance::Outcome::First) {
        EXPECT_NE(first->folder(), folder) << "a folder others can write is passed over";
    }
    chmod(folder.c_str(), 0700);
}

TEST_F(SingleInstanceTest, NamesWithSlashesAreRefused)
{
    std::unique_ptr<SingleInstance> first;
    // Joined into a path, this name would lead out of the runtime folder.
    EXPECT_EQ(SingleInstance::acquire("../evil", first), SingleInstance::Outcome::Unavailable);
    EXPECT_EQ(SingleInstance::acquire("", first), SingleInstance::Outcome::Unavailable);
}
