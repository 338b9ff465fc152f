// Plays movies in the preview's web player, offscreen, and reports the ones it could not show,
// grouped by reason: the player's error screen (with its message) or no header read within the
// time-out (with the player's last error message). Run by hand, not by the tests:
//
//   export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
//   build/release/bench/PreviewCorpus [--jobs N] [--timeout SECONDS] [--grab FOLDER] PATH...
//
// PATH is a movie or a folder of movies (*.swf); --jobs windows play at once, and a movie whose
// header is not read within --timeout seconds (10), or that shows the player's error screen
// before it has played a second, counts as not shown. --grab saves what each window shows
// after that second as FOLDER/<movie>.png.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>

#include "PlayerFactory.h"
#include "SwfException.h"
#include "SwfMovie.h"

#if QORV_WEB_PLAYER
#include <QWebEnginePage>

#include "PreviewPage.h"
#include "SwfPlayer.h"

namespace {

struct Options {
    int jobs = 4;
    int timeoutMs = 10000;
    QString grabFolder;
    QStringList movies;
};

QSize MovieSize(const QByteArray& bytes)
{
    try {
        libswf::SwfMovieSafe movie;
        movie.Parse(reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()), true);
        return {int((movie.frameSize.Xmax - movie.frameSize.Xmin) / 20), int((movie.frameSize.Ymax - movie.frameSize.Ymin) / 20)};
    } catch (const std::exception&) {
        return {550, 400}; // the model cannot read it (LZMA, damaged): the player may still
    }
}

QString LastError(const QStringList& messages)
{
    for (auto it = messages.crbegin(); it != messages.crend(); ++it) {
        if (it->contains(QLatin1String("ERROR")) || it->startsWith(QLatin1String("error:"))) {
            QString text = *it;
            text.remove(QLatin1String("%c"));
            const qsizetype style = text.indexOf(QLatin1String(" color:"));
            return (style > 0 ? text.left(style) : text).simplified().left(160);
        }
    }
    return QStringLiteral("(no error message)");
}

// "panicked at FILE:LINE:COLUMN:\nMESSAGE" without the place, which differs between builds.
QString Panic(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("^.*panicked at [^\\n]*\\n?")));
    const qsizetype stack = text.indexOf(QLatin1String("Stack:"));
    if (stack >= 0)
        text.truncate(stack);
    return QStringLiteral("panic: ") + text.simplified().left(160);
}

// One preview window plays one movie after another: the first through the factory, as the
// editor plays it, the next ones in a fresh player element of the same page (so the player's
// WebAssembly is compiled once per window, not once per movie). A window whose player showed
// its error screen or did not answer in time is closed, and the next movie gets a new one; a
// window is also renewed after kMoviesPerWindow movies.
class CorpusRun : public QObject {
public:
    static constexpr int kMoviesPerWindow = 40;
    static constexpr int kStartMs = 30000;
    static constexpr int kSettleMs = 1000;

    CorpusRun(Options options, std::shared_ptr<qorv::IPlayerFactory> factory)
        : options_(std::move(options)), factory_(std::move(factory)), pending_(options_.movies.begin(), options_.movies.end())
    {
    }

    void Start()
    {
        for (int i = 0; i < std::max(1, options_.jobs); ++i)
            slots_.push_back(std::make_unique<Slot>());
        for (const std::unique_ptr<Slot>& each : slots_) {
            Slot& slot = *each;
            slot.timer.setSingleShot(true);
            connect(&slot.timer, &QTimer::timeout, this, [this, &slot] {
                Finish(slot, QStringLiteral("no header read within the time-out: ") + LastError(slot.messages), true);
            });
            Next(slot);
        }
    }

private:
    struct Slot {
        QPointer<qorv::SwfPlayerDialog> window;
        QString path;
        int serial = 0;
        int uses = 0;
        bool busy = false;
        bool playing = false;
        QString retry; // the next movie, in a new window
        QStringList messages;
        QTimer timer;
    };

    void Next(Slot& slot)
    {
        if (pending_.empty() && slot.retry.isEmpty()) {
            if (slot.window)
                slot.window->close();
            if (std::none_of(slots_.begin(), slots_.end(), [](const std::unique_ptr<Slot>& s) { return s->busy; })) {
                Report();
                QCoreApplication::exit(0);
            }
            return;
        }
        if (!slot.retry.isEmpty()) {
            slot.path = slot.retry;
            slot.retry.clear();
        } else {
            slot.path = pending_.front();
            pending_.pop_front();
        }
        QFile file(slot.path);
        if (!file.open(QIODevice::ReadOnly)) {
            Record(slot.path, QStringLiteral("unreadable file"));
            QTimer::singleShot(0, this, [this, &slot] { Next(slot); });
            return;
        }
        const QByteArray movie = file.readAll();
        slot.busy = true;
        slot.playing = false;
        slot.messages.clear();
        ++slot.serial;
        const bool reuse = slot.window && slot.uses < kMoviesPerWindow;
        if (reuse) {
            ++slot.uses;
            // The same steps as the page's own script, for bytes handed over here.
            slot.window->Page()->runJavaScript(QStringLiteral(R"((() => {
                const tag = "#%1";
                const old = document.getElementById("player");
                if (old) old.remove();
                const bytes = Uint8Array.from(atob("%2"), (c) => c.charCodeAt(0));
                const player = window.RufflePlayer.newest().createPlayer();
                player.id = "player";
                document.body.appendChild(player);
                const watch = new MutationObserver(() => {
                    if (player.shadowRoot.querySelector("#panic")) { document.title = "failed" + tag; watch.disconnect(); }
                });
                watch.observe(player.shadowRoot, { childList: true, subtree: true });
                player.addEventListener("loadedmetadata", () => {
                    if (document.title !== "failed" + tag) document.title = "playing" + tag;
                });
                player.ruffle().load({ data: bytes }).catch(() => { document.title = "failed" + tag; });
                return true; })())")
                                                   .arg(slot.serial)
                                                   .arg(QString::fromLatin1(movie.toBase64())));
        } else {
            if (slot.window)
                slot.window->close();
            const QSize size = MovieSize(movie);
            std::unique_ptr<qorv::IPlayer> player = factory_->CreatePlayer(movie, size.width(), size.height());
            player->Show();
            player->SetTitle(slot.path);
            slot.window = static_cast<qorv::SwfPlayer*>(player.get())->Dialog();
            slot.uses = 1;
            const int serial = slot.serial;
            qorv::SwfPlayerDialog* window = slot.window;
            connect(qobject_cast<qorv::PreviewPage*>(window->Page()), &qorv::PreviewPage::consoleMessage, this,
                    [&slot, window](const QString& text) {
                        if (slot.window == window)
                            slot.messages << text;
                    });
            connect(slot.window->Page(), &QWebEnginePage::titleChanged, this, [this, &slot, serial](const QString& title) {
                if (!slot.busy)
                    return;
                // The page's own script reports the first movie without a serial.
                const QString tag = slot.serial == serial ? QString() : QStringLiteral("#%1").arg(slot.serial);
                if (title == QLatin1String("playing") + tag)
                    Playing(slot);
                else if (title == QLatin1String("failed") + tag)
                    Failed(slot);
            });
        }
        // A new window first starts the player (its WebAssembly is compiled then).
        slot.timer.start(options_.timeoutMs + (reuse ? 0 : kStartMs));
    }

    // A movie counts as shown when the player still shows it a second after reading its
    // header: some fail only once they run.
    void Playing(Slot& slot)
    {
        slot.playing = true;
        const int serial = slot.serial;
        QTimer::singleShot(kSettleMs, this, [this, &slot, serial] {
            if (!slot.busy || slot.serial != serial || !slot.window)
                return;
            if (!options_.grabFolder.isEmpty())
                slot.window->grab().save(QDir(options_.grabFolder).filePath(QFileInfo(slot.path).completeBaseName() + ".png"));
            Finish(slot, QString(), false);
        });
    }

    void Failed(Slot& slot)
    {
        const int serial = slot.serial;
        slot.window->Page()->runJavaScript(
            QStringLiteral("(() => { const p = document.getElementById('player').shadowRoot"
                           ".querySelector('#panic-body'); return p ? p.innerText : ''; })()"),
            [this, &slot, serial](const QVariant& text) {
                if (!slot.busy || slot.serial != serial)
                    return;
                // The screen's first sentence, and the player's own account of a panic.
                QString reason = text.toString().simplified();
                reason = reason.left(reason.indexOf(QLatin1Char('.')) + 1);
                const QStringList panic = slot.messages.filter(QLatin1String("panicked at"));
                reason += QLatin1Char(' ') + (panic.isEmpty() ? LastError(slot.messages) : Panic(panic.constFirst()));
                Finish(slot, (slot.playing ? QStringLiteral("error screen once playing: ") : QStringLiteral("error screen: ")) + reason.simplified(), true);
            });
    }

    // A window that failed is not trusted with another movie.
    void Finish(Slot& slot, const QString& reason, bool renew)
    {
        if (!slot.busy)
            return;
        slot.busy = false;
        slot.timer.stop();
        // A window may have been spoilt by the movie before (the player refuses every movie once
        // it has panicked): a failure there is tried again once in a window of its own.
        if (renew && slot.uses > 1 && !retried_.contains(slot.path)) {
            retried_.insert(slot.path);
            slot.retry = slot.path;
        } else {
            Record(slot.path, reason);
        }
        if (renew && slot.window) {
            slot.window->close();
            slot.window = nullptr;
        }
        QTimer::singleShot(0, this, [this, &slot] { Next(slot); });
    }

    void Record(const QString& path, const QString& reason)
    {
        ++done_;
        if (!reason.isEmpty()) {
            failures_[reason] << QFileInfo(path).fileName();
            std::fprintf(stderr, "not shown: %s: %s\n", qPrintable(QFileInfo(path).fileName()), qPrintable(reason));
        }
        if (done_ % 100 == 0)
            std::fprintf(stderr, "%d of %lld\n", done_, static_cast<long long>(options_.movies.size()));
    }

    void Report() const
    {
        int failed = 0;
        for (const QStringList& names : failures_)
            failed += int(names.size());
        std::printf("%d movies, %d shown, %d not shown\n", done_, done_ - failed, failed);
        for (auto it = failures_.cbegin(); it != failures_.cend(); ++it) {
            std::printf("\n%lld: %s\n", static_cast<long long>(it->size()), qPrintable(it.key()));
            for (const QString& name : *it)
                std::printf("  %s\n", qPrintable(name));
        }
    }

    Options options_;
    std::shared_ptr<qorv::IPlayerFactory> factory_;
    std::deque<QString> pending_;
    std::vector<std::unique_ptr<Slot>> slots_;
    QMap<QString, QStringList> failures_;
    QSet<QString> retried_;
    int done_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    qorv::RegisterPlayerScheme();
    QApplication app(argc, argv);
    Options options;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--jobs") && i + 1 < args.size())
            options.jobs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--timeout") && i + 1 < args.size())
            options.timeoutMs = std::max(1, args[++i].toInt()) * 1000;
        else if (args[i] == QLatin1String("--grab") && i + 1 < args.size())
            options.grabFolder = args[++i];
        else if (QFileInfo(args[i]).isDir()) {
            const QDir dir(args[i]);
            for (const QString& name : dir.entryList({QStringLiteral("*.swf")}, QDir::Files, QDir::Name))
                options.movies << dir.filePath(name);
        } else
            options.movies << args[i];
    }
    if (options.movies.isEmpty()) {
        std::fprintf(stderr, "usage: PreviewCorpus [--jobs N] [--timeout SECONDS] [--grab FOLDER] PATH...\n");
        return 2;
    }
    if (!options.grabFolder.isEmpty())
        QDir().mkpath(options.grabFolder);
    std::shared_ptr<qorv::IPlayerFactory> factory = qorv::CreatePlayerFactory({});
    if (!dynamic_cast<qorv::SwfPlayerFactory*>(factory.get())) {
        QString reason;
        qorv::FindRufflePackage(&reason);
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return 2;
    }
    CorpusRun run(options, factory);
    QTimer::singleShot(0, &run, [&run] { run.Start(); });
    return app.exec();
}

#else

int main()
{
    std::fprintf(stderr, "This build has no web player.\n");
    return 2;
}

#endif
