#pragma once
// How a failure, or a warning about a file that loads, reaches the user: a
// warning box titled "Orvanelle" over the window, and the same text as one
// line on standard error.

#include <QString>

class QWidget;

// The box is shown once the handler that ran into the failure has returned,
// so a load or a tick is never interrupted by it.
void ReportError(QWidget* window, const QString& message);
