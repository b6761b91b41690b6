#include "editor/lamp_clipboard.h"

#include <QMimeData>
#include <QString>

#include "editor/editor_messages.h"
#include "editor/frame_text.h"
#include "sequence/load_messages.h"

namespace editor {
namespace {

// The block as lamp_clipboard_block.h lays it out, made straight from the
// show: a copy of a long show is not made twice over.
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

ClipboardContent ClipboardOffer(const QMimeData& data, std::string_view decimalSeparator) {
  ClipboardContent offer;
  const QString type = QString::fromLatin1(kLampBlockType);
  if (data.hasFormat(type)) {
    const QByteArray bytes = data.data(type);
    auto read = ReadLampBlock(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (auto* block = std::get_if<LampBlock>(&read)) {
      offer.lamps = std::move(*block);
      return offer;
    }
    offer.refusal = DamagedClipboardText(std::get<std::string>(read));
    return offer;
  }
  if (!data.hasText()) return offer;
  const QString text = data.text();
  // Text the loader would refuse for its size is not made into bytes at all.
  const auto size = static_cast<std::uintmax_t>(text.size());
  if (size > sequence::kLargestFileBytes) {
    offer.refusal = "the clipboard's text cannot be pasted: " + sequence::TooLargeText(size);
    return offer;
  }
  auto read = ReadFramesFromText(text.toStdString(), decimalSeparator);
  if (const auto* refused = std::get_if<sequence::LoadError>(&read)) {
    // Where in the pasted text, in the player's words: the show stays as it is.
    offer.refusal = refused->message;
    return offer;
  }
  offer.frames = std::move(std::get<std::vector<FrameContent>>(read));
  return offer;
}

}  // namespace editor
