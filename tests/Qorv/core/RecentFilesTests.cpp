// The recent-file list and the last folder in the editor's settings.

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "RecentFiles.h"

namespace qorv {
namespace {

// Each test gets a fresh INI file in its own temporary folder, so no real settings are read or
// changed.
class RecentFilesTest : public ::testing::Test {
protected:
    QSettings& Settings() { return settings_; }
    void Set(const QString& key, const QVariant& value) { settings_.setValue(key, value); }

    QTemporaryDir dir_;
    // Declared after dir_, so the folder exists by the time this member is built from its path.
    QSettings settings_{dir_.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
};

// Prefix of the list's keys; the group name holds spaces and ends with a slash, so key names
// append directly.
const QString kList = QStringLiteral("RecentList/Recent Document List/");

TEST_F(RecentFilesTest, FirstRunHasAnEmptyListAndStoresTheFolderOnlyOnceTheListWasWritten)
{
    FilesRecentList list;
    list.Read(Settings());
    // With no settings, the maximum is 4 and the menu holds a single disabled placeholder item
    // carrying the first id.
    EXPECT_EQ(list.GetMaxEntries(), 4);
    const std::vector<RecentMenuItem> menu = list.MenuItems(QStringLiteral("(none)"));
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].id, kFirstRecentId);
    EXPECT_FALSE(menu[0].enabled);

    WriteLastUsedFolder(Settings(), QStringLiteral("/m/"));
    QString folder;
    // The folder is not read back while the list itself has never been written.
    EXPECT_FALSE(ReadLastUsedFolder(Settings(), folder));

    list.Add(QStringLiteral("/m/a.swf"));
    list.Write(Settings());
    // DocumentCount stores the maximum, 4, not the one entry held; entries are numbered from
    // Document1.
    EXPECT_EQ(Settings().value(kList + QStringLiteral("DocumentCount")).toInt(), 4);
    EXPECT_EQ(Settings().value(kList + QStringLiteral("Document1")).toString(), QStringLiteral("/m/a.swf"));
    WriteLastUsedFolder(Settings(), QStringLiteral("/m/"));
    ASSERT_TRUE(ReadLastUsedFolder(Settings(), folder));
    EXPECT_EQ(folder, QStringLiteral("/m/"));
}

TEST_F(RecentFilesTest, CountIsClampedAndEntriesPastItAreDroppedOnWriting)
{
    struct Case {
        QVariant count;
        int max;
    };
    // Stored count and expected maximum: 1 rises to the lower bound 2, 40 falls to the upper bound
    // 16, 3 is kept, and a value that is not a number gives the default 4.
    const Case cases[] = {{1, 2}, {40, 16}, {3, 3}, {QStringLiteral("many"), 4}};
    for (const Case& c : cases) {
        Settings().clear();
        Set(kList + QStringLiteral("DocumentCount"), c.count);
        // Five stored paths, more than a maximum of 2, 3 or 4 can take.
        for (int n = 1; n <= 5; ++n)
            Set(kList + QStringLiteral("Document%1").arg(n), QStringLiteral("/f%1").arg(n));
        FilesRecentList list;
        list.Read(Settings());
        EXPECT_EQ(list.GetMaxEntries(), c.max) << c.count.toString().toStdString();
        if (c.max == 4) {
            EXPECT_TRUE(list.Entries().empty()) << "a count that is not a number leaves the list unread";
            continue;
        }
        // Read takes at most max of the five entries: 2 for a count of 1, 3 for 3, and all 5 for
        // 40.
        const size_t read = std::min<size_t>(static_cast<size_t>(c.max), 5);
        ASSERT_EQ(list.Entries().size(), read);
        EXPECT_EQ(list.Entries().front(), QStringLiteral("/f1")); // Document1 is the newest
        list.Write(Settings());
        EXPECT_EQ(Settings().value(kList + QStringLiteral("DocumentCount")).toInt(), c.max);
        // For a maximum of 3, the Document4 key set above is gone after Write, so keys past the
        // list are removed.
        EXPECT_EQ(Settings().contains(kList + QStringLiteral("Document4")), read >= 4);
        EXPECT_EQ(Settings().contains(kList + QStringLiteral("Document5")), read >= 5);
    }
}

TEST_F(RecentFilesTest, AddMoveAndRemoveKeepTheNewestFirst)
{
    FilesRecentList list;
    for (const char* path : {"/a", "/b", "/c", "/d"})
        list.Add(QString::fromLatin1(path));
    EXPECT_EQ(list.Entries(), (std::vector<QString>{"/d", "/c", "/b", "/a"}));
    list.Add(QStringLiteral("/b")); // already there: moves to the top, no duplicate
    EXPECT_EQ(list.Entries(), (std::vector<QString>{"/b", "/d", "/c", "/a"}));
    list.Add(QStringLiteral("/B")); // another file on this system: the oldest goes
    EXPECT_EQ(list.Entries(), (std::vector<QString>{"/B", "/b", "/d", "/c"}));

    // Ids run from kFirstRecentId in list order, so +2 is the third entry; an id past the end
    // gives an empty path.
    EXPECT_EQ(list.GetPath(kFirstRecentId + 2), QStringLiteral("/d"));
    EXPECT_EQ(list.GetPath(kFirstRecentId + 4), QString());
    // +3 is the fourth entry, /c, which moves to the top while the others keep their order.
    EXPECT_TRUE(list.MoveToTop(kFirstRecentId + 3));
    EXPECT_EQ(list.Entries(), (std::vector<QString>{"/c", "/B", "/b", "/d"}));
    EXPECT_TRUE(list.Remove(kFirstRecentId + 1));
    EXPECT_EQ(list.Entries(), (std::vector<QString>{"/c", "/b", "/d"}));
    // With three entries left, +3 is past the end; an id below the first is refused too.
    EXPECT_FALSE(list.Remove(kFirstRecentId + 3));
    EXPECT_FALSE(list.MoveToTop(kFirstRecentId - 1));

    const std::vector<RecentMenuItem> menu = list.MenuItems(QString());
    ASSERT_EQ(menu.size(), 3u);
    // Menu text is an accelerator number counted from 1, followed by the path.
    EXPECT_EQ(menu[0].text, QStringLiteral("&1 /c"));
    EXPECT_EQ(menu[1].id, kFirstRecentId + 1);
    EXPECT_EQ(menu[1].text, QStringLiteral("&2 /b"));

    // A menu takes '&' as the mark of a shortcut letter: the path's own are doubled, and a
    // '%' of the path is no placeholder.
    list.Add(QStringLiteral("/R&D/Tom&Jerry %1.swf"));
    EXPECT_EQ(list.MenuItems(QString())[0].text, QStringLiteral("&1 /R&&D/Tom&&Jerry %1.swf"));
    EXPECT_EQ(list.GetPath(kFirstRecentId), QStringLiteral("/R&D/Tom&Jerry %1.swf"));
}

TEST_F(RecentFilesTest, WrittenListReadsBackTheSame)
{
    FilesRecentList list;
    for (const char* path : {"/x/one.swf", "/y/two words.xml", "/z/\xc3\xa9.qorv"})
        list.Add(QString::fromUtf8(path));
    list.Write(Settings());
    FilesRecentList again;
    again.Read(Settings());
    // Order and text, including spaces and non-ASCII characters, survive a write and a read.
    EXPECT_EQ(again.Entries(), list.Entries());
}

} // namespace
} // namespace qorv
