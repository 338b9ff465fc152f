/*
 * Tests qorv::PlayMovieFile, which reads a movie file, removes it, and then asks a player factory
 * for a player of the given width and height, shows it and gives it the title. A fake factory and
 * player append each call they get to a shared PlayLog. They also record the bytes and size they
 * were handed and whether the file still existed at Show, so the tests check both the order of
 * calls and that the file is gone before the player appears. The cases cover a missing path, a
 * folder, an empty path, an unreadable file, a factory or Show that throws, and a factory
 * installed through SetPlayerFactory.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <stdexcept>
#include <string>
#include <vector>

#include "Player.h"

namespace {

// Records what the play step asks of the player, and what the movie file looked like at each
// step, so that the order (file gone before Show) is checked too.
struct PlayLog {
    // Copies of what CreatePlayer was handed; width and height stay -1 until it has been called.
    QByteArray movie;
    int width = -1;
    int height = -1;
    std::vector<std::string> calls;
    // Starts true, so it reads false only if Show ran while the movie file was already gone.
    bool fileExistedAtShow = true;
};

// Holds a reference to the log, so the log must outlive every player the factory makes.
class FakePlayer final : public qorv::IPlayer {
public:
    FakePlayer(PlayLog& log, QString path, bool throwOnShow) : log_(log), path_(std::move(path)), throw_(throwOnShow) {}
    void Show() override
    {
        log_.calls.push_back("Show");
        log_.fileExistedAtShow = QFileInfo::exists(path_);
        if (throw_)
            throw std::runtime_error("player failed");
    }
    void SetTitle(const QString& title) override { log_.calls.push_back("SetTitle " + title.toStdString()); }

private:
    PlayLog& log_;
    QString path_;
    bool throw_;
};

class FakeFactory final : public qorv::IPlayerFactory {
public:
    FakeFactory(PlayLog& log, QString path) : log_(log), path_(std::move(path)) {}
    std::unique_ptr<qorv::IPlayer> CreatePlayer(const QByteArray& movie, int width, int height) override
    {
        log_.calls.push_back("Create");
        log_.movie = movie;
        log_.width = width;
        log_.height = height;
        if (throwOnCreate)
            throw std::runtime_error("no player");
        // The player takes throwOnShow as it stands at creation; changing the flag later does not
        // reach a player already made.
        return std::make_unique<FakePlayer>(log_, path_, throwOnShow);
    }
    // Set these before calling PlayMovieFile; throwOnCreate throws only after the call and its
    // arguments have been logged.
    bool throwOnCreate = false;
    bool throwOnShow = false;

private:
    PlayLog& log_;
    QString path_;
};

// Every call writes the same fixed name in dir, so a second call recreates the file that an
// earlier PlayMovieFile removed.
QString WriteFile(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath("~preview.tmp.swf");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

TEST(PlayMovieFile, ReadsTheMovieRemovesItsFileThenShowsAndTitles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The explicit length of 20 keeps the zero bytes: 3 letters, 2 escaped bytes, 3 zeros and 12
    // characters of text. Without it the array would end at the first zero, so the check on
    // log.movie shows that the bytes pass through whole.
    const QByteArray movie("FWS\x0a\x1f\0\0\0 movie bytes", 20);
    const QString path = WriteFile(dir, movie);
    PlayLog log;
    FakeFactory factory(log, path);

    EXPECT_TRUE(qorv::PlayMovieFile(factory, "/home/u/m.swf", path, 550, 400));
    EXPECT_EQ(log.movie, movie);
    EXPECT_EQ(log.width, 550);
    EXPECT_EQ(log.height, 400);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"Create", "Show", "SetTitle /home/u/m.swf"}));
    // False here means the file was removed before the player was shown, not merely by the time
    // the call returned.
    EXPECT_FALSE(log.fileExistedAtShow);
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(PlayMovieFile, NoMovieFileFailsAndTouchesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder with a movie-like name: it is not a file to play and must not be deleted.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.swf"));
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"missing file", dir.filePath("missing.swf")},
        {"folder", dir.filePath("folder.swf")},
        {"empty path", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayLog log;
        FakeFactory factory(log, c.path);
        EXPECT_FALSE(qorv::PlayMovieFile(factory, "title", c.path, 550, 400));
        // The factory is never reached, so no player is made for a path that holds no file.
        EXPECT_TRUE(log.calls.empty());
    }
    EXPECT_TRUE(QFileInfo(dir.filePath("folder.swf")).isDir());
}

TEST(PlayMovieFile, FileIsGoneWhenThePlayerFails)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Both failure points: the exception passes out of PlayMovieFile, and the file is gone in each
    // case.
    for (const bool onCreate : {true, false}) {
        SCOPED_TRACE(onCreate ? "factory throws" : "Show throws");
        const QString path = WriteFile(dir, "not a movie");
        PlayLog log;
        FakeFactory factory(log, path);
        factory.throwOnCreate = onCreate;
        factory.throwOnShow = !onCreate;
        EXPECT_THROW(qorv::PlayMovieFile(factory, "t", path, 1, 1), std::runtime_error);
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

TEST(PlayMovieFile, UnreadableFileIsRemovedAndFails)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = WriteFile(dir, "FWS");
    // Clearing every permission makes the file unreadable, unless this user can read it anyway,
    // which is checked next and skips the test.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions()));
    if (QFile file(path); file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "this user reads files without read permission";
    PlayLog log;
    FakeFactory factory(log, path);
    EXPECT_FALSE(qorv::PlayMovieFile(factory, "t", path, 550, 400));
    EXPECT_TRUE(log.calls.empty());
    // Even an unreadable file is removed, and the factory is never called.
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(PlayMovieFile, InstalledFactoryIsUsedAndTheDefaultShowsNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString path = WriteFile(dir, "FWS");
    // With no factory installed, the call still succeeds and removes the file, though nothing
    // observable is shown.
    EXPECT_TRUE(qorv::PlayMovieFile("t", path, 10, 10));
    EXPECT_FALSE(QFileInfo::exists(path));

    path = WriteFile(dir, "FWS");
    PlayLog log;
    qorv::SetPlayerFactory(std::make_shared<FakeFactory>(log, path));
    EXPECT_TRUE(qorv::PlayMovieFile("installed", path, 10, 20));
    // The installed fake refers to the local log, so it is replaced before the log goes out of
    // scope.
    qorv::SetPlayerFactory(nullptr);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"Create", "Show", "SetTitle installed"}));
    EXPECT_EQ(log.height, 20);
}

} // namespace
