#include "SwfPlayer.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <algorithm>
#include <utility>

#include "PreviewPage.h"

namespace qorv {

SwfPlayerDialog::SwfPlayerDialog(const RufflePackage& package, const QByteArray& movie, int width, int height)
    : QWidget(nullptr, Qt::Window)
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

SwfPlayer::SwfPlayer(RufflePackage package, QByteArray movie, int width, int height)
    : package_(std::move(package)), movie_(std::move(movie)), width_(width), height_(height)
{
}

void SwfPlayer::Show()
{
    if (dialog_)
        return;
    dialog_ = new SwfPlayerDialog(package_, movie_, width_, height_);
    dialog_->show();
}

void SwfPlayer::SetTitle(const QString& title)
{
    if (dialog_)
        dialog_->setWindowTitle(title);
}

SwfPlayerFactory::SwfPlayerFactory(RufflePackage package) : package_(std::move(package)) {}

std::unique_ptr<IPlayer> SwfPlayerFactory::CreatePlayer(const QByteArray& movie, int width, int height)
{
    return std::make_unique<SwfPlayer>(package_, movie, width, height);
}

} // namespace qorv
