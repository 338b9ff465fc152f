#pragma once
// The movie preview as the editor's commands see it: a player made for one movie, which opens
// its window on Show, and the factory that makes players. The windows themselves live in the
// player library (Qorv/player); the core only knows these interfaces, so that its play step is
// tested with a fake factory and without a display.

#include <QByteArray>
#include <QString>

#include <memory>

namespace qorv {

// One preview of one movie. Show opens its window (or says that no player is installed);
// SetTitle gives the open window its caption and does nothing when no window opened. The
// window lives on after the IPlayer object is gone: it ends when the user closes it.
class IPlayer {
public:
    virtual ~IPlayer() = default;
    virtual void Show() = 0;
    virtual void SetTitle(const QString& title) = 0;
};

// Makes the player for a movie: its whole SWF file in memory and its size in pixels.
class IPlayerFactory {
public:
    virtual ~IPlayerFactory() = default;
    virtual std::unique_ptr<IPlayer> CreatePlayer(const QByteArray& movie, int width, int height) = 0;
};

// The factory the play step uses when none is passed: the program installs the player
// library's factory at start. Until one is installed, players show nothing. Not owned by the
// core beyond the shared pointer; GUI thread only.
void SetPlayerFactory(std::shared_ptr<IPlayerFactory> factory);
IPlayerFactory& GetPlayerFactory();

// The play step of the play command: plays the movie file at moviePath, a temporary file made
// for the preview, and removes it.
// - No regular file at moviePath: false, nothing else happens (the caller then says that the
//   movie cannot be played).
// - Otherwise the file is read into memory and removed at once, before any player exists, so
//   that none is left behind whatever follows; a file that cannot be read whole is removed too
//   and gives false.
// - Then a player is made for the bytes at width x height, shown and given the title: true.
//   An exception of the factory or the player goes on to the caller.
bool PlayMovieFile(IPlayerFactory& factory, const QString& title, const QString& moviePath, int width,
                   int height);
bool PlayMovieFile(const QString& title, const QString& moviePath, int width, int height);

} // namespace qorv
