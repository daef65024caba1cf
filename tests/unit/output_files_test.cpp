// Output files: what an output leaves in its folder while it is written, when it
// is finished or abandoned, and when a signal ends the program meanwhile.

#include "core/output_files.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "core/interrupted_outputs.h"
#include "core/messages.h"
#include "core/sequence_store.h"
#include "core/settings.h"

namespace {

// A fresh folder, removed with everything in it.
struct Folder {
  Folder() {
    char buffer[] = "/tmp/quenlora-outputs-XXXXXX";
    path = mkdtemp(buffer);
  }
  // The signal cases run their statement in a new copy of the test program,
  // which runs the test from its start: this folder is named after the process
  // that checks the result, so that the copy makes and uses the same one.
  explicit Folder(const char* tag) {
    const bool in_copy = !GTEST_FLAG_GET(internal_run_death_test).empty();
    path = "/tmp/quenlora-signals-" + std::to_string(in_copy ? getppid() : getpid()) + "-" + tag;
    std::string command = "rm -rf '" + path + "' && mkdir '" + path + "'";
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << "cannot make " << path;
  }
  ~Folder() {
    std::string command = "rm -rf '" + path + "'";
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << "cannot remove " << path;
  }
  std::string file(const std::string& name) const { return path + "/" + name; }
  // The names in the folder, hidden ones included.
  std::set<std::string> names() const {
    std::set<std::string> found;
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) return found;
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") found.insert(name);
    }
    closedir(dir);
    return found;
  }
  std::string path;
};

void write_file(const std::string& name, const std::string& text) {
  std::ofstream(name, std::ios::binary) << text;
}

std::string read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

mode_t file_mode(const std::string& name) {
  struct stat st;
  return stat(name.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

struct Quiet {
  Quiet() {
    interactive = false;
    testing::internal::CaptureStdout();
  }
  std::string text() { return testing::internal::GetCapturedStdout(); }
};

}  // namespace

// ---------------------------------------------------------------------------
// Finishing and abandoning
// ---------------------------------------------------------------------------

TEST(OutputFiles, AnOpenOutputLeavesTheFolderAsItWasUntilItIsFinished) {
  Folder folder;
  write_file(folder.file("fam.aln"), "old alignment\n");
  std::FILE* fp = open_named_output_file(folder.file("fam.aln"));
  ASSERT_NE(fp, nullptr);
  std::fputs("new alignment\n", fp);
  std::fflush(fp);
  // Where the file system has unnamed files nothing new is seen; elsewhere only
  // the hidden temporary file.
  for (const std::string& name : folder.names()) {
    if (name != "fam.aln") {
      EXPECT_EQ(name.rfind(".quenlora-", 0), 0u) << name;
    }
  }
  EXPECT_EQ(read_file(folder.file("fam.aln")), "old alignment\n");
  EXPECT_EQ(output_file_name(fp), folder.file("fam.aln"));
  EXPECT_TRUE(finish_output_file(fp));
  EXPECT_EQ(fp, nullptr);
  EXPECT_EQ(folder.names(), std::set<std::string>{"fam.aln"});
  EXPECT_EQ(read_file(folder.file("fam.aln")), "new alignment\n");
}

TEST(OutputFiles, ADiscardedOutputKeepsTheOldFileAndLeavesNothingElse) {
  Folder folder;
  write_file(folder.file("fam.dnd"), "(a,b);");
  std::FILE* fp = open_named_output_file(folder.file("fam.dnd"));
  ASSERT_NE(fp, nullptr);
  std::fputs("half a tree", fp);
  discard_output_file(fp);
  EXPECT_EQ(fp, nullptr);
  std::FILE* fresh = open_named_output_file(folder.file("new.dnd"));
  ASSERT_NE(fresh, nullptr);
  discard_output_file(fresh);
  EXPECT_EQ(folder.names(), std::set<std::string>{"fam.dnd"});
  EXPECT_EQ(read_file(folder.file("fam.dnd")), "(a,b);");
}

TEST(OutputFiles, OfTwoOutputsOfOneNameTheLastFinishedIsKeptWhole) {
  Folder folder;
  const std::string name = folder.file("same.aln");
  std::FILE* first = open_named_output_file(name);
  std::FILE* second = open_named_output_file(name);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  std::string long_text(100000, 'A');
  std::fputs(long_text.c_str(), first);
  std::fputs("short", second);
  EXPECT_TRUE(finish_output_file(second));
  EXPECT_EQ(read_file(name), "short");
  EXPECT_TRUE(finish_output_file(first));
  EXPECT_EQ(read_file(name), long_text);
  EXPECT_EQ(folder.names(), std::set<std::string>{"same.aln"});
}

// A new output gets the mode a plain create would give under the umask; an
// output that replaces a file keeps that file's mode.
TEST(OutputFiles, ModesAreThoseOfAPlainCreateOrOfTheReplacedFile) {
  Folder folder;
  struct Case {
    mode_t umask_value;
    mode_t old_mode;  // 0: no older file
    mode_t expected;
  };
  const Case cases[] = {
      {022, 0, 0644}, {027, 0, 0640}, {077, 0, 0600}, {022, 0600, 0600}, {077, 0664, 0664}, {022, 0755, 0755},
  };
  int k = 0;
  for (const Case& c : cases) {
    const std::string name = folder.file("out" + std::to_string(k++) + ".aln");
    if (c.old_mode != 0) {
      write_file(name, "old");
      chmod(name.c_str(), c.old_mode);
    }
    const mode_t saved = umask(c.umask_value);
    std::FILE* fp = open_named_output_file(name);
    umask(saved);
    ASSERT_NE(fp, nullptr);
    std::fputs("new", fp);
    EXPECT_TRUE(finish_output_file(fp));
    EXPECT_EQ(file_mode(name), c.expected) << name;
    EXPECT_EQ(read_file(name), "new");
  }
}

TEST(OutputFiles, AnOutputThatCannotBeMadeIsReportedWhenItIsOpened) {
  Folder folder;
  struct Case {
    std::string name;
    std::string message;
  };
  const Case cases[] = {
      {folder.file("missing/x.aln"), "ERROR: Cannot open output file [" + folder.file("missing/x.aln") + "]"},
      {folder.path, "ERROR: Cannot open output file [" + folder.path + "]"},
      {"", "ERROR: Bad output file []"},
  };
  for (const Case& c : cases) {
    Quiet quiet;
    EXPECT_EQ(open_named_output_file(c.name), nullptr);
    EXPECT_EQ(quiet.text(), c.message);
  }
  EXPECT_TRUE(folder.names().empty());
}

TEST(OutputFiles, ADeviceIsWrittenDirectly) {
  std::FILE* fp = open_named_output_file("/dev/null");
  ASSERT_NE(fp, nullptr);
  std::fputs("anything", fp);
  EXPECT_TRUE(finish_output_file(fp));
  struct stat st;
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// ---------------------------------------------------------------------------
// Signals (each case runs in a fresh child process)
// ---------------------------------------------------------------------------

class InterruptedOutputs : public testing::TestWithParam<int> {};

// A remembered temporary name is removed by each of the four signals, and the
// process still ends by that signal.
TEST_P(InterruptedOutputs, ASignalRemovesTheRememberedNameAndEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Folder folder(("remembered" + std::to_string(GetParam())).c_str());
  const std::string temp = folder.file(".quenlora-test01");
  const std::string kept = folder.file(".quenlora-test02");
  const int sig = GetParam();
  EXPECT_EXIT(
      {
        write_file(temp, "partial");
        write_file(kept, "finished");
        install_interrupt_handlers();
        remember_unfinished_output(temp.c_str());
        forget_unfinished_output(remember_unfinished_output(kept.c_str()));
        raise(sig);
        std::_Exit(0);
      },
      testing::KilledBySignal(sig), "");
  EXPECT_EQ(folder.names(), std::set<std::string>{".quenlora-test02"});
}

// An output opened by the openers leaves nothing when the program is ended by
// a signal while it is written, and the older file stays as it was.
TEST_P(InterruptedOutputs, ASignalWhileAnOutputIsWrittenLeavesTheOldFile) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Folder folder(("opened" + std::to_string(GetParam())).c_str());
  write_file(folder.file("fam.aln"), "old");
  const int sig = GetParam();
  EXPECT_EXIT(
      {
        std::FILE* aln = open_named_output_file(folder.file("fam.aln"));
        std::FILE* dnd = open_named_output_file(folder.file("fam.dnd"));
        if (aln == nullptr || dnd == nullptr) std::_Exit(1);
        std::fputs("new", aln);
        std::fflush(aln);
        raise(sig);
        std::_Exit(0);
      },
      testing::KilledBySignal(sig), "");
  EXPECT_EQ(folder.names(), std::set<std::string>{"fam.aln"});
  EXPECT_EQ(read_file(folder.file("fam.aln")), "old");
}

INSTANTIATE_TEST_SUITE_P(FourSignals, InterruptedOutputs, testing::Values(SIGINT, SIGTERM, SIGHUP, SIGPIPE));

// A signal that was ignored (nohup, a background job of a script) stays ignored.
TEST(InterruptHandlers, AnIgnoredSignalStaysIgnored) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Folder folder("ignored");
  const std::string temp = folder.file(".quenlora-test03");
  EXPECT_EXIT(
      {
        signal(SIGHUP, SIG_IGN);
        write_file(temp, "partial");
        install_interrupt_handlers();
        remember_unfinished_output(temp.c_str());
        struct sigaction action;
        sigaction(SIGHUP, nullptr, &action);
        if (action.sa_handler != SIG_IGN) std::_Exit(1);
        raise(SIGHUP);
        std::_Exit(5);
      },
      testing::ExitedWithCode(5), "");
  EXPECT_EQ(folder.names(), std::set<std::string>{".quenlora-test03"});
}

namespace {
void exit_seven(int) { _exit(7); }
}  // namespace

// A handler installed before ours still gets the signal, after the clean-up.
TEST(InterruptHandlers, AHandlerInstalledBeforeIsCalledAfterTheNamesAreRemoved) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Folder folder("chained");
  const std::string temp = folder.file(".quenlora-test04");
  EXPECT_EXIT(
      {
        signal(SIGTERM, exit_seven);
        write_file(temp, "partial");
        install_interrupt_handlers();
        remember_unfinished_output(temp.c_str());
        raise(SIGTERM);
        std::_Exit(0);
      },
      testing::ExitedWithCode(7), "");
  EXPECT_TRUE(folder.names().empty());
}
