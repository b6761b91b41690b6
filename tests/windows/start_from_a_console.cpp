// start_from_a_console PROGRAM: starts PROGRAM from a console of its own, as
// a Command Prompt would, presses Ctrl+C in that console, and says whether
// PROGRAM joined the console and whether it is still running. Exit status 0
// when it stayed off the console and kept running, 1 when not, 2 when it
// could not be tried.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

BOOL WINAPI KeepGoing(DWORD) { return TRUE; }  // the Ctrl+C is meant for the program started

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: start_from_a_console PROGRAM\n");
    return 2;
  }
  // Wine may start this with no console, or with one it shares with others.
  FreeConsole();
  if (!AllocConsole()) {
    std::fprintf(stderr, "no console to start the program from: error %lu\n", GetLastError());
    return 2;
  }
  SetConsoleCtrlHandler(KeepGoing, TRUE);

  std::wstring command = L"\"" + std::wstring(argv[1]) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    std::fprintf(stderr, "cannot start the program: error %lu\n", GetLastError());
    return 2;
  }
  Sleep(4000);  // long enough for its window to be up

  std::vector<DWORD> attached(64);
  const DWORD count = GetConsoleProcessList(attached.data(), static_cast<DWORD>(attached.size()));
  bool joined = false;
  for (DWORD i = 0; i < count && i < attached.size(); ++i) joined = joined || attached[i] == process.dwProcessId;

  GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
  const bool ended = WaitForSingleObject(process.hProcess, 3000) == WAIT_OBJECT_0;
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  TerminateProcess(process.hProcess, 0);

  std::printf("%s the console; ", joined ? "joined" : "stayed off");
  if (ended) {
    std::printf("ended with status %lu\n", status);
  } else {
    std::printf("kept running after a Ctrl+C there\n");
  }
  return !joined && !ended ? 0 : 1;
}
