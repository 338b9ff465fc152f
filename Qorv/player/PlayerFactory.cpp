/*
 * Decides which player factory the program gets. PackageCandidates gives the folders to search, in
 * order, and FindRufflePackage takes the first that holds the expected package. When the build has
 * the web player (QORV_WEB_PLAYER) and the folder holds its files, the factories give web players
 * over that folder. Otherwise they give "none" players whose reason says what is missing.
 */
#include "PlayerFactory.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QWidget>

#include "NonePlayer.h"
#include "RufflePackage.h"

#if QORV_WEB_PLAYER
#include "PreviewPage.h"
#include "SwfPlayer.h"
#endif

namespace qorv {

namespace {

QStringList PackageCandidates()
{
    QStringList folders;
    // applicationDirPath needs an application object; without one, only the build folder is
    // searched.
    if (QCoreApplication::instance()) {
        const QString programDir = QCoreApplication::applicationDirPath();
        folders << programDir + QStringLiteral("/ruffle") << programDir + QStringLiteral("/../share/qorv/ruffle");
    }
    // This folder is searched last, so a package installed beside the program wins over the
    // build's.
    folders << QStringLiteral(QORV_RUFFLE_BUILD_DIR);
    return folders;
}

[[maybe_unused]] QString NoWebEngineReason()
{
    return QCoreApplication::translate(
        "qorv::Player",
        "This build of Qorv has no movie player: QtWebEngine was missing when it was built. Install "
        "qt6-webengine-dev, run scripts/install-deps (it also fetches the player) and build Qorv again.");
}

QString NoPackageReason(const QStringList& looked)
{
    QStringList shown;
    // Folders are shown cleaned: "/opt/qorv/bin/../share/qorv/ruffle" reads as
    // "/opt/qorv/share/qorv/ruffle".
    for (const QString& folder : looked)
        shown << QDir::cleanPath(folder);
    return QCoreApplication::translate(
               "qorv::Player",
               "The movie player's files (the Ruffle web player %1) were not found in %2. Run "
               "scripts/install-deps or scripts/fetch-ruffle, which fetch them, and build Qorv again.")
        .arg(QStringLiteral(QORV_RUFFLE_VERSION), shown.join(QStringLiteral(", ")));
}

} // namespace

void RegisterPlayerScheme()
{
#if QORV_WEB_PLAYER
    RegisterPreviewScheme();
#endif
}

QString FindRufflePackage(QString* reason)
{
    const QStringList folders = PackageCandidates();
    for (const QString& folder : folders) {
        if (RufflePackage::IsPackageFolder(folder))
            return QDir(folder).canonicalPath();
    }
    if (reason)
        *reason = NoPackageReason(folders);
    return QString();
}

bool HasWebPlayer()
{
    // The search runs only in a build with the web player, because the && stops at a false
    // QORV_WEB_PLAYER.
    return QORV_WEB_PLAYER && !FindRufflePackage().isEmpty();
}

std::shared_ptr<IPlayerFactory> CreatePlayerFactory(const PlayerMissingMessage& missing)
{
    QString reason;
    const QString folder = FindRufflePackage(&reason);
    // In a build without the web player, the empty folder goes on to the second form. Its reason
    // then says what the build lacked rather than where it looked.
    if (QORV_WEB_PLAYER && folder.isEmpty())
        return std::make_shared<NonePlayerFactory>(missing, reason);
    return CreatePlayerFactory(missing, folder);
}

std::shared_ptr<IPlayerFactory> CreatePlayerFactory(const PlayerMissingMessage& missing, const QString& ruffleDir)
{
#if QORV_WEB_PLAYER
    // The folder is checked again because this form takes any folder from its caller.
    if (RufflePackage::IsPackageFolder(ruffleDir))
        return std::make_shared<SwfPlayerFactory>(RufflePackage(QDir(ruffleDir).canonicalPath()));
    return std::make_shared<NonePlayerFactory>(missing, NoPackageReason({ruffleDir}));
#else
    // Built without the web player: QtWebEngine or, at build time, the player's files were missing.
    Q_UNUSED(ruffleDir);
    // QORV_WEB_ENGINE_FOUND picks the reason: either the engine was there and only the files were
    // missing, or the engine itself was missing.
    return std::make_shared<NonePlayerFactory>(
        missing, QORV_WEB_ENGINE_FOUND ? NoPackageReason({QStringLiteral(QORV_RUFFLE_BUILD_DIR)}) : NoWebEngineReason());
#endif
}

void ClosePlayerWindows()
{
#if QORV_WEB_PLAYER
    // Deleted at once rather than closed: the program calls this when its event loop has ended.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<SwfPlayerDialog*>(window))
            delete window;
    }
#endif
}

} // namespace qorv
