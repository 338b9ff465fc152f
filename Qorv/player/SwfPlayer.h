#pragma once
// The web player: SwfPlayer opens a SwfPlayerDialog, a top-level window whose client area is
// the movie's size and which plays the movie from memory in the web player. Each Show of a new
// player opens a new window; a window lives until the user closes it (Escape or the close
// button) and then deletes itself.

#include <QByteArray>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "Player.h"
#include "RufflePackage.h"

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

    SwfPlayerDialog(const RufflePackage& package, const QByteArray& movie, int width, int height);
    ~SwfPlayerDialog() override;

    State CurrentState() const { return state_; }
    QWebEnginePage* Page() const;
    // The player's console messages so far (they never reach the program's output).
    QStringList ConsoleMessages() const;

signals:
    void stateChanged(qorv::SwfPlayerDialog::State state);

private:
    void OnPageTitle(const QString& title);

    QWebEngineProfile* profile_ = nullptr;
    QWebEngineView* view_ = nullptr;
    PreviewPage* page_ = nullptr;
    State state_ = State::Loading;
};

class SwfPlayer final : public IPlayer {
public:
    SwfPlayer(RufflePackage package, QByteArray movie, int width, int height);

    // Opens the window, once; later calls do nothing while it is open.
    void Show() override;
    void SetTitle(const QString& title) override;

    SwfPlayerDialog* Dialog() const { return dialog_; }

private:
    RufflePackage package_;
    QByteArray movie_;
    int width_;
    int height_;
    QPointer<SwfPlayerDialog> dialog_;
};

class SwfPlayerFactory final : public IPlayerFactory {
public:
    explicit SwfPlayerFactory(RufflePackage package);
    std::unique_ptr<IPlayer> CreatePlayer(const QByteArray& movie, int width, int height) override;

private:
    RufflePackage package_;
};

} // namespace qorv
