// Plays movies in the preview's web player, offscreen, and reports the ones it could not show,
// grouped by reason: the player's error screen (with its message) or no header read within the
// time-out (with the player's last error message). Run by hand, not by the tests:
//
//   export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
//   build/release/bench/PreviewCorpus [--jobs N] [--timeout SECONDS] [--grab FOLDER] PATH...
//
// PATH is a movie or a folder of movies (*.swf). --grab saves what each window shows after a
// second of playing as FOLDER/<movie>.png.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <deque>
#include <memory>

#include "PlayerFactory.h"
#include "SwfException.h"
#include "SwfMovie.h"

#if QORV_WEB_PLAYER
#include <QWebEnginePage>

#include "SwfPlayer.h"

namespace {

struct Options {
    int jobs = 4;
    int timeoutMs = 20000;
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

class CorpusRun : public QObject {
public:
    CorpusRun(Options options, std::shared_ptr<qorv::IPlayerFactory> factory)
        : options_(std::move(options)), factory_(std::move(factory)), pending_(options_.movies.begin(), options_.movies.end())
    {
    }

    void Start()
    {
        for (int i = 0; i < options_.jobs; ++i)
            Next();
    }

private:
    void Next()
    {
        if (pending_.empty()) {
            if (open_ == 0) {
                Report();
                QCoreApplication::exit(0);
            }
            return;
        }
        const QString path = pending_.front();
        pending_.pop_front();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            Record(path, QStringLiteral("unreadable file"));
            QTimer::singleShot(0, this, [this] { Next(); });
            return;
        }
        const QByteArray movie = file.readAll();
        const QSize size = MovieSize(movie);
        std::unique_ptr<qorv::IPlayer> player = factory_->CreatePlayer(movie, size.width(), size.height());
        player->Show();
        player->SetTitle(path);
        QPointer<qorv::SwfPlayerDialog> window = static_cast<qorv::SwfPlayer*>(player.get())->Dialog();
        ++open_;
        auto finished = std::make_shared<bool>(false);
        auto finish = [this, window, path, finished](const QString& reason) {
            if (*finished)
                return;
            *finished = true;
            Record(path, reason);
            if (window)
                window->close();
            --open_;
            QTimer::singleShot(0, this, [this] { Next(); });
        };
        connect(window, &qorv::SwfPlayerDialog::stateChanged, this,
                [this, window, path, finish](qorv::SwfPlayerDialog::State state) {
                    if (state == qorv::SwfPlayerDialog::State::Playing) {
                        if (options_.grabFolder.isEmpty())
                            return finish(QString());
                        QTimer::singleShot(1000, this, [window, path, finish, this] {
                            if (window)
                                window->grab().save(QDir(options_.grabFolder).filePath(QFileInfo(path).completeBaseName() + ".png"));
                            finish(QString());
                        });
                        return;
                    }
                    window->Page()->runJavaScript(
                        QStringLiteral("(() => { const p = document.getElementById('player').shadowRoot"
                                       ".querySelector('#panic-body'); return p ? p.innerText : ''; })()"),
                        [window, finish](const QVariant& text) {
                            QString reason = text.toString().simplified();
                            if (reason.isEmpty() && window)
                                reason = LastError(window->ConsoleMessages());
                            finish(QStringLiteral("error screen: ") + reason.left(160));
                        });
                });
        QTimer::singleShot(options_.timeoutMs, this, [window, finish] {
            finish(QStringLiteral("no header read within the time-out: ") +
                   (window ? LastError(window->ConsoleMessages()) : QString()));
        });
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
    QMap<QString, QStringList> failures_;
    int open_ = 0;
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
