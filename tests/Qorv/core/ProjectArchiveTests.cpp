// The project archive's zip writer and reader, with hostile archives built byte by byte.

#include <gtest/gtest.h>
#include <zlib.h>

#include <QDir>
#include <QTemporaryDir>

#include <filesystem>

#include "CoreTestSupport.h"
#include "ProjectArchive.h"

namespace {

using namespace qorv;
namespace fs = std::filesystem;

// A zip archive of stored entries, written field by field so that every field can lie.
struct RawEntry {
    std::string name;
    std::string data;
    int64_t declaredSize = -1; // the uncompressed size stated; -1: the data's
    int64_t crc = -1;          // -1: the data's
    uint16_t flags = 0;
};

void Put16(std::string& out, uint32_t v)
{
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

std::string BuildZip(const std::vector<RawEntry>& entries)
{
    std::string out, central;
    for (const RawEntry& e : entries) {
        const uint32_t crc = e.crc >= 0 ? uint32_t(e.crc)
                                        : uint32_t(crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), uInt(e.data.size())));
        const uint32_t size = e.declaredSize >= 0 ? uint32_t(e.declaredSize) : uint32_t(e.data.size());
        const uint32_t offset = uint32_t(out.size());
        auto fields = [&](std::string& s) {
            Put16(s, 20);      // version needed
            Put16(s, e.flags);
            Put16(s, 0);       // stored
            Put16(s, 0);       // time
            Put16(s, 0x21);    // date
            Put32(s, crc);
            Put32(s, uint32_t(e.data.size()));
            Put32(s, size);
            Put16(s, uint32_t(e.name.size()));
            Put16(s, 0); // extra
        };
        Put32(out, 0x04034b50);
        fields(out);
        out += e.name;
        out += e.data;
        Put32(central, 0x02014b50);
        Put16(central, 20); // made by
        fields(central);
        Put16(central, 0); // comment
        Put16(central, 0); // disk
        Put16(central, 0); // internal attributes
        Put32(central, 0); // external attributes
        Put32(central, offset);
        central += e.name;
    }
    const uint32_t centralOffset = uint32_t(out.size());
    out += central;
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, uint32_t(entries.size()));
    Put16(out, uint32_t(entries.size()));
    Put32(out, uint32_t(central.size()));
    Put32(out, centralOffset);
    Put16(out, 0);
    return out;
}

// Every entry of the folder tree, as paths relative to root.
std::vector<std::string> TreeOf(const fs::path& root)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        found.push_back(fs::relative(entry.path(), root).string());
    std::sort(found.begin(), found.end());
    return found;
}

TEST(ProjectArchive, WritesOneDeflatedEntryThatReadsBack)
{
    QTemporaryDir dir;
    const std::string xml = "<Movie>" + std::string(100000, 'x') + "</Movie>";
    const ZipMemoryEntry entry{"data.xml", xml, QDateTime::currentDateTime()};
    const QString archive = dir.filePath(QStringLiteral("p.qorv"));
    ASSERT_TRUE(WriteZipEntries(archive, std::span<const ZipMemoryEntry>(&entry, 1)));
    const std::string bytes = qorvtest::ReadAll(archive);
    ASSERT_GT(bytes.size(), 30u);
    EXPECT_LT(bytes.size(), 2000u); // deflated
    EXPECT_EQ(bytes[8], 8);          // method deflate in the local header
    EXPECT_EQ(bytes.substr(30, 8), "data.xml");

    const fs::path out = fs::path(dir.path().toStdString()) / "out";
    fs::create_directory(out);
    std::vector<std::string> names;
    QString error;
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
    EXPECT_FALSE(WriteZipArchive({}, archive));
    EXPECT_FALSE(fs::exists(archive));
    EXPECT_FALSE(WriteZipArchive({dir.filePath(QStringLiteral("missing")).toStdString()}, archive));
    EXPECT_FALSE(fs::exists(archive));
    ASSERT_TRUE(WriteZipArchive({file.toStdString()}, archive));
    const fs::path out = fs::path(dir.path().toStdString()) / "out";
    fs::create_directory(out);
    std::vector<std::string> names;
    ASSERT_TRUE(ExtractZipArchive(out.string(), names, archive));
    EXPECT_EQ(names, std::vector<std::string>{"data.xml"});
}

TEST(ProjectArchive, HostileArchivesAreRefusedWithNothingWrittenOutside)
{
    const std::string good = "<Movie SwfVersion=\"10\"/>";
    const std::string absolute = "/qorv-hostile-archive-test-" + std::to_string(::getpid());
    struct Case {
        const char* what;
        std::string archive;
    } cases[] = {
        {"parent", BuildZip({{"../x", good}})},
        {"parent inside", BuildZip({{"a/../../x", good}})},
        {"parent with backslash", BuildZip({{"..\\x", good}})},
        {"absolute", BuildZip({{absolute, good}})},
        {"drive letter", BuildZip({{"C:x", good}})},
        {"folder part", BuildZip({{"dir/data.xml", good}})},
        {"declared size of 4 GiB", BuildZip({{"data.xml", good, int64_t(0xFFFFFFF0)}})},
        {"bad CRC", BuildZip({{"data.xml", good, -1, 0x12345678}})},
        {"two entries named data.xml", BuildZip({{"data.xml", good}, {"data.xml", "<Movie/>"}})},
        {"second entry unsafe", BuildZip({{"data.xml", good}, {"../y", good}})},
        {"encrypted", BuildZip({{"data.xml", good, -1, -1, 1}})},
        {"shorter than declared", BuildZip({{"data.xml", good, int64_t(good.size() + 10)}})},
        {"no entry", BuildZip({})},
        {"truncated", BuildZip({{"data.xml", good}}).substr(0, 40)},
        {"not a zip", "<Movie/>"},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const fs::path root = dir.path().toStdString();
        const fs::path folder = root / "a" / "b" / "unpack";
        fs::create_directories(folder);
        const QString archive = QString::fromStdString((root / "in.qorv").string());
        qorvtest::WriteAll(archive, c.archive);
        std::vector<std::string> names;
        QString error;
        EXPECT_FALSE(ExtractZipArchive(folder.string(), names, archive.toStdString(), &error));
        EXPECT_FALSE(error.isEmpty());
        // Only the archive and the folders made above are there.
        std::vector<std::string> tree = TreeOf(root);
        std::vector<std::string> allowed{"a", "a/b", "a/b/unpack", "in.qorv"};
        if (!names.empty())
            allowed.insert(allowed.begin() + 3, "a/b/unpack/data.xml"); // a first entry that was whole
        EXPECT_EQ(tree, allowed);
        EXPECT_FALSE(fs::exists(absolute));
        EXPECT_FALSE(fs::exists(fs::path(root) / "x"));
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
    EXPECT_FALSE(ExtractZipArchive(root.string(), names, archive.toStdString()));
    EXPECT_EQ(qorvtest::ReadAll(QString::fromStdString((root / "data.xml").string())), "mine");
}

TEST(ProjectArchive, EntryNames)
{
    for (const char* safe : {"data.xml", "movie.XML", "a b", "..x", "x..", "\xC3\xA9t\xC3\xA9.xml"})
        EXPECT_TRUE(IsSafeEntryName(safe)) << safe;
    for (const char* unsafe : {"", ".", "..", "../x", "x/..", "a/b", "a\\b", "/x", "\\x", "C:x", "c:\\x", "x:"})
        EXPECT_FALSE(IsSafeEntryName(unsafe)) << unsafe;
    EXPECT_FALSE(IsSafeEntryName(std::string_view("data.xml\0../x", 13)));
    EXPECT_FALSE(IsSafeEntryName(std::string(256, 'a')));
    EXPECT_FALSE(IsSafeEntryName("da\xFA" "a.xml")); // not UTF-8: the file would get another name
}

} // namespace
