// Paths, text conversions, whole files, temporary names and folder removal.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <filesystem>

#include "CoreTestSupport.h"
#include "FileUtils.h"

namespace {

using namespace qorv;
namespace fs = std::filesystem;

// GetExtension takes what follows the last '.' anywhere in the path, a folder's dot included, and
// gives nothing for a trailing dot. GetDirectoryPart keeps the trailing '/'.
TEST(Paths, PartsOfAPath)
{
    struct Case {
        const char16_t* path;
        const char16_t* fileName;
        const char16_t* directory;
        const char16_t* extension;
    } cases[] = {
        {u"/home/a.b/file", u"file", u"/home/a.b/", u"b/file"}, // a '.' of a folder counts
        {u"/home/dir/file.tar.gz", u"file.tar.gz", u"/home/dir/", u"gz"},
        {u"file.", u"file.", u"", u""},
        {u"file.swf", u"file.swf", u"", u"swf"},
        {u"/x/file.swf", u"file.swf", u"/x/", u"swf"},
        {u"/x/", u"", u"/x/", u""},
        {u"", u"", u"", u""},
    };
    for (const Case& c : cases) {
        const QString path = QString::fromUtf16(c.path);
        EXPECT_EQ(GetFileName(path), QString::fromUtf16(c.fileName)) << path.toStdString();
        EXPECT_EQ(GetDirectoryPart(path), QString::fromUtf16(c.directory)) << path.toStdString();
        EXPECT_EQ(GetExtension(path), QString::fromUtf16(c.extension)) << path.toStdString();
        // The narrow-string GetFileNameA must agree with GetFileName on every case.
        EXPECT_EQ(GetFileNameA(path.toStdString()), GetFileName(path).toStdString());
    }
    // AppendExtension adds a dot and the extension even when the name already ends in one.
    EXPECT_EQ(AppendExtension(u"/tmp/~!1A2.tmp", u"swf"), u"/tmp/~!1A2.tmp.swf");
    QString title = QStringLiteral("*a*.swf*");
    // Every '*' is removed, wherever it stands in the title.
    StripAsterisks(title);
    EXPECT_EQ(title, u"a.swf");
}

TEST(TextEncodings, Utf8BothWaysWithoutLoss)
{
    EXPECT_EQ(NarrowToWideString(kUtf8CodePage, "\xC3\xA9"), QString(QChar(0xE9)));
    // Paths and messages are UTF-8 too: nothing is lost on the way.
    EXPECT_EQ(NarrowToWideString(kPathCodePage, "\xC3\xA9"), QString(QChar(0xE9)));
    // Holds a character that takes four bytes in UTF-8, between 'a' and 'z'. The narrow form must
    // keep every byte.
    const QString astral = QString::fromUtf8("a\xF0\x9F\x98\x80z");
    EXPECT_EQ(WideToNarrowString(kPathCodePage, astral), "a\xF0\x9F\x98\x80z");
    std::vector<char> bytes;
    ASSERT_TRUE(ToNarrow(bytes, astral, kUtf8CodePage));
    // ToNarrow appends a terminating zero: six bytes of text plus the zero make 7. ToWide then
    // reads up to that zero.
    ASSERT_EQ(bytes.size(), 7u);
    EXPECT_EQ(bytes.back(), '\0');
    QString wide;
    ASSERT_TRUE(ToWide(wide, bytes.data(), kUtf8CodePage));
    EXPECT_EQ(wide, astral);
}

TEST(Files, ReadWriteAndExistence)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString empty = dir.filePath(QStringLiteral("empty.bin"));
    qorvtest::WriteAll(empty, "");
    // The vector starts non-empty, so the checks show that ReadFileBytes clears it both for an
    // empty file and for a missing one.
    std::vector<unsigned char> bytes{1};
    EXPECT_TRUE(ReadFileBytes(bytes, empty));
    EXPECT_TRUE(bytes.empty());
    bytes = {1};
    EXPECT_FALSE(ReadFileBytes(bytes, dir.filePath(QStringLiteral("missing"))));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(ReadFileBytes(bytes, dir.path())); // a folder is no file

    const QString file = dir.filePath(QStringLiteral("\u00e9t\u00e9.bin"));
    ASSERT_TRUE(WriteFileBytes(std::vector<unsigned char>{0, 1, 2, 255}, file));
    ASSERT_TRUE(ReadStreamBytes(bytes, file.toStdString()));
    EXPECT_EQ(bytes, (std::vector<unsigned char>{0, 1, 2, 255}));
    EXPECT_GT(bytes.capacity(), bytes.size()); // the zero after a text parsed in place moves nothing
    // FileExists is true for a folder as well as a file, and false for an empty path.
    EXPECT_TRUE(FileExists(file));
    EXPECT_TRUE(FileExists(dir.path()));
    EXPECT_FALSE(FileExists(dir.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(FileExists(QString()));
}

TEST(Files, AFailedWriteLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("keep.bin"));
    qorvtest::WriteAll(file, "old");
    // Sets a specific mode (owner read and write, group read); the rewrite must leave the file
    // with exactly this mode.
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(file.toStdString(), mode);
    ASSERT_TRUE(WriteFileBytes(std::vector<unsigned char>{'n', 'e', 'w'}, file));
    EXPECT_EQ(qorvtest::ReadAll(file), "new");
    EXPECT_EQ(fs::status(file.toStdString()).permissions(), mode); // the new file keeps the mode
    // A target in a folder that does not exist cannot be written; nothing is left behind.
    EXPECT_FALSE(WriteFileBytes(std::vector<unsigned char>{1}, dir.filePath(QStringLiteral("no/such.bin"))));
    // After the failed write the folder holds only the original file, so no partly written file is
    // left in place.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"keep.bin"});
}

TEST(TempNames, AreNewPrivateFilesInTheFolder)
{
    QTemporaryDir dir;
    // Two calls in the same folder must give different names. Each name starts with "~!" and sits
    // directly in the given folder.
    const std::string a = MakeTempFileName(dir.path().toStdString());
    const std::string b = MakeTempFileName(dir.path().toStdString());
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(GetFileNameA(a).substr(0, 2), "~!");
    EXPECT_EQ(QString::fromStdString(a).section(u'/', 0, -2), dir.path());
    // The name is created as a regular file at once, with no group or others permissions.
    EXPECT_TRUE(fs::is_regular_file(a));
    EXPECT_EQ(fs::status(a).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    // A folder that does not exist gives an empty name instead of a path.
    EXPECT_TRUE(MakeTempFileName(dir.filePath(QStringLiteral("missing")).toStdString()).empty());
    qorvtest::PrivateTempFolder temp;
    // With an empty folder the file lands in the temporary folder that PrivateTempFolder sets up,
    // and is its only entry.
    const QString inTemp = QString::fromStdString(MakeTempFileName(""));
    EXPECT_EQ(temp.Entries(), QStringList{GetFileName(inTemp)});
}

TEST(RemoveDirectoryTree, RemovesNestedFoldersAndReadOnlyEntriesButNeverFollowsLinks)
{
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    const fs::path tree = root / "tree";
    fs::create_directories(tree / "a" / "b");
    qorvtest::WriteAll(QString::fromStdString((tree / "a" / "b" / "f").string()), "x");
    qorvtest::WriteAll(QString::fromStdString((tree / "ro").string()), "x");
    // Folder b keeps only read and execute, so for a user other than root its file cannot be
    // unlinked unless its mode changes; the whole tree must still go.
    fs::permissions(tree / "ro", fs::perms::owner_read);
    fs::permissions(tree / "a" / "b", fs::perms::owner_read | fs::perms::owner_exec);
    // Links to a folder and a file outside: removed as links, their targets untouched.
    const fs::path outside = root / "outside";
    fs::create_directories(outside);
    qorvtest::WriteAll(QString::fromStdString((outside / "precious").string()), "keep");
    fs::create_directory_symlink(outside, tree / "link-dir");
    fs::create_symlink(outside / "precious", tree / "link-file");

    EXPECT_TRUE(RemoveDirectoryTree(tree.string()));
    // Uses symlink_status so that a leftover link at the tree's path would also count as not
    // removed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
    EXPECT_TRUE(fs::exists(outside / "precious"));

    // A link given as the folder is not followed either.
    fs::create_directory_symlink(outside, root / "link");
    // Returns false and removes nothing, so the folder the link points to and its file survive.
    EXPECT_FALSE(RemoveDirectoryTree((root / "link").string()));
    EXPECT_TRUE(fs::exists(outside / "precious"));

    // An empty path, the root and the dot forms are all refused, as is a path that does not exist.
    for (const char* refused : {"", "/", "//", ".", "..", "./"})
        EXPECT_FALSE(RemoveDirectoryTree(refused)) << refused;
    EXPECT_FALSE(RemoveDirectoryTree((root / "missing").string()));
}

} // namespace
