// The save on a POSIX system: open, write, fchown, fchmod, fsync, close,
// rename, and the folder's fsync, each told to the step observer first.
#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <memory>

#include "editor/show_file.h"
#include "editor/show_file_steps.h"
#include "sequence/load_messages.h"

namespace editor {
namespace {

using save_steps::Step;

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }
std::string Shown(const QString& path) { return Utf8(QDir::toNativeSeparators(path)); }
std::string Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)).toStdString(); }

std::string UserName(uid_t uid) {
  const passwd* user = ::getpwuid(uid);
  return user != nullptr ? std::string(user->pw_name) : "user " + std::to_string(uid);
}
std::string GroupName(gid_t gid) {
  const group* found = ::getgrgid(gid);
  return found != nullptr ? std::string(found->gr_name) : "group " + std::to_string(gid);
}

}  // namespace

namespace save_steps {

bool ProcessRunning(qint64 pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

}  // namespace save_steps

struct PendingSave::Handle {
  QByteArray target;   // the file replaced, as the system names it
  QByteArray written;  // the new file beside it
  QByteArray folder;
  bool inPlace = false;
};

PendingSave::PendingSave(const QString& path, const std::string& bytes) {
  const QString target = save_steps::SaveTarget(path);
  const QFileInfo file(target);
  if (!file.dir().exists()) {
    failure_ = "its folder " + Shown(file.path()) + " is gone";
    return;
  }
  if (file.isDir()) {
    failure_ = sequence::kIsAFolder;
    return;
  }
  auto handle = std::make_unique<Handle>();
  handle->target = QFile::encodeName(target);
  handle->folder = QFile::encodeName(file.path());
  handle->written = QFile::encodeName(save_steps::LeftOverPath(target, QCoreApplication::applicationPid()));

  struct stat old {};
  Step("stat");
  const bool replacing = ::stat(handle->target.constData(), &old) == 0;
  // What an earlier save of this very process left, should it have failed
  // before it could clean up.
  Step("unlink");
  ::unlink(handle->written.constData());
  Step("open");
  // A new show gets the mode the user's mask gives; one replaced, its own.
  const int fd = ::open(handle->written.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : 0666);
  if (fd < 0) {
    const int error = errno;
    if (error == EACCES || error == EPERM || error == EROFS) {
      failure_ = "the folder " + Shown(file.path()) + " does not let this user make a file in it (" + Reason(error) +
                 "), and a save writes the new show there before it replaces the old; save it in another folder";
    } else {
      failure_ = Reason(error);
    }
    return;
  }
  const auto fail = [&](int error) {
    failure_ = Reason(error);
    ::close(fd);
    ::unlink(handle->written.constData());
  };
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    Step("write");
    const ssize_t done = ::write(fd, data, left);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      fail(done < 0 ? errno : ENOSPC);
      return;
    }
    data += done;
    left -= static_cast<std::size_t>(done);
  }
  if (replacing) {
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
      Step("fchown");
      // A user who may not give the file away may still keep its group.
      if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        Step("fchown");
        (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
      }
    }
    Step("fchmod");
    // After fchown, which takes away set-user and set-group bits.
    if (::fchmod(fd, old.st_mode & 07777) != 0) {
      fail(errno);
      return;
    }
    struct stat now {};
    Step("fstat");
    if (::fstat(fd, &now) != 0) {
      fail(errno);
      return;
    }
    if (now.st_uid != old.st_uid) {
      losses_.push_back("makes it belong to " + UserName(now.st_uid) + ", not to " + UserName(old.st_uid) +
                        ", who may then not be able to change it");
    }
    if (now.st_gid != old.st_gid) {
      losses_.push_back("gives it the group " + GroupName(now.st_gid) + " in place of " + GroupName(old.st_gid) +
                        ", whose members may then not be able to use it as before");
    }
    if ((now.st_mode & 07777) != (old.st_mode & 07777)) {
      losses_.push_back("cannot keep its permissions as they are");
    }
    if (old.st_nlink > 1) {
      const auto others = static_cast<unsigned long>(old.st_nlink - 1);
      losses_.push_back("splits it from its " + std::to_string(others) +
                        (others == 1 ? " other name" : " other names") + " (hard links), which keep the old show");
    }
  }
  Step("fsync");
  if (::fsync(fd) != 0) {
    fail(errno);
    return;
  }
  Step("close");
  if (::close(fd) != 0) {
    failure_ = Reason(errno);
    ::unlink(handle->written.constData());
    return;
  }
  handle_ = handle.release();
}

PendingSave::~PendingSave() {
  if (handle_ != nullptr && !handle_->inPlace) ::unlink(handle_->written.constData());
  delete handle_;
}

std::string PendingSave::commit() {
  if (!failure_.empty()) return failure_;
  if (handle_ == nullptr || handle_->inPlace) return {};
  Step("rename");
  if (::rename(handle_->written.constData(), handle_->target.constData()) != 0) return Reason(errno);
  handle_->inPlace = true;
  // The rename is in the folder: synced, it outlives a power cut. A folder
  // that cannot be synced (some file systems refuse) still has the new file.
  Step("open folder");
  const int folder = ::open(handle_->folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    Step("fsync folder");
    (void)::fsync(folder);
    Step("close folder");
    ::close(folder);
  }
  return {};
}

}  // namespace editor
