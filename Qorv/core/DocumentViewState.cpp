/*
 * Builds the texts the windows show for the active page: the main caption, a tab title with its
 * modified mark, the save dialog's initial name, the list's movie summary and the text view's line
 * and column status. Each is plain formatting of its arguments; only GetPath reaches a document,
 * through the view.
 */
#include "DocumentViewState.h"

#include "Document.h"
#include "FileUtils.h"

namespace qorv {

QString IDocumentView::GetPath() const
{
    const std::shared_ptr<Document> document = GetDocument();
    return document ? document->path : QString();
}

QString MakeCaption(const QString& documentPath)
{
    if (documentPath.isEmpty())
        return QStringLiteral("Qorv");
    return QStringLiteral("Qorv [") + documentPath + u']';
}

// The mark is added only when the view is modified and the title lacks it ("movie.swf" becomes
// "*movie.swf"). A marked title goes back to the file name only when the active view is not
// modified, so the two branches never both apply.
QString UpdatedPageTitle(const QString& title, bool viewModified, bool activeModified, const QString& documentPath)
{
    const bool marked = title.startsWith(u'*');
    if (viewModified && !marked)
        return u'*' + title;
    else if (!activeModified && marked)
        return GetFileName(documentPath);
    return title;
}

QString SaveAsInitialName(const QString& title)
{
    QString name = title;
    StripAsterisks(name);
    // Only the last extension goes once the marks are stripped: "*a.b.swf" gives "a.b", and a name
    // without a dot stays whole.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

QString FormatFrameRate(float frameRate)
{
    // As a stream writes it with precision 4 in the default notation (25, 23.98, 12.5, 1e+05),
    // whatever the locale.
    return QString::number(static_cast<double>(frameRate), 'g', 4);
}

QString FormatMovieSummary(const DocumentHeader& header)
{
    return QStringLiteral("[ SWF version: %1  Width: %2  Height: %3  Frame rate: %4  Compressed: %5 ]")
        .arg(header.version)
        .arg(header.width)
        .arg(header.height)
        .arg(FormatFrameRate(header.frameRate), header.compressed ? QStringLiteral("Yes") : QStringLiteral("No"));
}

// A summary shorter than 79 characters comes back whole.
QString FormatMovieSummaryTitle(const DocumentHeader& header) { return FormatMovieSummary(header).left(79); }

QString FormatTextStatus(long long line, long long column)
{
    return QStringLiteral("Line: %1 Column: %2").arg(line).arg(column);
}

} // namespace qorv
