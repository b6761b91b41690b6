#include "ui/listing_text.h"

#include <QLocale>
#include <QStringView>

#include <algorithm>
#include <string_view>

#include "text/utf8.h"

namespace {

// A piece of the listing as text: UTF-8 where it is well-formed, as editors
// on every system save it; a line that is not is read in the system's
// encoding, as it was most likely written.
QString Decode(const std::string& listing) {
  if (text::IsUtf8(listing)) return QString::fromUtf8(listing.data(), static_cast<qsizetype>(listing.size()));
  QString decoded;
  decoded.reserve(static_cast<qsizetype>(listing.size()));
  const std::string_view all(listing);
  for (std::size_t start = 0; start < all.size();) {
    const std::size_t end = std::min(all.find('\n', start), all.size() - 1) + 1;
    const std::string_view line = all.substr(start, end - start);
    const auto size = static_cast<qsizetype>(line.size());
    decoded += text::IsUtf8(line) ? QString::fromUtf8(line.data(), size) : QString::fromLocal8Bit(line.data(), size);
    start = end;
  }
  return decoded;
}

QString MoreCharacters(qsizetype count) {
  QLocale locale;
  locale.setNumberOptions(QLocale::DefaultNumberOptions);  // with thousands grouped
  return QStringLiteral("\u2026 (%1 more characters)").arg(locale.toString(static_cast<qlonglong>(count)));
}

bool HasLongLine(const QString& text) {
  for (qsizetype start = 0; start <= text.size();) {
    qsizetype end = text.indexOf(QLatin1Char('\n'), start);
    if (end < 0) end = text.size();
    if (end - start > kLongestBoxLine) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

QString ToBoxText(const std::string& listing) {
  QString text = Decode(listing);
  // The listing is made from the file with every CR removed, so the only CRs
  // left are those of its line ends; dropping single characters is one pass,
  // where replacing a two-character pattern is slow on a long listing.
  text.remove(QLatin1Char('\r'));
  if (!HasLongLine(text)) return text;

  QString cut;
  cut.reserve(text.size());
  const QStringView all(text);
  for (qsizetype start = 0; start <= text.size();) {
    qsizetype end = text.indexOf(QLatin1Char('\n'), start);
    if (end < 0) end = text.size();
    qsizetype keep = end - start;
    if (keep > kLongestBoxLine) {
      keep = kLongestBoxLine;
      if (text.at(start + keep - 1).isHighSurrogate()) --keep;  // never half a character
    }
    cut.append(all.mid(start, keep));
    if (keep < end - start) cut.append(MoreCharacters(end - start - keep));
    if (end < text.size()) cut.append(QLatin1Char('\n'));
    start = end + 1;
  }
  return cut;
}
