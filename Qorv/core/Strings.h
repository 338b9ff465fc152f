#pragma once
// The editor's message texts, keyed by their string ids, and the cache the catalogue keeps of
// them. Every text the editor shows comes from the one table in Strings.cpp; the web
// addresses among them are settings with defaults.

#include <QString>

#include <map>
#include <span>

namespace qorv {

// String ids.
enum StringId : int {
    kStrNone = 16, // has no text: the smallest id, so that unknown ids look up as empty
    kStrInstallPlayer = 160,
    kStrPlayerNotInstalledCaption = 161,
    kStrPlayerDownloadAddress = 162,
    kStrVisitPageQuestion = 163,
    kStrInformationCaption = 164,
    kStrVisitSiteCaption = 165,
    kStrXmlCorrectCaption = 166,
    kStrXmlErrorCaption = 167,
    kStrCannotPlay = 168,
    kStrCannotOpen = 169,
    kStrXmlCorrect = 170,
    kStrSaveChangesQuestion = 171,
    kStrUnexpectedError = 172,
    kStrErrorDescriptionLabel = 173,
    kStrLineLabel = 174,
    kStrColumnLabel = 175,
    kStrXmlDocumentType = 176,
    kStrCannotSave = 177,
    kStrWarningCaption = 178,
    kStrInvalidVersion = 179,
    kStrInvalidHeight = 180,
    kStrInvalidWidth = 181,
    kStrBase64Error = 182,
    kStrInstallLatestPlayer = 183,
    kStrElementTreeTab = 184,
    kStrCategoryTreeTab = 185,
    kStrUpdatePageAddress = 32996,
    kStrHomePageAddress = 32997,
    kStrAboutAddress = 32998,
};

struct StringTableEntry {
    int id;
    const char16_t* text;
};

// The table of texts (sorted by id). The app adds the texts of its menus and prompts here,
// under their command ids.
std::span<const StringTableEntry> StringTable();

// A web address kept as a setting: the key under the group "Links" of the editor's settings
// and the value used when the setting is absent.
struct WebAddressSetting {
    int id;
    const char* key;
    const char* defaultAddress;
};
std::span<const WebAddressSetting> WebAddressSettings();

// The text of an id in the table (for a web address, the setting or its default); empty when
// the table has none.
QString LoadTableText(int id);

// Id -> text, filled once when the catalogue is built and only read afterwards.
class StringCache {
public:
    // The text of the id; for an id never loaded, the text of the smallest id loaded (id 16,
    // which has none: an empty text).
    QString Get(int id) const;
    // Inserts the id's text; an id already present keeps its text.
    void Insert(int id, QString text) { texts_.emplace(id, std::move(text)); }
    bool Contains(int id) const { return texts_.count(id) != 0; }

private:
    std::map<int, QString> texts_;
};

// Loads the text of the id into the cache (an empty text when the table has none).
void LoadStringText(int id, StringCache& cache);
// Loads id 16 and every id of the table.
void LoadStringTexts(StringCache& cache);

} // namespace qorv
