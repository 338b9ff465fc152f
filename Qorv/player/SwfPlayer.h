#pragma once
// The web player: SwfPlayer opens a SwfPlayerDialog, a top-level window whose client area is
// the movie's size and which plays the movie from memory in the web player. Each Show of a new
// player opens a new window; a window lives until the user closes it (Escape or the close
// button) and then deletes itself. The window opens beside the one the user works in, which
// keeps the keyboard (a click gives it to the preview).
//
// Before the first window the player makes sure that the web engine can start at all (it would
// end the whole program otherwise); when it cannot, Show says why through the prompts and opens
// nothing.

#include <QByteArray>
#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

#include "Player.h"
#include "RufflePackage.h"
#include "WebEngineStart.h"

class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace qorv {

class PreviewPage;

class SwfPlayerDialog final : public QWidget {
    Q_OBJECT
public:
    // How far the movie got: the player is starting or reading it, it plays, or the player
    // shows its error screen (a movie it cannot read, or a failure of the player itself).
    enum class State { Loading, Playing, Failed };
    Q_ENUM(State)

    // The largest side of the window; larger movies are shown scaled down.
    static constexpr int kMaxSide = 8192;

    // A parent makes the preview one of that window's windows (it closes with it); the
    // program gives the modal window it was played from, which would otherwise block it.
    SwfPlayerDialog(const RufflePackage& package, const QByteArray& movie, int width, int height,
                    QWidget* parent = nullptr);
    ~SwfPlayerDialog() override;

    State CurrentState() const { return state_; }
    QWebEnginePage* Page() const;
    // The player's console messages so far (they never reach the program's output).
    QStringList ConsoleMessages() const;

    // Shows the window without taking the activation from `active` (the window the user works
    // in, may be null). Where the window system activates a new window all the same, the
    // activation goes back to `active` once: when it comes within a few seconds of showing and
    // before the user has pressed a key or a button in the preview.
    void ShowBeside(QWidget* active);

signals:
    void stateChanged(qorv::SwfPlayerDialog::State state);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnPageTitle(const QString& title);

    QWebEngineProfile* profile_ = nullptr;
    QWebEngineView* view_ = nullptr;
    PreviewPage* page_ = nullptr;
    State state_ = State::Loading;
    QPointer<QWidget> returnActivationTo_;
    QElapsedTimer shownFor_;
};

// Whether a preview window may open: the web engine's start conditions, read once they are
// needed and then only until a window has opened (the engine runs from then on).
class WebEngineGate {
public:
    explicit WebEngineGate(std::function<WebEngineStartConditions()> conditions) : conditions_(std::move(conditions)) {}
    // Empty when a window may open; otherwise why not.
    QString Problem();
    void Opened() { opened_ = true; }

private:
    std::function<WebEngineStartConditions()> conditions_;
    bool opened_ = false;
};

class SwfPlayer final : public IPlayer {
public:
    SwfPlayer(RufflePackage package, QByteArray movie, int width, int height, std::shared_ptr<WebEngineGate> gate);

    // Opens the window, once; later calls do nothing while it is open. When the web engine
    // cannot start, a warning says why and no window opens.
    void Show() override;
    void SetTitle(const QString& title) override;

    SwfPlayerDialog* Dialog() const { return dialog_; }

private:
    RufflePackage package_;
    QByteArray movie_;
    int width_;
    int height_;
    std::shared_ptr<WebEngineGate> gate_;
    QPointer<SwfPlayerDialog> dialog_;
};

class SwfPlayerFactory final : public IPlayerFactory {
public:
    // conditions: how the players learn whether the web engine can start (tests pass their own).
    explicit SwfPlayerFactory(RufflePackage package,
                              std::function<WebEngineStartConditions()> conditions = CurrentWebEngineStartConditions);
    std::unique_ptr<IPlayer> CreatePlayer(const QByteArray& movie, int width, int height) override;

private:
    RufflePackage package_;
    std::shared_ptr<WebEngineGate> gate_;
};

} // namespace qorv
