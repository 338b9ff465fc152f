/*
 * Reads the conditions under which the web engine can start in this process and turns them into a
 * message for the user. CurrentWebEngineStartConditions gathers the user ids, the sandbox switches
 * from the environment and the arguments, and the places where the helper may be.
 * WebEngineStartProblem then checks the helper first and root with the sandbox on second, and
 * gives empty text when neither applies. SandboxTurnedOffByUser takes its inputs as parameters, so
 * it can be called without reading the process's own environment.
 */
#include "WebEngineStart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>

#include <algorithm>

#include <unistd.h>

namespace qorv {

namespace {

constexpr char kHelperName[] = "QtWebEngineProcess";

// "--no-sandbox", "-no-sandbox" or either with "=value": the engine reads all of them as the
// switch.
bool IsNoSandboxSwitch(QStringView word)
{
    // One or two leading dashes are stripped, and a word with none is not a switch. Example:
    // "--no-sandbox=1" becomes "no-sandbox=1", and the part before '=' matches, so it counts.
    if (word.startsWith(u"--"))
        word = word.mid(2);
    else if (word.startsWith(u'-'))
        word = word.mid(1);
    else
        return false;
    const qsizetype equals = word.indexOf(u'=');
    return (equals < 0 ? word : word.first(equals)) == u"no-sandbox";
}

QStringList HelperPlaces()
{
    // A set QTWEBENGINEPROCESS_PATH is the only place returned, so the other folders are neither
    // checked nor shown in the message.
    const QString fromEnvironment = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    if (!fromEnvironment.isEmpty())
        return {fromEnvironment};
    const QString name = QString::fromLatin1(kHelperName);
    QStringList places{QDir(QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath)).filePath(name),
                       QDir(QLibraryInfo::path(QLibraryInfo::BinariesPath)).filePath(name)};
    // applicationDirPath needs an application object, so the program's folder is added only when
    // one exists.
    if (QCoreApplication::instance())
        places << QDir(QCoreApplication::applicationDirPath()).filePath(name);
    return places;
}

QString Text(const char* text)
{
    return QCoreApplication::translate("qorv::Player", text);
}

} // namespace

bool SandboxTurnedOffByUser(bool disableVariableSet, const QString& chromiumFlags, const QStringList& arguments)
{
    if (disableVariableSet)
        return true;
    // Flags are split on runs of whitespace with empty words dropped, so leading or doubled spaces
    // do not produce words.
    for (const QString& word : chromiumFlags.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        if (IsNoSandboxSwitch(word))
            return true;
    }
    // Only words after the first --webEngineArgs are looked at; a --no-sandbox before it does not
    // count.
    const qsizetype engineArguments = arguments.indexOf(QStringLiteral("--webEngineArgs"));
    if (engineArguments >= 0) {
        for (qsizetype i = engineArguments + 1; i < arguments.size(); ++i) {
            if (IsNoSandboxSwitch(arguments.at(i)))
                return true;
        }
    }
    return false;
}

WebEngineStartConditions CurrentWebEngineStartConditions()
{
    WebEngineStartConditions conditions;
    // Root means a real or an effective user id of 0.
    conditions.root = getuid() == 0 || geteuid() == 0;
    conditions.sandboxOff = SandboxTurnedOffByUser(
        qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"), qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS"),
        QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList());
    conditions.helperLookedIn = HelperPlaces();
    conditions.helperFound = std::any_of(conditions.helperLookedIn.cbegin(), conditions.helperLookedIn.cend(),
                                         [](const QString& place) { return QFileInfo::exists(place); });
    return conditions;
}

QString WebEngineStartProblem(const WebEngineStartConditions& conditions)
{
    // The helper is checked first, so a root user whose helper is missing sees only the helper
    // message.
    if (!conditions.helperFound) {
        QStringList shown;
        for (const QString& place : conditions.helperLookedIn)
            shown << QDir::toNativeSeparators(QDir::cleanPath(place));
        return Text("The web engine's helper program %1 is missing (looked for: %2). Install the package "
                    "libqt6webenginecore6-bin again.")
            .arg(QString::fromLatin1(kHelperName), shown.join(QStringLiteral(", ")));
    }
    if (conditions.root && !conditions.sandboxOff) {
        return Text("The web engine refuses to run as root with its sandbox on, and Qorv does not turn the sandbox "
                    "off by itself. Start Qorv as an ordinary user. If you accept playing movies without the "
                    "sandbox's protection, start Qorv with the environment variable QTWEBENGINE_DISABLE_SANDBOX=1.");
    }
    return QString();
}

} // namespace qorv
