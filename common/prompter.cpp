/*
 * Shows a failure in the error box. A blank text gets a stock sentence, and the detail goes
 * beneath only when it differs from what is shown.
 */
#include "common/prompter.h"

namespace rk {

void reportError(Prompter& prompter, const QString& text, const QString& detail)
{
    const QString shown = text.trimmed().isEmpty() ? QStringLiteral("The database reported an error.") : text;
    if (detail.isEmpty() || detail == shown)
        prompter.message(kCaptionError, shown, Icon::Error);
    else
        prompter.detailedMessage(kCaptionError, shown, detail, Icon::Error);
}
Prompter::~Prompter() = default;
}
