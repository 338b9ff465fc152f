/*
 * Serves a preview entirely from memory and keeps it from reaching anything else.
 * RegisterPreviewScheme must run before the engine starts. ConfigurePreviewProfile then gives one
 * profile a PreviewSchemeHandler over the package and movie, the request interceptor and the
 * cancelling of downloads, and PreviewPage loads PreviewPageUrl in that profile. The handler
 * answers GET requests to the one host for movie.swf, /ruffle/ files and the three page files. The
 * page refuses navigation elsewhere and every permission.
 */
#include "PreviewPage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include <utility>

namespace qorv {

namespace {

constexpr char kHost[] = "player";
constexpr char kNoDirectWebRtc[] = "--force-webrtc-ip-handling-policy=disable_non_proxied_udp";
// Once this many messages are kept, the oldest is dropped before a new one is added.
constexpr qsizetype kMaxConsoleMessages = 200;

void Reply(QWebEngineUrlRequestJob* job, const QByteArray& mimeType, const QByteArray& bytes)
{
    // The buffer is parented to the job, so it is deleted with it, and it is opened for reading
    // before reply reads from it.
    auto* buffer = new QBuffer(job); // freed with the job
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    job->reply(mimeType, buffer);
}

// A fixed table maps the three URL paths to Qt resources. Any other path, or a resource that
// cannot be opened, gives false.
bool PageFile(const QString& path, QByteArray* bytes, QByteArray* mimeType)
{
    static const struct {
        const char* path;
        const char* resource;
        const char* mimeType;
    } files[] = {
        {"/preview.html", ":/qorv/player/preview.html", "text/html"},
        {"/preview.js", ":/qorv/player/preview.js", "text/javascript"},
        {"/scheme-fetch.js", ":/qorv/player/scheme-fetch.js", "text/javascript"},
    };
    for (const auto& file : files) {
        if (path != QLatin1String(file.path))
            continue;
        QFile resource(QString::fromLatin1(file.resource));
        if (!resource.open(QIODevice::ReadOnly))
            return false;
        *bytes = resource.readAll();
        *mimeType = file.mimeType;
        return true;
    }
    return false;
}

} // namespace

void RegisterPreviewScheme()
{
    // Repeat calls do nothing, so the scheme is registered and the flags are set only once.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    QWebEngineUrlScheme scheme(kPreviewScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
    // Secure: the page is a secure context; CORS-enabled: its scripts may read it with
    // XMLHttpRequest.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
    // Qt WebEngine needs shared OpenGL contexts set before the application object exists, which is
    // why the attribute is set here.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", WithPreviewEngineFlags(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")));
}

QByteArray WithPreviewEngineFlags(const QByteArray& flags)
{
    const QByteArray own(kNoDirectWebRtc);
    // Flags already ending in the preview's switch come back unchanged, so a second call adds
    // nothing. When another switch follows it, it is appended again so that it stays last.
    if (flags.trimmed().endsWith(own))
        return flags;
    // Blank flags give the switch alone; "--x" gives "--x
    // --force-webrtc-ip-handling-policy=disable_non_proxied_udp".
    return flags.trimmed().isEmpty() ? own : flags + ' ' + own;
}

QUrl PreviewPageUrl()
{
    QUrl url;
    url.setScheme(QString::fromLatin1(kPreviewScheme));
    url.setHost(QString::fromLatin1(kHost));
    url.setPath(QStringLiteral("/preview.html"));
    return url;
}

PreviewSchemeHandler::PreviewSchemeHandler(RufflePackage package, QByteArray movie, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), package_(std::move(package)), movie_(std::move(movie))
{
}

void PreviewSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    const QUrl url = job->requestUrl();
    // A POST, another host or any query is refused as denied. A proper request for a path that is
    // not served fails as not found below.
    if (job->requestMethod() != "GET" || url.host() != QLatin1String(kHost) || url.hasQuery()) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QString path = url.path();
    QByteArray bytes;
    QByteArray mimeType;
    if (path == QLatin1String("/movie.swf")) {
        Reply(job, "application/x-shockwave-flash", movie_);
    } else if (path.startsWith(QLatin1String("/ruffle/")) && package_.File(path.mid(8), &bytes, &mimeType)) {
        Reply(job, mimeType, bytes);
    } else if (PageFile(path, &bytes, &mimeType)) {
        Reply(job, mimeType, bytes);
    } else {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    }
}

void PreviewRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QString scheme = info.requestUrl().scheme();
    // The preview's scheme and local data: and blob: URLs go through; http, https, file and every
    // other scheme are blocked.
    if (scheme == QLatin1String(kPreviewScheme) || scheme == QLatin1String("data") || scheme == QLatin1String("blob"))
        return;
    info.block(true);
}

PreviewPage::PreviewPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent)
{
    QWebEngineSettings* s = settings();
    // Lets the movie's sound start without a click first.
    s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);

    // Camera, microphone, location, notifications and the like: never granted.
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& origin, QWebEnginePage::Feature feature) {
                // Every feature request is denied, whatever its origin.
                setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
            });
}

void PreviewPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                           const QString& source)
{
    // Levels other than error and warning are written as "info".
    const char* levelName = level == ErrorMessageLevel ? "error" : level == WarningMessageLevel ? "warning" : "info";
    QString text = QString::fromLatin1(levelName) + QLatin1String(": ") + message;
    if (!source.isEmpty())
        text += QStringLiteral(" (%1:%2)").arg(source).arg(line);
    if (consoleMessages_.size() == kMaxConsoleMessages)
        consoleMessages_.removeFirst();
    consoleMessages_.append(text);
    // The signal carries every message, including those the capped list no longer holds.
    emit consoleMessage(text);
}

// The navigation type and frame are ignored, so subframes are held to the same scheme and host.
bool PreviewPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool)
{
    // Only the preview's own page; links of the player's menus and error screens lead nowhere.
    return url.scheme() == QLatin1String(kPreviewScheme) && url.host() == QLatin1String(kHost);
}

void ConfigurePreviewProfile(QWebEngineProfile& profile, const RufflePackage& package, const QByteArray& movie)
{
    profile.setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile.setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile.setSpellCheckEnabled(false);
    // The handler and the interceptor are children of the profile and are deleted with it.
    profile.installUrlSchemeHandler(kPreviewScheme, new PreviewSchemeHandler(package, movie, &profile));
    profile.setUrlRequestInterceptor(new PreviewRequestInterceptor(&profile));
    QObject::connect(&profile, &QWebEngineProfile::downloadRequested, &profile,
                     [](QWebEngineDownloadRequest* download) { download->cancel(); });

    // No WebRTC: run in every frame before the frame's own scripts, the script takes the
    // constructors away and keeps page script from any frame it makes (page/no-webrtc.js).
    QFile noWebRtc(QStringLiteral(":/qorv/player/no-webrtc.js"));
    if (noWebRtc.open(QIODevice::ReadOnly)) {
        QWebEngineScript script;
        script.setName(QStringLiteral("qorv-no-webrtc"));
        script.setSourceCode(QString::fromUtf8(noWebRtc.readAll()));
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        // The main world is the one the page's own scripts run in, so what the script removes is
        // gone for them too.
        script.setWorldId(QWebEngineScript::MainWorld);
        script.setRunsOnSubFrames(true);
        profile.scripts()->insert(script);
    }
}

} // namespace qorv
