#pragma once
// The web side of a preview window: the URL scheme that serves the page, the web player's files
// and the movie from memory, the filter that keeps every other request from leaving, and the
// page that keeps the player's console messages out of the program's output.

#include <QByteArray>
#include <QStringList>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlSchemeHandler>

#include "RufflePackage.h"

class QWebEngineProfile;

namespace qorv {

// The preview's scheme; its one host serves preview.html, the page's two scripts, ruffle/<file>
// from the player's package and movie.swf.
inline constexpr char kPreviewScheme[] = "qorv-player";
// Registers the scheme and gives the web engine the preview's flags (below) through
// QTWEBENGINE_CHROMIUM_FLAGS, which it reads when it starts (programs the editor starts inherit
// the variable). Call it before QApplication is made, while the program has no other thread.
void RegisterPreviewScheme();
QUrl PreviewPageUrl();

// The engine's flags with the preview's own after the user's (the engine takes the last of a
// switch): WebRTC sends no UDP but through a proxy, and the preview has none.
QByteArray WithPreviewEngineFlags(const QByteArray& flags);

class PreviewSchemeHandler final : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    PreviewSchemeHandler(RufflePackage package, QByteArray movie, QObject* parent);
    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    RufflePackage package_;
    QByteArray movie_;
};

// Blocks every request that is not for the preview's scheme or a local data: or blob: URL.
class PreviewRequestInterceptor final : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};

class PreviewPage final : public QWebEnginePage {
    Q_OBJECT
public:
    PreviewPage(QWebEngineProfile* profile, QObject* parent);

    // The page's console messages so far ("error: text (source:line)"), the latest 200.
    const QStringList& ConsoleMessages() const { return consoleMessages_; }

signals:
    void consoleMessage(const QString& text);

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override;
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    QStringList consoleMessages_;
};

// Sets up an off-the-record profile for one preview: no disk cache, no cookies kept, no
// downloads, the scheme served by a handler over package and movie, other requests blocked.
void ConfigurePreviewProfile(QWebEngineProfile& profile, const RufflePackage& package, const QByteArray& movie);

} // namespace qorv
