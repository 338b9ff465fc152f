#pragma once
// The movie preview's entry points for the editor program.
//
//   int main(int argc, char** argv)
//   {
//       qorv::RegisterPlayerScheme();            // before QApplication exists
//       QApplication app(argc, argv);
//       qorv::SetPlayerFactory(qorv::CreatePlayerFactory({text160, caption161}));
//       ...                                      // Play: qorv::PlayMovieFile(title, path, w, h)
//       qorv::ClosePlayerWindows();              // after the event loop has ended
//   }
//
// The factory makes web players (a window with the web player fed from memory) when this build
// has QtWebEngine and the player's files are found, and "none" players otherwise, which only
// say that the player is missing and what to install. A web player whose engine cannot start
// in this process (as root with the sandbox on, say) says why instead of opening a window
// (WebEngineStart.h), and the program goes on.

#include <QString>

#include <memory>

#include "Player.h"

namespace qorv {

// The warning the "none" player shows on Show, with its caption; the program passes its own
// texts. Whatever they say, the box's second paragraph names what is missing and what to install.
struct PlayerMissingMessage {
    QString text;
    QString caption;
};

// Registers the preview's URL scheme with the web engine. Call it once, before QApplication is
// made; it does nothing in a build without the web player.
void RegisterPlayerScheme();

// The folder of the web player's files, found beside the program (ruffle/ or
// ../share/qorv/ruffle/) or where the build fetched them; empty when there is none, and then
// *reason (when given) says what is missing and what to install.
QString FindRufflePackage(QString* reason = nullptr);

// True when this build has the web player and its files are found.
bool HasWebPlayer();

// The factory of players: web players over the files in ruffleDir when the build has the web
// player and ruffleDir holds its files, "none" players otherwise. The first form looks for the
// files itself.
std::shared_ptr<IPlayerFactory> CreatePlayerFactory(const PlayerMissingMessage& missing);
std::shared_ptr<IPlayerFactory> CreatePlayerFactory(const PlayerMissingMessage& missing, const QString& ruffleDir);

// Closes every open preview window at once (the program calls this when its event loop has
// ended: open previews do not keep it running).
void ClosePlayerWindows();

} // namespace qorv
