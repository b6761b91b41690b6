// Saving a show's file: a kill at any step, the file's owner, group and
// mode, its links, and a folder that takes no new file.
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "editor/show_file.h"

namespace {

// The two differ in their first line and in length, so an empty, cut short or mixed file equals
// neither, and a comparison with both shows a half-written one.
const std::string kOld = "# old\n@100\n1\n0\n0\n";
const std::string kNew = "# new\n@200\n00000000.00000000.00000000.00000001\n0\n0\n\n";

// A file that cannot be opened reads as an empty string, which no check here takes for a show.
std::string ReadBytes(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes in place, so an existing file keeps its inode with its owner, mode and links. The
// temporary stream is closed at the end of the statement, so the bytes can be read by the next
// line.
void WriteBytes(const QString& path, const std::string& bytes) {
  std::ofstream(path.toStdString(), std::ios::binary | std::ios::trunc) << bytes;
}

// QDir::Hidden is needed to see what a save leaves behind, as its name starts with a dot. A set
// makes the comparison free of the listing's order.
std::set<QString> NamesIn(const QString& folder) {
  const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  return {names.begin(), names.end()};
}

// Runs the save in a child process again and again, with stopAt 0, 1, 2 and so on. A run that is
// killed has its leftovers checked and removed, and the first run that ends by itself closes the
// loop. The child prints a line for each step it comes to, which names the step it was killed
// before.
TEST(ShowFileSaveTest, AKillAtEachStepOfASaveLeavesTheOldBytesOrTheNewAndNothingTheNextStartKeeps) {
  for (const bool throughLink : {false, true}) {
    SCOPED_TRACE(throughLink ? "through a symbolic link" : "the file itself");
    QTemporaryDir scratch;
    // Kept in a folder of its own, so that it does not turn up among the names compared in the
    // show's folder.
    const QString newBytes = scratch.filePath(QStringLiteral("new-bytes"));
    WriteBytes(newBytes, kNew);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("show.seq"));
    const QString link = dir.filePath(QStringLiteral("link.seq"));
    // The link is made before its target exists, which a symbolic link allows; the first
    // WriteBytes below creates the file.
    if (throughLink) ASSERT_TRUE(QFile::link(file, link));
    const std::set<QString> only = throughLink
                                       ? std::set<QString>{QStringLiteral("show.seq"), QStringLiteral("link.seq")}
                                       : std::set<QString>{QStringLiteral("show.seq")};
    // Together these prove that the kills fell on both sides of the moment of replacement; without
    // them a loop with no kill at all would pass.
    bool sawOld = false, sawNew = false;
    QStringList steps;
    for (int stopAt = 0;; ++stopAt) {
      ASSERT_LT(stopAt, 100) << "the save never ended";
      // An earlier run may have left the new bytes, so each one starts again from the old.
      WriteBytes(file, kOld);
      QProcess child;
      child.start(QStringLiteral(ORVANELLE_SAVE_CHILD), {throughLink ? link : file, newBytes, QString::number(stopAt)});
      ASSERT_TRUE(child.waitForStarted(10000));
      // Asked for before waitForFinished, because QProcess gives 0 once the process is over. The
      // leftover's name below is built with it.
      const qint64 pid = child.processId();
      ASSERT_TRUE(child.waitForFinished(10000));
      // Overwritten by each run, so after the loop it holds the steps of the one complete save.
      steps = QString::fromLocal8Bit(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
      // QProcess reports a child ended by a signal as CrashExit, so a normal exit means that
      // stopAt lay beyond the last step.
      if (child.exitStatus() == QProcess::NormalExit) {
        ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        EXPECT_EQ(ReadBytes(file), kNew);
        EXPECT_EQ(NamesIn(dir.path()), only);
        break;
      }
      const std::string stoppedAt = steps.isEmpty() ? std::string("start") : steps.back().toStdString();
      SCOPED_TRACE("killed before " + stoppedAt);
      const std::string left = ReadBytes(file);
      EXPECT_TRUE(left == kOld || left == kNew) << left;
      sawOld = sawOld || left == kOld;
      sawNew = sawNew || left == kNew;
      // A rename onto the link's own name would put a plain file in its place; the save has to
      // replace the file it points to.
      if (throughLink) EXPECT_TRUE(QFileInfo(link).isSymLink());
      // What a kill can leave besides says what it is, and the next start
      // on the show takes it away.
      for (const QString& name : NamesIn(dir.path())) {
        if (only.count(name) != 0) continue;
        EXPECT_EQ(name, QStringLiteral(".show.seq.%1.saving").arg(pid));
      }
      // Given the same path as the save, so through the link it must find the leftover beside the
      // link's target, under the target's name.
      editor::RemoveLeftOverSaves(throughLink ? link : file);
      EXPECT_EQ(NamesIn(dir.path()), only);
    }
    EXPECT_TRUE(sawOld);
    EXPECT_TRUE(sawNew) << "a kill after the rename left the new bytes";
    // The new file is on the disk before it takes the old one's place, and
    // the folder that holds the change after.
    const qsizetype rename = steps.indexOf(QStringLiteral("rename"));
    ASSERT_GE(rename, 0) << steps.join(QLatin1Char(' ')).toStdString();
    // indexOf compares whole entries, so "fsync" does not match "fsync folder".
    EXPECT_LT(steps.indexOf(QStringLiteral("fsync")), rename);
    EXPECT_GT(steps.indexOf(QStringLiteral("fsync folder")), rename);
  }
}

// Constructing a PendingSave works out the losses and leaves the file alone; only commit()
// replaces it. The other name still leads to the old inode afterwards, and so to the old bytes.
TEST(ShowFileSaveTest, HardLinksAreSaidToBeSplitBeforeTheFileIsReplaced) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("show.seq"));
  const QString other = dir.filePath(QStringLiteral("other-name.seq"));
  WriteBytes(file, kOld);
  // Now two names share one inode, a link count of 2, which the message must give as 1 other name.
  ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()), 0);
  editor::PendingSave save(file, kNew);
  ASSERT_EQ(save.failure(), "");
  ASSERT_EQ(save.losses().size(), 1U);
  EXPECT_EQ(save.losses()[0], "splits it from its 1 other name (hard links), which keep the old show");
  EXPECT_EQ(ReadBytes(file), kOld) << "replaced before it was said";
  EXPECT_EQ(save.commit(), "");
  EXPECT_EQ(ReadBytes(file), kNew);
  EXPECT_EQ(ReadBytes(other), kOld);
}

// Owner, group and mode, as one user saves a file of another's: run as
// root, with the system's "nobody" as the second user and "dialout" as a
// group.
class ShowFileOwnerTest : public ::testing::Test {
 protected:
  // A skip in SetUp keeps the test body from running, so the ids below are set whenever a test
  // uses them. The ids are copied out because the returned records belong to the C library and
  // later lookups may overwrite them.
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to make files of a second user's";
    const passwd* nobody = ::getpwnam("nobody");
    const group* dialout = ::getgrnam("dialout");
    if (nobody == nullptr || dialout == nullptr) GTEST_SKIP() << "no user nobody or no group dialout";
    nobody_ = nobody->pw_uid;
    nogroup_ = nobody->pw_gid;
    dialout_ = dialout->gr_gid;
  }

  struct Result {
    std::string failure;
    std::vector<std::string> losses;
    std::string bytesBeforeCommit;
  };

  // Saves kNew over `file` as `uid` (root when 0) with `groups` its groups,
  // committing whatever the save cannot keep.
  Result SaveAs(const QString& file, uid_t uid, gid_t gid, std::vector<gid_t> groups) {
    // The save runs in a forked child because a process that has given up root cannot take it
    // back. What the save said comes back over this pipe.
    int pipeEnds[2];
    EXPECT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(pipeEnds[0]);
      // The user id goes last: setgroups and setgid need the root rights that setuid gives away.
      // Exit code 3 reaches the parent's check of the status.
      if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(3);
      std::string said;
      {
        // The inner block ends the PendingSave's life before _exit, which runs no destructors.
        editor::PendingSave save(file, kNew);
        // Each part ends in a zero byte and an empty part closes the losses. With no failure and
        // one loss L the child sends "", L, "", then the file's bytes.
        said = save.failure() + '\0';
        for (const std::string& loss : save.losses()) said += loss + '\0';
        said += '\0' + ReadBytes(file) + '\0';
        if (save.failure().empty()) said += save.commit();
      }
      (void)!::write(pipeEnds[1], said.data(), said.size());
      ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string said;
    char buffer[4096];
    // The read gives 0 only when no write end is open, hence the parent's close above. Reading
    // comes before waitpid, so a child with more to say than the pipe holds cannot block for good.
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, got);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the saving user could not be taken on";
    Result result;
    std::vector<std::string> parts;
    std::size_t at = 0;
    for (std::size_t end; (end = said.find('\0', at)) != std::string::npos; at = end + 1) {
      parts.push_back(said.substr(at, end - at));
    }
    // A child that could not change its user wrote nothing; the status check above has already
    // failed the test.
    if (parts.empty()) return result;
    result.failure = parts[0];
    std::size_t i = 1;
    // Stops at the empty part, and the bytes are the part after it. For "", L, "", bytes it stops
    // at i = 2 and takes parts[3]; with no loss it stops at 1 and takes parts[2].
    for (; i < parts.size() && !parts[i].empty(); ++i) result.losses.push_back(parts[i]);
    if (i + 1 < parts.size()) result.bytesBeforeCommit = parts[i + 1];
    return result;
  }

  uid_t nobody_ = 0;
  gid_t nogroup_ = 0;
  gid_t dialout_ = 0;
};

// Each case makes a file with a given owner, group and mode, saves over it as root or nobody, and
// checks the outcome. The folder belongs to root, so its mode decides whether nobody can create a
// file in it: 0777 lets it, 0755 does not.
TEST_F(ShowFileOwnerTest, OwnerGroupAndModeAreKeptWhereTheSystemAllowsAndOtherwiseSaidBeforeTheFileIsReplaced) {
  const struct {
    const char* name;
    uid_t fileOwner;  // 0 for root, 1 for nobody
    bool fileGroupDialout;
    mode_t mode;
    mode_t folderMode;
    bool savedByNobody;
    bool nobodyInDialout;
    std::vector<std::string> lost;  // the start of each loss
    const char* failure;            // the start of the failure, if it fails
  } cases[] = {
      {"nobody's, saved by root", 1, true, 0664, 0755, false, false, {}, ""},
      {"nobody's, saved by nobody in the group", 1, true, 0640, 0777, true, true, {}, ""},
      {"root's, saved by nobody in the group", 0, true, 0664, 0777, true, true, {"makes it belong to nobody"}, ""},
      {"nobody's, saved by nobody outside the group", 1, true, 0664, 0777, true, false, {"gives it the group"}, ""},
      {"in a folder nobody may not write", 1, true, 0666, 0755, true, false, {}, "the folder "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);  // for nobody to reach in
    const QString folder = dir.filePath(QStringLiteral("shows"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // Set outright, because the mode mkdir gives depends on the umask.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folderMode), 0);
    const QString file = QDir(folder).filePath(QStringLiteral("show.seq"));
    WriteBytes(file, kOld);
    const uid_t owner = c.fileOwner == 1 ? nobody_ : 0;
    const gid_t group = c.fileGroupDialout ? dialout_ : 0;
    ASSERT_EQ(::chown(QFile::encodeName(file).constData(), owner, group), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.mode), 0);

    // setgroups replaces the whole list, so nobody has dialout only when it is added here and
    // keeps none of root's groups.
    std::vector<gid_t> groups{c.savedByNobody ? nogroup_ : 0};
    if (c.nobodyInDialout) groups.push_back(dialout_);
    const Result result = c.savedByNobody ? SaveAs(file, nobody_, nogroup_, groups) : SaveAs(file, 0, 0, {0});
    if (*c.failure != '\0') {
      // rfind with position 0 can match only at the start, so a result of 0 means "begins with".
      EXPECT_EQ(result.failure.rfind(c.failure, 0), 0U) << result.failure;
      EXPECT_NE(result.failure.find(QFileInfo(file).path().toStdString()), std::string::npos) << result.failure;
      EXPECT_EQ(ReadBytes(file), kOld);
      continue;
    }
    ASSERT_EQ(result.failure, "");
    ASSERT_EQ(result.losses.size(), c.lost.size());
    for (std::size_t i = 0; i < c.lost.size(); ++i)
      EXPECT_EQ(result.losses[i].rfind(c.lost[i], 0), 0U) << result.losses[i];
    EXPECT_EQ(result.bytesBeforeCommit, kOld) << "replaced before what it loses was said";
    EXPECT_EQ(ReadBytes(file), kNew);
    struct stat now {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &now), 0);
    // The mask drops the file type and keeps the permission, set-id and sticky bits. The mode must
    // hold even where owner or group is lost.
    EXPECT_EQ(now.st_mode & 07777, c.mode);
    // Where a loss was announced the owner or group may differ from before, so they are compared
    // only in the cases without one.
    if (c.lost.empty()) {
      EXPECT_EQ(now.st_uid, owner);
      EXPECT_EQ(now.st_gid, group);
    }
    EXPECT_EQ(NamesIn(folder), std::set<QString>{QStringLiteral("show.seq")});
  }
}

}  // namespace
