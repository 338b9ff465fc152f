/*
 * Points the process's temporary folder at a private QTemporaryDir and reads or writes whole files
 * for the core tests. PrivateTempFolder sets TMPDIR when built and restores or removes it when
 * destroyed, so its lifetime bounds the redirection. Work that asks QDir for the temporary path
 * while it lives lands in its folder.
 */
#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdlib>

namespace qorvtest {

PrivateTempFolder::PrivateTempFolder() : old_(qgetenv("TMPDIR")), hadOld_(qEnvironmentVariableIsSet("TMPDIR"))
{
    EXPECT_TRUE(dir_.isValid());
    qputenv("TMPDIR", dir_.path().toUtf8());
    // The comparison uses the canonical path, so a temporary folder reached through a symbolic
    // link still matches what QDir::tempPath reports.
    EXPECT_EQ(QDir::tempPath(), QDir(dir_.path()).canonicalPath());
}

PrivateTempFolder::~PrivateTempFolder()
{
    // hadOld_ tells an unset variable apart from one set to an empty value, so only a variable
    // that existed is put back.
    if (hadOld_)
        qputenv("TMPDIR", old_);
    else
        qunsetenv("TMPDIR");
}

QStringList PrivateTempFolder::Entries() const
{
    return QDir(dir_.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System);
}

std::string ReadAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

void WriteAll(const QString& path, const std::string& bytes)
{
    QFile file(path);
    // ASSERT in a void helper only ends this function, so the calling test keeps running after a
    // failed open or short write.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

} // namespace qorvtest
