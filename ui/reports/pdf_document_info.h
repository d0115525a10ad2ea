#pragma once

#include <QByteArray>
#include <QString>

namespace lorvane::ui::reports {

// What a PDF says about itself in its document information (what a viewer
// shows under "Properties").
struct PdfDocumentInfo {
    QString title;
    QString author;
    QString subject;
    QString creator;
};

// Qt's PDF writer fills only the title and the creator of the document
// information; the author and the subject come through an incremental
// update appended to the finished file: a new information dictionary and a
// trailer pointing at it, the earlier bytes left as they are. False, with
// the bytes unchanged, when the data does not end like a PDF.
bool AppendPdfDocumentInfo(QByteArray& pdf, const PdfDocumentInfo& info);

} // namespace lorvane::ui::reports
