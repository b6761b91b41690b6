#pragma once
// A chosen file's path as the system names it.
//
// The toolkit holds file names as text, so a name that is not valid UTF-8
// on Linux reaches it with its bad bytes replaced, and names no file. A
// dialog of the system's own hands its choice over as a URL too, whose
// percent-encoded bytes are the system's own: the file is opened by those.

#include <QString>
#include <QUrl>

#include <filesystem>

// The path `url` names where it is a local file's, else `shown` read as a path.
std::filesystem::path SystemPath(const QUrl& url, const QString& shown);
