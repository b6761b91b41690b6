// The save on Windows: the new file written and flushed beside the show,
// then moved over it in one step, through to the disk.
#include <windows.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <memory>

#include "editor/show_file.h"
#include "editor/show_file_steps.h"
#include "sequence/load_messages.h"

namespace editor {
namespace {

using save_steps::Step;

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }
// Trimmed because system messages can end in a line break, and this text is also set inside a
// longer sentence.
std::string Reason(DWORD error) { return Utf8(qt_error_string(static_cast<int>(error)).trimmed()); }
std::wstring Wide(const QString& path) { return QDir::toNativeSeparators(path).toStdWString(); }

}  // namespace

namespace save_steps {

bool ProcessRunning(qint64 pid) {
  const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  // Being refused access still proves that the process exists; another error is taken to mean that
  // it has ended.
  if (process == nullptr) return ::GetLastError() == ERROR_ACCESS_DENIED;
  // An ended process can still be opened while someone holds a handle to it, so opening it proves
  // nothing. Its handle is signalled at exit, so a wait of zero that times out means it still
  // runs.
  const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  ::CloseHandle(process);
  return running;
}

}  // namespace save_steps

// Holds names only: the new file is already closed when handle_ takes this over.
struct PendingSave::Handle {
  std::wstring target;
  std::wstring written;
  bool inPlace = false;
};

// Ends in one of two states: failure_ set and handle_ null, or a complete, flushed file beside the
// show that handle_ answers for.
PendingSave::PendingSave(const QString& path, const std::string& bytes) {
  const QString target = save_steps::SaveTarget(path);
  const QFileInfo file(target);
  if (!file.dir().exists()) {
    failure_ = "its folder " + Utf8(QDir::toNativeSeparators(file.path())) + " is gone";
    return;
  }
  if (file.isDir()) {
    failure_ = sequence::kIsAFolder;
    return;
  }
  auto handle = std::make_unique<Handle>();
  handle->target = Wide(target);
  handle->written = Wide(save_steps::LeftOverPath(target, QCoreApplication::applicationPid()));
  // CREATE_NEW below refuses a name that exists, and a failed save by this process, or an ended
  // one with the same PID, may have left it. Usually there is nothing to delete, so the result is
  // ignored.
  Step("delete");
  ::DeleteFileW(handle->written.c_str());
  Step("open");
  const HANDLE out =
      ::CreateFileW(handle->written.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_ACCESS_DENIED) {
      failure_ = "the folder " + Utf8(QDir::toNativeSeparators(file.path())) +
                 " does not let this user make a file in it (" + Reason(error) +
                 "), and a save writes the new show there before it replaces the old; save it in another folder";
    } else {
      failure_ = Reason(error);
    }
    return;
  }
  // The error code comes in as an argument, so it is read before the clean-up calls can overwrite
  // it.
  const auto fail = [&](DWORD error) {
    failure_ = Reason(error);
    ::CloseHandle(out);
    ::DeleteFileW(handle->written.c_str());
  };
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    // WriteFile counts in 32 bits, so large data goes in pieces of at most 1 GiB: 2.5 GiB takes at
    // least three writes.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 1U << 30));
    DWORD done = 0;
    Step("write");
    if (!::WriteFile(out, data, chunk, &done, nullptr) || done == 0) {
      fail(::GetLastError());
      return;
    }
    data += done;
    left -= done;
  }
  // The contents must reach the disk before the move does, or a power cut could leave the show's
  // name on a file without its data.
  Step("flush");
  if (!::FlushFileBuffers(out)) {
    fail(::GetLastError());
    return;
  }
  ::CloseHandle(out);
  // The other names of a file with hard links keep the old show.
  const HANDLE old = ::CreateFileW(handle->target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A show not made yet cannot be opened here and so has no losses; the save goes on.
  if (old != INVALID_HANDLE_VALUE) {
    BY_HANDLE_FILE_INFORMATION about{};
    if (::GetFileInformationByHandle(old, &about) && about.nNumberOfLinks > 1) {
      // The count includes the name being replaced: 3 links leave 2 other names.
      const unsigned long others = about.nNumberOfLinks - 1;
      losses_.push_back("splits it from its " + std::to_string(others) +
                        (others == 1 ? " other name" : " other names") + " (hard links), which keep the old show");
    }
    ::CloseHandle(old);
  }
  handle_ = handle.release();
}

PendingSave::~PendingSave() {
  // After a failed or skipped commit inPlace is still false, so the new file goes; after a good
  // one its old name is no longer ours to delete.
  if (handle_ != nullptr && !handle_->inPlace) ::DeleteFileW(handle_->written.c_str());
  delete handle_;
}

std::string PendingSave::commit() {
  if (!failure_.empty()) return failure_;
  // A second commit after a good one does nothing and reports success.
  if (handle_ == nullptr || handle_->inPlace) return {};
  Step("rename");
  // Write-through makes the call wait until the move is on the disk. On failure inPlace stays
  // false, so commit may be tried again.
  if (!::MoveFileExW(handle_->written.c_str(), handle_->target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return Reason(::GetLastError());
  }
  handle_->inPlace = true;
  return {};
}

}  // namespace editor
