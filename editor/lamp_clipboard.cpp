#include "editor/lamp_clipboard.h"

#include <QMimeData>
#include <QString>

#include "editor/frame_text.h"

namespace editor {
namespace {

// "LAMPS FRAMES\n", then one line of digits per frame.
QByteArray BlockBytes(const ShowDocument& document, GridRect rect) {
  QByteArray bytes =
      QByteArray::number(rect.lampCount) + ' ' + QByteArray::number(static_cast<qulonglong>(rect.frameCount)) + '\n';
  bytes.reserve(bytes.size() + static_cast<qsizetype>(rect.frameCount) * (rect.lampCount + 1));
  for (std::size_t frame = rect.firstFrame; frame < rect.firstFrame + rect.frameCount; ++frame) {
    for (int lamp = rect.firstLamp; lamp < rect.firstLamp + rect.lampCount; ++lamp) {
      bytes += static_cast<char>('0' + document.lamp(frame, lamp));
    }
    bytes += '\n';
  }
  return bytes;
}

}  // namespace

QMimeData* CopiedData(const ShowDocument& document, GridRect rect) {
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kLampBlockType), BlockBytes(document, rect));
  std::vector<FrameContent> frames;
  frames.reserve(rect.frameCount);
  for (std::size_t frame = rect.firstFrame; frame < rect.firstFrame + rect.frameCount; ++frame) {
    frames.push_back(document.frame(frame));
  }
  const std::string text = FramesText(frames);
  data->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  return data;
}

std::optional<LampBlock> BlockFrom(const QMimeData& data) {
  const QString type = QString::fromLatin1(kLampBlockType);
  if (!data.hasFormat(type)) return std::nullopt;
  const QByteArray bytes = data.data(type);
  const QList<QByteArray> lines = bytes.split('\n');
  if (lines.isEmpty()) return std::nullopt;
  const QList<QByteArray> size = lines.front().split(' ');
  if (size.size() != 2) return std::nullopt;
  bool lampsRead = false;
  bool framesRead = false;
  LampBlock block;
  block.lampCount = size[0].toInt(&lampsRead);
  block.frameCount = static_cast<std::size_t>(size[1].toULongLong(&framesRead));
  if (!lampsRead || !framesRead || block.lampCount < 1 || block.lampCount > kLamps || block.frameCount < 1 ||
      static_cast<std::size_t>(lines.size()) < block.frameCount + 1) {
    return std::nullopt;
  }
  block.digits.reserve(block.frameCount * static_cast<std::size_t>(block.lampCount));
  for (std::size_t frame = 0; frame < block.frameCount; ++frame) {
    const QByteArray& line = lines[static_cast<qsizetype>(frame + 1)];
    if (line.size() != block.lampCount) return std::nullopt;
    for (const char digit : line) {
      if (digit < '0' || digit > '9') return std::nullopt;
      block.digits.push_back(static_cast<std::uint8_t>(digit - '0'));
    }
  }
  return block;
}

std::variant<std::vector<FrameContent>, sequence::LoadError> FramesFrom(const QMimeData& data,
                                                                       std::string_view decimalSeparator) {
  if (!data.hasText()) return std::vector<FrameContent>{};
  return ReadFramesFromText(data.text().toStdString(), decimalSeparator);
}

}  // namespace editor
