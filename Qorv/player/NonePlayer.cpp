#include "NonePlayer.h"

#include <QMessageBox>

#include <utility>

namespace qorv {

NonePlayer::NonePlayer(PlayerMissingMessage message, QString reason)
    : message_(std::move(message)), reason_(std::move(reason))
{
}

void NonePlayer::Show()
{
    // A box of its own, owned by no window, like the preview windows it stands in for.
    QMessageBox box(QMessageBox::Warning, message_.caption, message_.text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("playerMissingMessage"));
    box.setAccessibleName(message_.caption);
    box.setInformativeText(reason_);
    box.exec();
}

NonePlayerFactory::NonePlayerFactory(PlayerMissingMessage message, QString reason)
    : message_(std::move(message)), reason_(std::move(reason))
{
}

std::unique_ptr<IPlayer> NonePlayerFactory::CreatePlayer(const QByteArray&, int, int)
{
    return std::make_unique<NonePlayer>(message_, reason_);
}

} // namespace qorv
