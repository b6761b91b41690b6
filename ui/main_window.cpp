#include "ui/main_window.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

#include "audio/audio_offset.h"
#include "device/song_follower.h"
#include "sequence/load_messages.h"
#include "sequence/sequence_file.h"
#include "sequence/song_reference.h"
#include "ui/error_report.h"

namespace {

const QString kTitle = QStringLiteral("Orvanelle");
const QString kCredit = QStringLiteral("Light sequences for the serial light controller. Click Load File to play one.");

}  // namespace

frmMain::frmMain(QWidget* parent)
    : QWidget(parent),
      txtPath(new QLineEdit(this)),
      cmdLoad(new QPushButton(QStringLiteral("Load File"), this)),
      txtInfo(new QPlainTextEdit(this)),
      CommonDialog1(this),
      song_(std::make_shared<audio::SongOutput>(audio::AudioOffset())),
      listingFill_(*txtInfo) {
  setWindowTitle(kTitle);
  resize(842, 291);

  txtPath->setObjectName(QStringLiteral("txtPath"));
  txtPath->setGeometry(4, 4, 765, 21);
  cmdLoad->setObjectName(QStringLiteral("cmdLoad"));
  cmdLoad->setGeometry(772, 4, 65, 21);
  txtInfo->setObjectName(QStringLiteral("txtInfo"));
  txtInfo->setGeometry(4, 28, 837, 257);
  txtInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  txtInfo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  txtInfo->setTabChangesFocus(true);
  txtInfo->setPlainText(kTitle + QLatin1Char('\n') + kCredit + QLatin1Char('\n'));

  setTabOrder(txtInfo, cmdLoad);
  setTabOrder(cmdLoad, txtPath);
  txtInfo->setFocus();

  connect(cmdLoad, &QPushButton::clicked, this, &frmMain::cmdLoad_Click);
  connect(&player_, &device::FramePlayer::failed, this, [this](const QString& message) { ReportError(this, message); });
  // While the song is heard, its position decides the frame due.
  player_.setHeardPosition(song_);
  // A song not heard is told where a port problem is; the show plays on by the clock.
  connect(song_.get(), &audio::SongOutput::notHeard, this, [this](const QString& message) {
    if (!unloaded_) ReportError(this, message);
  });
  connect(&listingFill_, &ListingFill::ranOutOfMemory, this, [this] {
    const std::string message = sequence::ListingCutShortMessage(loadedName_.toStdString());
    ReportError(this, QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())));
  });
}

frmMain::~frmMain() { Form_Unload(); }

void frmMain::closeEvent(QCloseEvent* event) {
  Form_Unload();
  event->accept();
}

void frmMain::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  song_->stop();
  player_.close();
  listingFill_.stop();
}

void frmMain::cmdLoad_Click() {
  CommonDialog1.ShowOpen();
  if (unloaded_) return;  // the window was closed while the dialog was open
  txtPath->setText(CommonDialog1.FileName);
  LoadSequence(txtPath->text(), CommonDialog1.FilePath);
}

int frmMain::currentFrame() const { return static_cast<int>(player_.nextFrame()); }

void frmMain::LoadSequence(const QString& path, std::filesystem::path systemPath) {
  const bool hadFrames = arrFrames.size() > 1;
  const QString separator = QLocale().decimalPoint();
  if (systemPath.empty()) systemPath = QFileInfo(path).filesystemFilePath();
  auto outcome = sequence::LoadSequenceFile(systemPath, separator.toLocal8Bit().toStdString());
  if (outcome.status == sequence::LoadOutcome::Status::kLoaded) {
    sequence::Sequence& loaded = outcome.sequence;
    // The box needs about three times the file's memory again: a file the
    // loader could just hold is refused here like one it could not, and the
    // sequence that was playing stays, box and all.
    if (ListingFill::HasRoomFor(loaded.text.size(), loaded.listingLines)) {
      listingFill_.stop();  // it reads the text about to be replaced
      strSequence = std::move(loaded.text);
      arrFrames = std::move(loaded.places);
      encodedFrames_ = std::make_shared<const device::FramePlayer::Frames>(std::move(loaded.encoded));
      loadedName_ = QFileInfo(path).fileName();
      songPath_.reset();
      if (loaded.song) {
        songPath_ = sequence::SongPath(systemPath, *loaded.song);
        songName_ = loaded.song->path;
      }
      listingFill_.start(strSequence, arrFrames);
    } else {
      outcome = {};
      outcome.status = sequence::LoadOutcome::Status::kFailed;
      const QFileInfo file(path);
      outcome.message = sequence::InFile(file.fileName().toStdString(),
                                         sequence::OutOfMemoryText(static_cast<std::uintmax_t>(file.size())));
    }
  }
  // The song and frame 1 start together, the song from its first sample.
  PlaySong();
  player_.play(encodedFrames_, 1);

  // The loader's words are UTF-8, file names included.
  if (!outcome.message.empty()) {
    QString message = QString::fromUtf8(outcome.message.data(), static_cast<qsizetype>(outcome.message.size()));
    if (hadFrames) message += QString::fromUtf8(sequence::kPlayingGoesOn);
    ReportError(this, message);
  } else if (!outcome.warning.empty()) {
    ReportError(this, QString::fromUtf8(outcome.warning.data(), static_cast<qsizetype>(outcome.warning.size())));
  }
}

void frmMain::PlaySong() {
  if (!songPath_ || !encodedFrames_) {
    song_->stop();
    return;
  }
  // The song starts over with the frames, at the loop the player keeps; a
  // show that holds a frame has none, and its song plays once.
  const device::SongFollower show(*encodedFrames_, 1);
  song_->play(*songPath_, songName_, show.playable() ? show.loopLength() : std::chrono::nanoseconds::zero());
}
