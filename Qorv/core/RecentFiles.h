#pragma once
// The files opened or saved last, shown as numbered items of the File menu, and the folder of
// the last file opened or saved. Both are kept in the editor's settings under the group
// "RecentList": "LastUsedFolder", and the subgroup "Recent Document List" with "DocumentCount"
// (the list's size) and "Document1" (the newest) .. "DocumentN".

#include <QString>

#include <vector>

class QSettings;

namespace qorv {

// The menu ids of the entries: the newest is kFirstRecentId.
constexpr int kFirstRecentId = 57616;
constexpr int kLastRecentId = 57631;

class IFileHistory {
public:
    virtual ~IFileHistory() = default;
    virtual void Add(const QString& path) = 0;
    // The path of the menu id; empty when the id has no entry.
    virtual QString GetPath(int id) const = 0;
    virtual int GetMaxEntries() const = 0;
    // The entry of the id becomes the newest; false when the id has no entry.
    virtual bool MoveToTop(int id) = 0;
    virtual bool Remove(int id) = 0;
};

struct RecentMenuItem {
    int id;
    QString text;
    bool enabled;
};

class FilesRecentList : public IFileHistory {
public:
    static constexpr int kDefaultMaxEntries = 4;
    static constexpr int kMinEntries = 2;
    static constexpr int kMaxEntries = 16;

    // An entry equal to the path is removed first; a full list drops its oldest entry.
    void Add(const QString& path) override;
    QString GetPath(int id) const override;
    int GetMaxEntries() const override { return maxEntries_; }
    bool MoveToTop(int id) override;
    bool Remove(int id) override;

    // The entries, newest first.
    std::vector<QString> Entries() const;
    // The menu: "&1 path" (id 57616), "&2 path", ..., an '&' of a path doubled so that the menu
    // shows it; without entries the greyed placeholder.
    std::vector<RecentMenuItem> MenuItems(const QString& placeholder) const;

    // Reads the list; a missing group or a count that is not a number leaves it as it is. The
    // count is clamped to 2..16; missing or empty entries are skipped.
    void Read(QSettings& settings);
    // Writes the count, the entries and removes the entries past them up to 16.
    void Write(QSettings& settings) const;

private:
    // Index into entries_ (oldest first) of a menu id; -1 for none.
    int IndexOf(int id) const;

    std::vector<QString> entries_;
    int maxEntries_ = kDefaultMaxEntries;
};

// The folder of the last file opened or saved; false when there is none.
bool ReadLastUsedFolder(QSettings& settings, QString& folder);
// Stores the folder; only once the group exists (it is made by writing the recent list).
void WriteLastUsedFolder(QSettings& settings, const QString& folder);

} // namespace qorv
