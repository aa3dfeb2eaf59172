#pragma once
// The desktop's "open" of a document, with its outcome. xdg-open hands the document to the
// application the desktop has for its type and ends with a non-zero code when there is none
// (3) or that application failed; QDesktopServices::openUrl reports only that xdg-open could be
// started, so we run xdg-open ourselves and look at how it ended.
#include <QString>

#include <functional>

namespace kit {

class DocumentOpener {
public:
    using Done = std::function<void(bool opened)>;
    // Starts opening the file at `path` and returns at once. `done` runs later on this thread:
    // true when the desktop's application took the document, false when nothing could open it
    // (no xdg-open, no application for the type, the application failed).
    static void Open(const QString& path, Done done);
};

} // namespace kit
