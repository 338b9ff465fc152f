#include "SwfPlayer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWindow>

#include <algorithm>
#include <utility>

#include "EditorUtils.h"
#include "PreviewPage.h"
#include "Prompts.h"

namespace qorv {

namespace {

// How long after showing an activation that the window system gave the preview on its own is
// handed back; later ones are the user's.
constexpr qint64 kReturnActivationWithinMs = 3000;

} // namespace

SwfPlayerDialog::SwfPlayerDialog(const RufflePackage& package, const QByteArray& movie, int width, int height,
                                 QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false); // an open preview does not keep the program running
    setObjectName(QStringLiteral("swfPlayerDialog"));
    setAccessibleName(tr("Movie preview"));
    setWindowTitle(tr("Movie preview"));

    profile_ = new QWebEngineProfile(this); // off the record
    ConfigurePreviewProfile(*profile_, package, movie);

    view_ = new QWebEngineView(this);
    view_->setObjectName(QStringLiteral("swfPlayerView"));
    view_->setAccessibleName(tr("Movie"));
    view_->setContextMenuPolicy(Qt::NoContextMenu); // the player has its own menu
    page_ = new PreviewPage(profile_, view_);
    view_->setPage(page_);
    connect(page_, &QWebEnginePage::titleChanged, this, &SwfPlayerDialog::OnPageTitle);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_);

    // Escape ends the preview, also while the movie has the keyboard.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    // The client area is the movie's size (within sane bounds: a header may claim anything).
    resize(std::clamp(width, 1, kMaxSide), std::clamp(height, 1, kMaxSide));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    page_->load(PreviewPageUrl());
}

SwfPlayerDialog::~SwfPlayerDialog()
{
    // The page goes before the profile it was made with.
    delete view_;
}

QWebEnginePage* SwfPlayerDialog::Page() const
{
    return page_;
}

QStringList SwfPlayerDialog::ConsoleMessages() const
{
    return page_->ConsoleMessages();
}

void SwfPlayerDialog::ShowBeside(QWidget* active)
{
    returnActivationTo_ = active != this ? active : nullptr;
    setAttribute(Qt::WA_ShowWithoutActivating);
    show();
    shownFor_.start();
    if (QWindow* window = windowHandle())
        window->installEventFilter(this);
}

bool SwfPlayerDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Input in the preview: the user works there now.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        returnActivationTo_ = nullptr;
        watched->removeEventFilter(this);
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

bool SwfPlayerDialog::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && returnActivationTo_) {
        const QPointer<QWidget> back = returnActivationTo_;
        returnActivationTo_ = nullptr;
        if (shownFor_.isValid() && shownFor_.elapsed() < kReturnActivationWithinMs &&
            QGuiApplication::mouseButtons() == Qt::NoButton) {
            // After this activation has been dealt with.
            QMetaObject::invokeMethod(
                back, [back] {
                    if (back && back->isVisible())
                        back->activateWindow();
                },
                Qt::QueuedConnection);
        }
    }
    return QWidget::event(event);
}

void SwfPlayerDialog::OnPageTitle(const QString& title)
{
    State state = state_;
    if (title == QLatin1String("playing"))
        state = State::Playing;
    else if (title == QLatin1String("failed"))
        state = State::Failed;
    if (state == state_)
        return;
    state_ = state;
    emit stateChanged(state);
}

QString WebEngineGate::Problem()
{
    if (opened_ || !conditions_)
        return QString();
    return WebEngineStartProblem(conditions_());
}

SwfPlayer::SwfPlayer(RufflePackage package, QByteArray movie, int width, int height,
                     std::shared_ptr<WebEngineGate> gate)
    : package_(std::move(package)), movie_(std::move(movie)), width_(width), height_(height), gate_(std::move(gate))
{
}

void SwfPlayer::Show()
{
    if (dialog_)
        return;
    // Asked before the first web view: the engine that cannot start ends the process there.
    const QString problem = gate_ ? gate_->Problem() : QString();
    if (!problem.isEmpty()) {
        UserPrompts().Prompt(PromptKind::Warning,
                             QCoreApplication::translate("qorv::Player",
                                                         "The movie player cannot start, so the movie is not shown. "
                                                         "The editor and its documents are not affected.") +
                                 QStringLiteral("\n\n") + problem,
                             QCoreApplication::translate("qorv::Player", "Movie player cannot start"));
        return;
    }
    QWidget* active = QApplication::activeWindow();
    // A modal window (the single tag editor plays from one) blocks every window but its own:
    // the preview played from it is made one of its windows, so that it can be clicked and
    // closed while the modal window is open.
    dialog_ = new SwfPlayerDialog(package_, movie_, width_, height_, QApplication::activeModalWidget());
    if (gate_)
        gate_->Opened();
    dialog_->ShowBeside(active);
}

void SwfPlayer::SetTitle(const QString& title)
{
    if (dialog_)
        dialog_->setWindowTitle(WindowTitleText(title));
}

SwfPlayerFactory::SwfPlayerFactory(RufflePackage package, std::function<WebEngineStartConditions()> conditions)
    : package_(std::move(package)), gate_(std::make_shared<WebEngineGate>(std::move(conditions)))
{
}

std::unique_ptr<IPlayer> SwfPlayerFactory::CreatePlayer(const QByteArray& movie, int width, int height)
{
    return std::make_unique<SwfPlayer>(package_, movie, width, height, gate_);
}

} // namespace qorv
