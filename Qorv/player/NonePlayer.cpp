#include "NonePlayer.h"

#include <QLabel>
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
    // The reason names folders and files: it is shown as written, never read as markup.
    QMessageBox box(QMessageBox::Warning, message_.caption, QString(), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("playerMissingMessage"));
    box.setAccessibleName(message_.caption);
    box.setTextFormat(Qt::PlainText);
    box.setText(message_.text);
    box.setInformativeText(reason_);
    if (auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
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
