/*
 * Holds the editor's texts in two tables: fixed UTF-16 texts by string id, and web addresses that
 * are settings under the group "Links" with a built-in default. LoadTableText looks an id up in
 * the addresses first and in the texts second, by a linear search of each. LoadStringTexts fills a
 * StringCache once with id 16 and every id of both tables. After that, Get answers from its map
 * alone, and any id that was not loaded falls back to the empty text of id 16.
 */
#include "Strings.h"

#include <QSettings>

#include <algorithm>

namespace qorv {

namespace {

// The editor's texts in its own words. Web addresses are not here: see kWebAddresses.
constexpr StringTableEntry kTexts[] = {
    {kStrInstallPlayer, u"Playing movies needs the movie player, which is not installed. Please install it."},
    {kStrPlayerNotInstalledCaption, u"Movie player not installed"},
    {kStrVisitPageQuestion, u"Do you want to visit the web page now?"},
    {kStrInformationCaption, u"Information"},
    {kStrVisitSiteCaption, u"Visit web site"},
    {kStrXmlCorrectCaption, u"XML is correct"},
    {kStrXmlErrorCaption, u"XML error"},
    {kStrCannotPlay, u"The SWF movie cannot be played."},
    {kStrCannotOpen, u"Cannot open "},
    {kStrXmlCorrect, u"The XML text is well-formed."},
    {kStrSaveChangesQuestion, u"The document has been changed. Do you want to save it before it is closed?"},
    {kStrUnexpectedError, u"An unexpected error occurred."},
    {kStrErrorDescriptionLabel, u"Description: "},
    {kStrLineLabel, u"Line: "},
    {kStrColumnLabel, u"Column: "},
    {kStrXmlDocumentType, u"XML document"},
    {kStrCannotSave, u"The file cannot be saved."},
    {kStrWarningCaption, u"Warning"},
    {kStrInvalidVersion, u"The version is not valid."},
    {kStrInvalidHeight, u"The height is not valid."},
    {kStrInvalidWidth, u"The width is not valid."},
    {kStrBase64Error, u"The base64 data cannot be encoded."},
    {kStrInstallLatestPlayer, u"Please install the latest movie player.\n"},
    {kStrElementTreeTab, u"Elements"},
    {kStrCategoryTreeTab, u"Categories"},
};

// Each entry pairs a string id with its settings key and with the default used when that key is
// absent.
constexpr WebAddressSetting kWebAddresses[] = {
    {kStrPlayerDownloadAddress, "PlayerDownloadPage", "https://ruffle.rs/"},
    {kStrUpdatePageAddress, "UpdatePage", "https://qorv.example.org/update"},
    {kStrHomePageAddress, "HomePage", "https://qorv.example.org/"},
    {kStrAboutAddress, "AboutPage", "https://qorv.example.org/"},
};

} // namespace

std::span<const StringTableEntry> StringTable() { return kTexts; }
std::span<const WebAddressSetting> WebAddressSettings() { return kWebAddresses; }

QString LoadTableText(int id)
{
    for (const WebAddressSetting& address : kWebAddresses) {
        if (address.id == id) {
            // The settings are opened anew on each lookup of an address, so each call reads the
            // value stored at that moment. The defaults are turned from Latin-1 into QString.
            QSettings settings(QStringLiteral("Vantorel Ltd"), QStringLiteral("Qorv"));
            settings.beginGroup(QStringLiteral("Links"));
            return settings.value(QLatin1String(address.key), QString::fromLatin1(address.defaultAddress)).toString();
        }
    }
    // Only reached when the id is not an address. An id in neither table gives an empty string.
    for (const StringTableEntry& entry : kTexts)
        if (entry.id == id)
            return QString::fromUtf16(entry.text);
    return {};
}

QString StringCache::Get(int id) const
{
    auto found = texts_.find(id);
    if (found != texts_.end())
        return found->second;
    // texts_ is ordered by id, so begin() is the smallest id loaded. After LoadStringTexts that is
    // kStrNone with its empty text, so Get(999) gives "". Before anything is loaded the result is
    // empty too.
    return texts_.empty() ? QString() : texts_.begin()->second;
}

void LoadStringText(int id, StringCache& cache)
{
    // The check keeps LoadTableText, and with it a settings read for an address, from running for
    // an id that is already cached.
    if (!cache.Contains(id))
        cache.Insert(id, LoadTableText(id));
}

void LoadStringTexts(StringCache& cache)
{
    // Id 16 goes in as the entry Get falls back to. It is in neither table, so its text is empty.
    LoadStringText(kStrNone, cache);
    for (const StringTableEntry& entry : kTexts)
        LoadStringText(entry.id, cache);
    for (const WebAddressSetting& address : kWebAddresses)
        LoadStringText(address.id, cache);
}

} // namespace qorv
