/*
 * Keeps the recent-files list as a vector with the oldest entry first and the newest last, and
 * maps menu ids onto it so that kFirstRecentId is the newest entry and each following id is one
 * entry older. Add, MoveToTop and Remove edit the vector, while Entries and MenuItems turn it
 * around to newest first. Read and Write carry the list to and from QSettings, where Document1 is
 * the newest entry. The last used folder is one more key of the same group.
 */
#include "RecentFiles.h"

#include <QSettings>

#include <algorithm>

namespace qorv {

namespace {

const QString kGroup = QStringLiteral("RecentList");
const QString kListGroup = QStringLiteral("Recent Document List");
const QString kFolderKey = QStringLiteral("LastUsedFolder");
const QString kCountKey = QStringLiteral("DocumentCount");

QString EntryKey(int n) { return QStringLiteral("Document%1").arg(n); }

bool GroupExists(QSettings& settings, const QString& group)
{
    // A name counts as present whether it is a subgroup or a plain key of the current group.
    return settings.childGroups().contains(group) || settings.childKeys().contains(group);
}

} // namespace

int FilesRecentList::IndexOf(int id) const
{
    // Ids count back from the newest entry, which sits at the end of entries_. With three entries,
    // kFirstRecentId gives index 2 and kFirstRecentId + 2 gives index 0; ids below the first or
    // past the last entry give -1.
    const int fromNewest = id - kFirstRecentId;
    if (fromNewest < 0 || fromNewest >= static_cast<int>(entries_.size()))
        return -1;
    return static_cast<int>(entries_.size()) - 1 - fromNewest;
}

void FilesRecentList::Add(const QString& path)
{
    // Paths on this system tell case apart: two names that differ in case are two files.
    entries_.erase(std::remove(entries_.begin(), entries_.end(), path), entries_.end());
    // A loop rather than one erase, so a list longer than maxEntries_ is cut down as well. With
    // the limit 4 and four entries, the oldest one goes and the new path makes four again.
    while (static_cast<int>(entries_.size()) >= maxEntries_)
        entries_.erase(entries_.begin());
    entries_.push_back(path);
}

QString FilesRecentList::GetPath(int id) const
{
    const int index = IndexOf(id);
    return index < 0 ? QString() : entries_[static_cast<size_t>(index)];
}

bool FilesRecentList::MoveToTop(int id)
{
    const int index = IndexOf(id);
    if (index < 0)
        return false;
    // The path is copied out before erase shifts the elements behind it.
    QString path = entries_[static_cast<size_t>(index)];
    entries_.erase(entries_.begin() + index);
    entries_.push_back(std::move(path));
    return true;
}

bool FilesRecentList::Remove(int id)
{
    const int index = IndexOf(id);
    if (index < 0)
        return false;
    entries_.erase(entries_.begin() + index);
    return true;
}

std::vector<QString> FilesRecentList::Entries() const { return {entries_.rbegin(), entries_.rend()}; }

std::vector<RecentMenuItem> FilesRecentList::MenuItems(const QString& placeholder) const
{
    std::vector<RecentMenuItem> items;
    // An empty list still yields one disabled item, so the menu keeps a place for the recent
    // files.
    if (entries_.empty()) {
        items.push_back({kFirstRecentId, placeholder, false});
        return items;
    }
    int k = 1;
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it, ++k) {
        // An '&' of the path is shown as itself, not taken as a shortcut letter.
        QString path = *it;
        path.replace(u'&', QStringLiteral("&&"));
        // For example, the newest path "a&b" becomes "&1 a&&b" with id kFirstRecentId. Add and
        // Read keep at most maxEntries_ entries, and that is at most 16, so the ids end at
        // kLastRecentId.
        items.push_back({kFirstRecentId + k - 1, QStringLiteral("&%1 %2").arg(QString::number(k), path), true});
    }
    return items;
}

void FilesRecentList::Read(QSettings& settings)
{
    if (!GroupExists(settings, kGroup))
        return;
    settings.beginGroup(kGroup);
    if (!GroupExists(settings, kListGroup)) {
        settings.endGroup();
        return;
    }
    settings.beginGroup(kListGroup);
    bool isNumber = false;
    const int count = settings.value(kCountKey).toInt(&isNumber);
    if (isNumber) {
        // A count of 40 becomes 16 and a count of 0 becomes 2. The list is replaced only here,
        // after the count has proved to be a number.
        maxEntries_ = std::clamp(count, kMinEntries, kMaxEntries);
        entries_.clear();
        // Reading from the highest number down puts the oldest entry first, the order entries_
        // keeps.
        for (int n = maxEntries_; n >= 1; --n) {
            const QVariant value = settings.value(EntryKey(n));
            if (value.typeId() != QMetaType::QString && !value.canConvert<QString>())
                continue;
            const QString path = value.toString();
            if (!path.isEmpty())
                entries_.push_back(path);
        }
    }
    settings.endGroup();
    settings.endGroup();
}

void FilesRecentList::Write(QSettings& settings) const
{
    settings.beginGroup(kGroup);
    settings.beginGroup(kListGroup);
    settings.setValue(kCountKey, maxEntries_);
    const int count = static_cast<int>(entries_.size());
    // Document1 takes the newest entry, entries_[count - 1], and the highest-numbered key takes
    // the oldest, entries_[0].
    for (int n = count; n >= 1; --n)
        settings.setValue(EntryKey(n), entries_[static_cast<size_t>(count - n)]);
    // Keys left by an earlier, longer list are removed so that a later Read does not pick them up.
    for (int n = count + 1; n <= kMaxEntries; ++n)
        settings.remove(EntryKey(n));
    settings.endGroup();
    settings.endGroup();
    settings.sync();
}

bool ReadLastUsedFolder(QSettings& settings, QString& folder)
{
    if (!GroupExists(settings, kGroup))
        return false;
    // Read through the path "RecentList/LastUsedFolder" without opening the group. An empty value
    // leaves folder untouched.
    const QString value = settings.value(kGroup + u'/' + kFolderKey).toString();
    if (value.isEmpty())
        return false;
    folder = value;
    return true;
}

void WriteLastUsedFolder(QSettings& settings, const QString& folder)
{
    if (!GroupExists(settings, kGroup))
        return;
    settings.setValue(kGroup + u'/' + kFolderKey, folder);
    settings.sync();
}

} // namespace qorv
