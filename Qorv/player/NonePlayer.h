#pragma once
// The player of a build or an installation without the web player: Show says so in a warning
// (text and caption from the program, then what is missing and what to install) and opens no
// window; SetTitle has no window to name.

#include <QString>

#include "Player.h"
#include "PlayerFactory.h"

namespace qorv {

class NonePlayer final : public IPlayer {
public:
    NonePlayer(PlayerMissingMessage message, QString reason);
    void Show() override;
    void SetTitle(const QString&) override {}

private:
    PlayerMissingMessage message_;
    QString reason_;
};

class NonePlayerFactory final : public IPlayerFactory {
public:
    NonePlayerFactory(PlayerMissingMessage message, QString reason);
    std::unique_ptr<IPlayer> CreatePlayer(const QByteArray& movie, int width, int height) override;

private:
    PlayerMissingMessage message_;
    QString reason_;
};

} // namespace qorv
