#include "ui/listing_text.h"

QString ToBoxText(const std::string& listing) {
  QString text = QString::fromLocal8Bit(listing.data(), static_cast<qsizetype>(listing.size()));
  // The listing is made from the file with every CR removed, so the only CRs
  // left are those of its line ends; dropping single characters is one pass,
  // where replacing a two-character pattern is slow on a long listing.
  text.remove(QLatin1Char('\r'));
  return text;
}
