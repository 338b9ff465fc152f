#pragma once
// Whether the web engine can start in this process. When it cannot, it ends the whole process
// the moment the first web view is made, with no way for the program to carry on: as root with
// its sandbox on (status 1), or when its helper program is not where it looks (an abort). The
// preview asks here first and says why instead, so that the editor and its unsaved documents
// stay. The sandbox is never turned off here: only the user does that
// (QTWEBENGINE_DISABLE_SANDBOX, or --no-sandbox among the engine's flags).

#include <QString>
#include <QStringList>

namespace qorv {

struct WebEngineStartConditions {
    bool root = false;          // the real or the effective user is root
    bool sandboxOff = false;    // the user turned the engine's sandbox off
    bool helperFound = true;    // the engine's helper program is where the engine looks
    QStringList helperLookedIn; // where that is, for the message
};

// Whether the user turned the engine's sandbox off: QTWEBENGINE_DISABLE_SANDBOX is set (to
// anything, even empty), or --no-sandbox is among the engine's flags, that is the words of
// QTWEBENGINE_CHROMIUM_FLAGS or the program's arguments after --webEngineArgs (the engine
// takes no other argument of the program).
bool SandboxTurnedOffByUser(bool disableVariableSet, const QString& chromiumFlags, const QStringList& arguments);

// The conditions of this process: its user ids, its environment and arguments, and the places
// the engine looks for its helper (QTWEBENGINEPROCESS_PATH alone when that is set; otherwise
// Qt's executables and binaries folders and the program's folder).
WebEngineStartConditions CurrentWebEngineStartConditions();

// Why the engine would not start under these conditions, in words for the user, with what to
// do about it; empty when it would start.
QString WebEngineStartProblem(const WebEngineStartConditions& conditions);

} // namespace qorv
