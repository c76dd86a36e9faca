// The real executable, run as a separate process: its command line in the
// system's own encoding, its exit status and its output streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "cli/Run.hpp"
#include "support/Documents.hpp"
#include "support/TempDir.hpp"
#include "text/Encoding.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
// POSIX leaves it to the program to declare environ. It is handed to posix_spawn so that the tool
// gets the test's environment.
extern char** environ;
#endif

namespace zorvik::cli {
namespace {
namespace fs = std::filesystem;

// A path built from char8_t text is read as UTF-8 on every system. Built from a std::string it
// would be read in the system's narrow encoding, which on Windows can garble a name such as
// 平面図.jww.
fs::path FromUtf8(const std::string& utf8) {
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string Utf8(const fs::path& path) {
  const std::u8string u8 = path.u8string();
  return std::string(reinterpret_cast<const char*>(u8.data()), u8.size());
}

// zorvik-cli, found from this test program's own place in the build tree.
fs::path ToolPath() {
#ifdef _WIN32
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const fs::path here = fs::path(self).parent_path();
#else
  // On Linux this link leads to the running program, whatever the working directory is.
  const fs::path here = fs::read_symlink("/proc/self/exe").parent_path();
#endif
  // The .. parts are folded away by text alone, without looking at the disk.
  return (here / ZORVIK_CLI_FROM_TESTS).lexically_normal();
}

struct Result {
  // Stays -1 if the process could not be started or, outside Windows, was ended by a signal. An
  // exit status there is 0 to 255, so the two cannot be confused.
  int status = -1;
  std::string out, err;
};

// Runs the tool in folder with the UTF-8 arguments; input is empty (not a
// terminal), the output streams go to files in scratch.
Result RunTool(const fs::path& folder, const std::vector<std::string>& args, const fs::path& scratch,
               const fs::path& toolPath = ToolPath()) {
  // The scratch folder lies outside the drawings, so these files never show up when a test lists
  // the drawings folder.
  const fs::path out = scratch / "stdout.txt", err = scratch / "stderr.txt";
  Result r;
#ifdef _WIN32
  // Windows passes one command line, not a list, so each argument is put in quotes. Nothing is
  // escaped: an argument must hold no quote and must not end in a backslash.
  std::wstring command = L"\"" + toolPath.wstring() + L"\"";
  for (const auto& arg : args) command += L" \"" + FromUtf8(arg).wstring() + L"\"";
  // TRUE makes the handles inheritable; without it the tool could not use the three streams opened
  // below.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const auto open = [&](const fs::path& p, DWORD access, DWORD disposition) {
    return CreateFileW(p.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition, 0, nullptr);
  };
  HANDLE in = open(L"NUL", GENERIC_READ, OPEN_EXISTING);
  HANDLE o = open(out, GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE e = open(err, GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  // Without this flag the three handles that follow are ignored.
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in;
  si.hStdOutput = o;
  si.hStdError = e;
  PROCESS_INFORMATION pi{};
  // CreateProcessW may write into the command line, so it gets the string's own writable buffer.
  // The TRUE argument lets the inheritable handles pass to the tool.
  if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                     folder.c_str(), &si, &pi)) {
    // The exit code is final only once the process has ended.
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    r.status = static_cast<int>(code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  CloseHandle(in);
  CloseHandle(o);
  CloseHandle(e);
#else
  const std::string tool = toolPath.string();
  // argv will hold bare pointers into these strings, so the vector is filled completely before the
  // first pointer is taken; growing it later could move them.
  std::vector<std::string> owned = {tool};
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : owned) argv.push_back(a.data());
  // The argument list has to end in a null pointer.
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The folder is changed in the child alone, and the test keeps its own. File actions run in the
  // order they are added, so the output paths must be absolute or they would be looked for under
  // folder.
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // Reading from /dev/null gives the end of input at once, so the tool cannot hang waiting for an
  // answer.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  if (posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A process killed by a signal has no exit status; the -1 is kept for it.
    if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
#endif
  // Read after the process has ended, when both files are complete.
  r.out = test::ReadFileBytes(out);
  r.err = test::ReadFileBytes(err);
  return r;
}

class Tool : public testing::Test {
 protected:
  // The files hold just a word, not JWW data. An index can still be written for them, which is
  // enough for tests about names, streams and exit statuses.
  void SetUp() override {
    fs::create_directory(dir.path() / "drawings");
    fs::create_directory(dir.path() / "scratch");
    for (const char* name : {"平面図.jww", "a.jww"})
      test::WriteFileBytes(drawings() / FromUtf8(name), "drawing");
  }
  fs::path drawings() const { return dir.path() / "drawings"; }
  Result Run(const std::vector<std::string>& args) { return RunTool(drawings(), args, dir.path() / "scratch"); }

  // gtest builds a new fixture for each test, so every test starts with a fresh folder.
  test::TempDir dir;
};

TEST_F(Tool, WritesFromRelativeNamesAndPrintsWhereItWent) {
  const Result r = Run({"--paper", "A4L", "--grid", "2x1", "平面図.jww", "a.jww"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The tool is expected to print a full path with links resolved, and canonical gives the same
  // form even if the temporary folder is reached through a link.
  const fs::path index = fs::canonical(drawings()) / "INDEX.JWW";
  EXPECT_EQ(r.out, Utf8(index) + "\n");

  // The same run in-process gives the same file.
  struct Quiet : Host {
    void Out(std::string_view) override {}
    void Err(std::string_view) override {}
    bool Interactive() override { return false; }
    std::optional<std::string> ReadLine() override { return std::nullopt; }
    std::optional<sys::OpenFailure> OpenWithAssociatedProgram(const std::filesystem::path&) override {
      return std::nullopt;
    }
  } quiet;
  // This run keeps the test's working directory, so the drawings are given by full path. The index
  // still lands beside them, and the other name keeps it from meeting the first one. Equal bytes
  // show that neither that name nor the way the drawings were given affects the contents.
  ASSERT_EQ(RunCli({"--paper", "A4L", "--grid", "2x1", "--name", "SAME", Utf8(drawings() / FromUtf8("平面図.jww")),
                    Utf8(drawings() / "a.jww")},
                   quiet),
            kWritten);
  const std::string bytes = test::ReadFileBytes(index);
  // Two empty files would be equal as well, so the contents are checked first.
  EXPECT_FALSE(bytes.empty());
  EXPECT_TRUE(bytes == test::ReadFileBytes(drawings() / "SAME.JWW"));
}

TEST_F(Tool, ExitStatusesOfRefusals) {
  const Result usage = Run({"--grid", "0x0", "a.jww"});
  EXPECT_EQ(usage.status, 2);
  EXPECT_NE(usage.err.find("--grid: '0x0'"), std::string::npos) << usage.err;
  EXPECT_EQ(usage.out, "");

  // An index already exists, --yes is not given and the input is no terminal, so the tool refuses
  // with 1, where wrong usage gave 2.
  test::WriteFileBytes(drawings() / "INDEX.JWW", "old");
  const Result refused = Run({"a.jww"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("already exists; use --yes"), std::string::npos) << refused.err;
  EXPECT_EQ(test::ReadFileBytes(drawings() / "INDEX.JWW"), "old");
  // No backup either: the refusal comes before the old index is moved.
  EXPECT_FALSE(fs::exists(drawings() / "INDEX.BAK"));
}

#ifndef _WIN32
// A picture of a million lines takes the tool a while: stopped while it is
// writing, it removes its temporary file, leaves the old picture, and says
// how it ended.
TEST_F(Tool, AnInterruptedPictureLeavesNoTemporaryFile) {
  jww::Document nested = test::NestedInsertions(6);
  test::WriteFileBytes(drawings() / "big.jww", test::FileBytes(nested, jww::kVersion700));
  test::WriteFileBytes(drawings() / "big.svg", "the old picture");
  // The four rounds share the same files, so each relies on the one before having left the old
  // picture in place.
  for (const int signal : {SIGINT, SIGTERM, SIGQUIT, SIGPIPE}) {
    SCOPED_TRACE(signal);
    // RunTool would wait for the tool to end, but the signal has to be sent while it runs, so the
    // process is started here directly.
    const std::string tool = ToolPath().string();
    std::vector<std::string> owned = {tool, "--render", "big.jww", "big.svg"};
    std::vector<char*> argv;
    for (auto& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, drawings().c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // The test must stop if this fails: pid would still be 0, and kill with 0 signals the test's
    // own process group.
    ASSERT_EQ(posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // The file being written is known by the start of its name, ~zv.
    const auto temporary = [&] {
      for (const auto& entry : fs::directory_iterator(drawings()))
        if (entry.path().filename().string().starts_with("~zv")) return true;
      return false;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool seen = false;
    // The assignment keeps the last answer, so seen is false only if the time ran out. The short
    // pause makes it likely to catch the file while it exists.
    while (!(seen = temporary()) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    // Sent even if no file was seen, so that the wait below does not last as long as the whole
    // picture; the result is judged afterwards.
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(seen) << "no temporary file appeared";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << ", not by the tool";
    // SIGINT is 2, so its status is 130; SIGTERM is 15 and gives 143.
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    EXPECT_FALSE(temporary());
    EXPECT_EQ(test::ReadFileBytes(drawings() / "big.svg"), "the old picture");
  }
}
// An interrupt that comes once the new index is whole on the disk, at each
// step of the replace, waits for the replace to end: the new index is in
// place, the previous one is the backup (the older backup gone), no
// temporary file stays, and the tool says it was interrupted.
TEST_F(Tool, AnInterruptOnceTheIndexIsWholeLetsTheReplaceEnd) {
  const fs::path index = drawings() / "INDEX.JWW", backup = drawings() / "INDEX.BAK";
  // An undisturbed run supplies the bytes that each interrupted run below must also produce.
  ASSERT_EQ(Run({"a.jww"}).status, 0);
  const std::string written = test::ReadFileBytes(index);
  // Built beside this test program.
  const fs::path interrupted = fs::read_symlink("/proc/self/exe").parent_path() / "zorvik-cli-interrupted";
  for (const char* step : {"complete", "backed-up", "replaced"}) {
    for (const int signal : {SIGINT, SIGTERM, SIGQUIT, SIGPIPE}) {
      SCOPED_TRACE(std::string(step) + ", signal " + std::to_string(signal));
      // Both files are reset for each of the twelve rounds. Their different words show afterwards
      // which file went where.
      test::WriteFileBytes(index, "previous");
      test::WriteFileBytes(backup, "older");
      // The step and the signal number come first, followed by the tool's usual arguments. With
      // --yes the existing index may be replaced.
      const Result r = RunTool(drawings(), {step, std::to_string(signal), "--yes", "a.jww"}, dir.path() / "scratch",
                               interrupted);
      EXPECT_EQ(r.status, 128 + signal);
      EXPECT_EQ(r.err, "zorvik-cli: interrupted\n");
      EXPECT_TRUE(test::ReadFileBytes(index) == written);
      EXPECT_EQ(test::ReadFileBytes(backup), "previous");
      std::vector<std::string> names;
      for (const auto& entry : fs::directory_iterator(drawings())) names.push_back(Utf8(entry.path().filename()));
      // A directory is listed in no fixed order. Sorting by bytes puts capitals before small
      // letters and the Japanese name last.
      std::sort(names.begin(), names.end());
      EXPECT_EQ(names, (std::vector<std::string>{"INDEX.BAK", "INDEX.JWW", "a.jww", "平面図.jww"}));
    }
  }
}

// Standard output or error to a pipe whose reader is gone: the run does all
// its work (every sheet and picture), says on the other stream what could
// not be printed, and fails.
TEST_F(Tool, AClosedPipeStopsNeitherTheWorkNorTheExitStatusFromSayingSo) {
  for (const int closed : {STDOUT_FILENO, STDERR_FILENO}) {
    SCOPED_TRACE(closed == STDOUT_FILENO ? "the output closed" : "the error stream closed");
    // Files of the first round must go, or the checks for their existence would pass in the second
    // without any work done. Removing a missing file is no error.
    for (const char* file : {"INDEX.JWW", "INDEX-2.JWW", "INDEX.BAK", "INDEX-2.BAK", "p.svg", "p-2.svg"})
      fs::remove(drawings() / file);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // The reading end is closed before the tool starts, so its first write to the pipe already
    // fails.
    close(pipeEnds[0]);
    const std::string tool = ToolPath().string();
    // The skipped argument gives a warning before the first sheet.
    std::vector<std::string> owned = {tool, "--grid", "1x1", "--sheets", "--yes", "--preview", "p.svg", "notes.txt",
                                      "a.jww", "平面図.jww"};
    std::vector<char*> argv;
    for (auto& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);
    const fs::path other = dir.path() / "scratch" / "other.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, drawings().c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], closed);
    // The stream that still works goes to a file, where the complaint or the printed paths can be
    // read.
    posix_spawn_file_actions_addopen(&actions, closed == STDOUT_FILENO ? STDERR_FILENO : STDOUT_FILENO, other.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    // SIGPIPE ends a process by default, so a normal exit shows that the tool outlived the failed
    // write.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // One cell per sheet and two drawings make two sheets, hence INDEX and INDEX-2, each with its
    // picture.
    for (const char* file : {"INDEX.JWW", "INDEX-2.JWW", "p.svg", "p-2.svg"})
      EXPECT_TRUE(fs::exists(drawings() / file)) << file;
    const std::string said = test::ReadFileBytes(other);
    // With the output closed, the reason must appear on the error stream. With the error stream
    // closed, no reason can be shown, so the path of the second picture on the output proves that
    // the run got that far.
    if (closed == STDOUT_FILENO)
      EXPECT_NE(said.find("zorvik-cli: error: cannot write to the standard output: Broken pipe\n"), std::string::npos)
          << said;
    else
      EXPECT_NE(said.find("p-2.svg\n"), std::string::npos) << said;
  }
}
#endif

}  // namespace
}  // namespace zorvik::cli
