// The project archive's zip writer and reader, with hostile archives built byte by byte.

#include <gtest/gtest.h>
#include <zlib.h>

#include <QDir>
#include <QTemporaryDir>

#include <filesystem>

#include "CoreTestSupport.h"
#include "ProjectArchive.h"
#include "ZipFixtures.h"

namespace {

using namespace qorv;
namespace fs = std::filesystem;

using qorvtest::BuildZip;
using qorvtest::RawEntry;

// Every entry of the folder tree, as paths relative to root.
std::vector<std::string> TreeOf(const fs::path& root)
{
    // Sorted, so the list compares equal whatever order the directory walk yields.
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        found.push_back(fs::relative(entry.path(), root).string());
    std::sort(found.begin(), found.end());
    return found;
}

TEST(ProjectArchive, WritesOneDeflatedEntryThatReadsBack)
{
    QTemporaryDir dir;
    // About 100 KB of one repeated letter, so deflate shrinks it well below the 2000-byte bound
    // checked below.
    const std::string xml = "<Movie>" + std::string(100000, 'x') + "</Movie>";
    const ZipMemoryEntry entry{"data.xml", xml, QDateTime::currentDateTime()};
    const QString archive = dir.filePath(QStringLiteral("p.qorv"));
    ASSERT_TRUE(WriteZipEntries(archive, std::span<const ZipMemoryEntry>(&entry, 1)));
    const std::string bytes = qorvtest::ReadAll(archive);
    // A zip local header has 30 fixed bytes before the entry name, so the archive must be longer
    // than that.
    ASSERT_GT(bytes.size(), 30u);
    EXPECT_LT(bytes.size(), 2000u); // deflated
    // Offset 8 of the local header holds the compression method; 8 is deflate, where 0 would be
    // stored.
    EXPECT_EQ(bytes[8], 8);          // method deflate in the local header
    EXPECT_EQ(bytes.substr(30, 8), "data.xml");

    const fs::path out = fs::path(dir.path().toStdString()) / "out";
    fs::create_directory(out);
    std::vector<std::string> names;
    QString error;
    // The error text is printed only when extraction fails, to show why the archive was refused.
    ASSERT_TRUE(ExtractZipArchive(out.string(), names, archive.toStdString(), &error)) << error.toStdString();
    EXPECT_EQ(names, std::vector<std::string>{"data.xml"});
    EXPECT_EQ(qorvtest::ReadAll(QString::fromStdString((out / "data.xml").string())), xml);
}

TEST(ProjectArchive, WriterTakesFilesByNameAndRefusesAnEmptyList)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("data.xml"));
    qorvtest::WriteAll(file, "<Movie/>");
    const std::string archive = dir.filePath(QStringLiteral("a.qorv")).toStdString();
    // Neither an empty list nor a path that does not exist may leave a partial archive behind.
    EXPECT_FALSE(WriteZipArchive({}, archive));
    EXPECT_FALSE(fs::exists(archive));
    EXPECT_FALSE(WriteZipArchive({dir.filePath(QStringLiteral("missing")).toStdString()}, archive));
    EXPECT_FALSE(fs::exists(archive));
    ASSERT_TRUE(WriteZipArchive({file.toStdString()}, archive));
    const fs::path out = fs::path(dir.path().toStdString()) / "out";
    fs::create_directory(out);
    std::vector<std::string> names;
    ASSERT_TRUE(ExtractZipArchive(out.string(), names, archive));
    // The entry is named after the file's own name, not its full path.
    EXPECT_EQ(names, std::vector<std::string>{"data.xml"});
}

TEST(ProjectArchive, HostileArchivesAreRefusedWithNothingWrittenOutside)
{
    const std::string good = "<Movie SwfVersion=\"10\"/>";
    // The process id makes the name unique, so the check that it was never created is not confused
    // by another run.
    const std::string absolute = "/qorv-hostile-archive-test-" + std::to_string(::getpid());
    // Inflates far past the 1 KB it declares; its CRC is that of the first 1 KB, so only the
    // length gives it away.
    const std::string bomb(20 << 20, '\0');
    // CRC of the first 10 bytes of good, for the entries that declare a length of 10: the CRC then
    // matches what was declared, and only the length check can catch the extra bytes.
    const int64_t cutCrc = qorvtest::Crc32Of(good, 10);
    // Each case pairs a hand-built archive with one defect, as its name says, and a word that the
    // refusal must contain.
    struct Case {
        const char* what;
        std::string archive;
        const char* reason; // a word the error must hold
        bool firstEntryReads = false; // into memory; only the file it would make is refused
    } cases[] = {
        {"parent", BuildZip({{"../x", good}}), "outside"},
        {"parent inside", BuildZip({{"a/../../x", good}}), "outside"},
        {"parent with backslash", BuildZip({{"..\\x", good}}), "outside"},
        {"absolute", BuildZip({{absolute, good}}), "outside"},
        {"drive letter", BuildZip({{"C:x", good}}), "outside"},
        {"folder part", BuildZip({{"dir/data.xml", good}}), "plain file name", true},
        {"first entry a folder", BuildZip({{"docs/", ""}, {"data.xml", good}}), "folder"},
        {"declared size of 4 GiB", BuildZip({{"data.xml", good, int64_t(0xFFFFFFF0)}}), "more than"},
        {"bad CRC", BuildZip({{"data.xml", good, -1, 0x12345678}}), "CRC"},
        {"second entry unsafe", BuildZip({{"data.xml", good}, {"../y", good}}), "outside"},
        {"unsafe name after a folder entry", BuildZip({{"data.xml", good}, {"docs/", ""}, {"docs/../../y", good}}),
         "outside"},
        {"encrypted", BuildZip({{"data.xml", good, -1, -1, 1}}), "encrypted"},
        {"stored, shorter than declared", BuildZip({{"data.xml", good, int64_t(good.size() + 10)}}), "shorter"},
        {"deflated, shorter than declared", BuildZip({{"data.xml", good, int64_t(good.size() + 10), -1, 0, true}}),
         "shorter"},
        {"stored, longer than declared", BuildZip({{"data.xml", good, 10, cutCrc}}), "damaged"},
        {"deflated, longer than declared", BuildZip({{"data.xml", good, 10, cutCrc, 0, true}}), "damaged"},
        {"bomb declaring 1 KB", BuildZip({{"data.xml", bomb, 1024, qorvtest::Crc32Of(bomb, 1024), 0, true}}),
         "damaged"},
        {"deflate stream cut short",
         BuildZip({{"data.xml", good, -1, -1, 0, true, qorvtest::RawDeflate(good).substr(0, 8)}}), "damaged"},
        {"deflate data that is not deflate", BuildZip({{"data.xml", good, -1, -1, 0, true, "\xFF\xFF\xFF\xFF"}}),
         "damaged"},
        {"no entry", BuildZip({}), "zip"},
        {"truncated", BuildZip({{"data.xml", good}}).substr(0, 40), "zip"},
        {"not a zip", "<Movie/>", "zip"},
        {"empty file", "", "zip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const fs::path root = dir.path().toStdString();
        // Two folders between root and the target, so a name that climbs one or two levels still
        // lands under root, where TreeOf would find it.
        const fs::path folder = root / "a" / "b" / "unpack";
        fs::create_directories(folder);
        const QString archive = QString::fromStdString((root / "in.qorv").string());
        qorvtest::WriteAll(archive, c.archive);
        std::vector<std::string> names;
        QString error;
        // An archive is refused as a whole: even where the first entry is fine, as with an unsafe
        // second entry, names stays empty and no file is written.
        EXPECT_FALSE(ExtractZipArchive(folder.string(), names, archive.toStdString(), &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
        EXPECT_TRUE(names.empty());
        // Only the archive and the folders made above are there.
        EXPECT_EQ(TreeOf(root), (std::vector<std::string>{"a", "a/b", "a/b/unpack", "in.qorv"}));
        EXPECT_FALSE(fs::exists(absolute));
        EXPECT_FALSE(fs::exists(fs::path(root) / "x"));

        // Starts non-empty, so the check below shows that a failed read clears the output instead
        // of leaving old contents.
        std::string data = "stale";
        QString readError;
        // A null name pointer is allowed. The first entry reads only in the folder-part case,
        // because reading into memory makes no file under that name.
        EXPECT_EQ(ReadFirstZipEntry(archive, data, nullptr, &readError), c.firstEntryReads);
        if (!c.firstEntryReads) {
            EXPECT_TRUE(data.empty());
            // Both readers report a failure in the same words.
            EXPECT_EQ(readError, error);
        }
    }
}

TEST(ProjectArchive, StorageFollowsTheArchiveNotTheSizesItDeclares)
{
    // A few hundred bytes that declare 1 GiB of data packed into almost 4 GiB: the data runs
    // out at once, and the storage kept for it must not have followed the declared sizes.
    const std::string good = "<Movie SwfVersion=\"10\"/>";
    // Declares 1 GiB of uncompressed data (1 << 30) and nearly 4 GiB compressed, while the archive
    // holds only a few hundred bytes.
    RawEntry entry{"data.xml", good, int64_t(1) << 30, -1, 0, true};
    entry.declaredCompressedSize = int64_t(0xFFFFFFF0);
    QTemporaryDir dir;
    const QString archive = dir.path() + QStringLiteral("/in.qorv");
    qorvtest::WriteAll(archive, BuildZip({entry}));
    std::string data;
    QString error;
    EXPECT_FALSE(ReadFirstZipEntry(archive, data, nullptr, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("cannot be read"))) << error.toStdString();
    EXPECT_TRUE(data.empty());
    // Less than 1 MiB of capacity left shows that the reader grew its storage with the data it
    // got, not with the declared sizes.
    EXPECT_LT(data.capacity(), size_t(1) << 20);
}

TEST(ProjectArchive, OnlyTheFirstEntryIsReadWhateverFollowsIt)
{
    // A zip tool adds folder entries; a user adds a readme. Nothing after the first entry is
    // unpacked, so neither that nor damage after it stops the project from loading.
    const std::string good = "<Movie SwfVersion=\"10\">" + std::string(3000, ' ') + "</Movie>";
    struct Case {
        const char* what;
        std::vector<RawEntry> entries;
    };
    // The later entries carry folders, damage, encryption, a duplicate name or a name that is not
    // UTF-8, but none has a name that leaves the folder, so each one is passed over.
    std::vector<Case> cases = {
        {"a folder entry after it", {{"data.xml", good, -1, -1, 0, true}, {"docs/", ""}}},
        {"a readme in a folder", {{"data.xml", good}, {"docs/", ""}, {"docs/readme.txt", "hello"}}},
        {"a second entry with a bad CRC", {{"data.xml", good, -1, -1, 0, true}, {"notes.txt", "x", -1, 0x1234}}},
        {"a second entry whose data is not deflate", {{"data.xml", good}, {"b.bin", "abc", -1, -1, 0, true, "\xFF\xFE"}}},
        {"a second entry declaring 4 GiB", {{"data.xml", good}, {"big", "x", int64_t(0xFFFFFFF0)}}},
        {"an encrypted second entry", {{"data.xml", good}, {"secret", "x", -1, -1, 1}}},
        {"a second data.xml", {{"data.xml", good}, {"data.xml", "<Movie/>"}}},
        {"a second name that is not UTF-8", {{"data.xml", good}, {"da\xFA" "a", "x"}}},
    };
    // A first entry that inflates to many times the reader's buffers from one buffer of input.
    std::string large;
    // Repeats a short tag with 0 to 96 trailing spaces until the text reaches 3 MiB (3 << 20). It
    // deflates so well that one input buffer expands to many output buffers.
    for (int i = 0; large.size() < (3 << 20); ++i)
        large += "<ShowFrame />" + std::string(size_t(i % 97), ' ');
    cases.push_back({"a large first entry", {{"data.xml", large, -1, -1, 0, true}, {"docs/", ""}}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the first entry's data is expected, whatever follows it.
        const std::string& expected = c.entries.front().data;
        QTemporaryDir dir;
        const fs::path root = dir.path().toStdString();
        const fs::path folder = root / "unpack";
        fs::create_directory(folder);
        const QString archive = QString::fromStdString((root / "in.qorv").string());
        qorvtest::WriteAll(archive, BuildZip(c.entries));

        std::string data, name;
        QString error;
        ASSERT_TRUE(ReadFirstZipEntry(archive, data, &name, &error)) << error.toStdString();
        // EXPECT_TRUE on == reports a mismatch without printing both strings, which here can run
        // to megabytes.
        EXPECT_TRUE(data == expected);
        EXPECT_EQ(name, "data.xml");

        std::vector<std::string> names;
        ASSERT_TRUE(ExtractZipArchive(folder.string(), names, archive.toStdString(), &error)) << error.toStdString();
        EXPECT_EQ(names, std::vector<std::string>{"data.xml"});
        // Nothing but data.xml appears under the target folder: no folders, readmes or later
        // entries are made.
        EXPECT_EQ(TreeOf(root), (std::vector<std::string>{"in.qorv", "unpack", "unpack/data.xml"}));
        EXPECT_TRUE(qorvtest::ReadAll(QString::fromStdString((folder / "data.xml").string())) == expected);
    }
}

TEST(ProjectArchive, AnEntryNeverReplacesAFile)
{
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    qorvtest::WriteAll(QString::fromStdString((root / "data.xml").string()), "mine");
    const QString archive = dir.filePath(QStringLiteral("in.qorv"));
    qorvtest::WriteAll(archive, BuildZip({{"data.xml", "theirs"}}));
    std::vector<std::string> names;
    // Extraction fails rather than overwriting, and the file keeps its own content.
    EXPECT_FALSE(ExtractZipArchive(root.string(), names, archive.toStdString()));
    EXPECT_EQ(qorvtest::ReadAll(QString::fromStdString((root / "data.xml").string())), "mine");
}

TEST(ProjectArchive, EntryNames)
{
    // Dots are refused only as a whole name, so ..x and x.. pass; the last name is valid UTF-8 for
    // two accented letters.
    for (const char* safe : {"data.xml", "movie.XML", "a b", "..x", "x..", "\xC3\xA9t\xC3\xA9.xml"})
        EXPECT_TRUE(IsSafeEntryName(safe)) << safe;
    // Refused: empty or dot-only names, any slash or backslash, and any colon, which covers drive
    // letters and a trailing colon.
    for (const char* unsafe : {"", ".", "..", "../x", "x/..", "a/b", "a\\b", "/x", "\\x", "C:x", "c:\\x", "x:"})
        EXPECT_FALSE(IsSafeEntryName(unsafe)) << unsafe;
    // The length of 13 keeps the zero byte in the view; a name with an embedded zero is refused.
    EXPECT_FALSE(IsSafeEntryName(std::string_view("data.xml\0../x", 13)));
    // A 256-byte name is refused.
    EXPECT_FALSE(IsSafeEntryName(std::string(256, 'a')));
    EXPECT_FALSE(IsSafeEntryName("da\xFA" "a.xml")); // not UTF-8: the file would get another name

    // Names that a later entry may hold (it is never unpacked) and those refused wherever they stand.
    for (const char* inside : {"data.xml", "docs/", "docs/readme.txt", "a\\b", "..x", "x..", "a/..b/c", "ab:c", ""})
        EXPECT_FALSE(EntryNameLeavesFolder(inside)) << inside;
    // A name leaves the folder through a whole .. part split on either slash, a leading slash or
    // backslash, or a colon as its second character. So ab:c, whose colon comes later, stays
    // inside, as does an empty name.
    for (const char* leaving : {"..", "../x", "x/..", "a/../../x", "a\\..\\x", "/x", "\\x", "C:x", "c:\\x", "z:/", "x:y"})
        EXPECT_TRUE(EntryNameLeavesFolder(leaving)) << leaving;
}

} // namespace
