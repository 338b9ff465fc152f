#include "Player.h"

#include <QFile>
#include <QFileInfo>

#include <utility>

namespace qorv {

namespace {

class SilentPlayer final : public IPlayer {
public:
    void Show() override {}
    void SetTitle(const QString&) override {}
};

class SilentPlayerFactory final : public IPlayerFactory {
public:
    std::unique_ptr<IPlayer> CreatePlayer(const QByteArray&, int, int) override
    {
        return std::make_unique<SilentPlayer>();
    }
};

std::shared_ptr<IPlayerFactory>& InstalledFactory()
{
    static std::shared_ptr<IPlayerFactory> factory = std::make_shared<SilentPlayerFactory>();
    return factory;
}

} // namespace

void SetPlayerFactory(std::shared_ptr<IPlayerFactory> factory)
{
    InstalledFactory() = factory ? std::move(factory) : std::make_shared<SilentPlayerFactory>();
}

IPlayerFactory& GetPlayerFactory()
{
    return *InstalledFactory();
}

bool PlayMovieFile(IPlayerFactory& factory, const QString& title, const QString& moviePath, int width,
                   int height)
{
    // A folder or a link to nothing is not a movie; neither is removed.
    if (moviePath.isEmpty() || !QFileInfo(moviePath).isFile())
        return false;

    // The movie goes into memory and its file away before any window opens, so that nothing
    // is left behind whatever the player does.
    QFile file(moviePath);
    QByteArray movie;
    bool readWhole = false;
    {
        // Removed also when reading throws (a movie too large for memory).
        struct Remover {
            QFile& file;
            ~Remover()
            {
                file.close();
                file.remove();
            }
        } remover{file};
        if (file.open(QIODevice::ReadOnly)) {
            movie = file.readAll();
            readWhole = file.error() == QFileDevice::NoError;
        }
    }
    if (!readWhole)
        return false;

    std::unique_ptr<IPlayer> player = factory.CreatePlayer(movie, width, height);
    if (!player)
        return false;
    player->Show();
    player->SetTitle(title);
    return true;
}

bool PlayMovieFile(const QString& title, const QString& moviePath, int width, int height)
{
    return PlayMovieFile(GetPlayerFactory(), title, moviePath, width, height);
}

} // namespace qorv
