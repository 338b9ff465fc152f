// The catalogue and what it holds: message texts and their lookup, numbered messages, the
// exceptions, the factories and the record templates; single tags and actions as XML; the
// small helpers of the windows.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <set>
#include <thread>

#include "Catalogue.h"
#include "CoreTestSupport.h"
#include "Document.h"
#include "EditorUtils.h"
#include "FileUtils.h"
#include "Prompts.h"
#include "SwfActions.h"
#include "SwfFormatFactory.h"
#include "SwfTags.h"
#include "Xml2Swf.h"

namespace {

using namespace qorv;
using libswf::SwfTag;

// The catalogue gives an empty text for an id it has no text for, such as 16. The standalone
// StringCache below instead answers a miss with the text of its smallest id.
TEST(Strings, LookupOfUnknownIdsIsEmptyAndLoadedIdsKeepTheirText)
{
    const UiResources& r = *UiResources::Instance();
    EXPECT_EQ(r.GetString(999), QString());
    EXPECT_EQ(r.GetString(16), QString());
    EXPECT_FALSE(r.GetString(kStrPlayerNotInstalledCaption).isEmpty());
    EXPECT_TRUE(r.GetString(kStrInstallLatestPlayer).endsWith(u'\n'));
    // Every id the editor uses has a text, the web addresses included.
    for (int id = 160; id <= 185; ++id)
        EXPECT_FALSE(r.GetString(id).isEmpty()) << id;
    for (int id : {32996, 32997, 32998})
        EXPECT_TRUE(r.GetString(id).startsWith(u"https://")) << id;

    StringCache cache;
    cache.Insert(20, QStringLiteral("first"));
    cache.Insert(20, QStringLiteral("second")); // an id already present keeps its text
    cache.Insert(30, QStringLiteral("thirty"));
    EXPECT_EQ(cache.Get(20), u"first");
    EXPECT_EQ(cache.Get(25), u"first"); // an id never loaded: the smallest id's text
    // An empty cache has no smallest id to fall back on, so any lookup yields an empty string.
    EXPECT_EQ(StringCache().Get(1), QString());
}

// ShowMessage turns a kind number into a text and caption and raises it as a Warning. The expected
// pairs are built from the same catalogue texts, so the test follows the texts rather than fixing
// their wording.
TEST(Messages, KindsPickTextAndCaption)
{
    qorvtest::RecordingPrompts prompts;
    const UiResources& r = *UiResources::Instance();
    // Kind 8 appends the path and a full stop to its text, and kind 9 shows the bare path. Kinds 0
    // and 10 get the same text and caption as each other.
    struct Case {
        unsigned kind;
        QString text, caption;
    } cases[] = {
        {1, r.GetString(168), r.GetString(164)},
        {2, r.GetString(160), r.GetString(161)},
        {3, r.GetString(177), r.GetString(164)},
        {4, r.GetString(179), r.GetString(178)},
        {5, r.GetString(181), r.GetString(178)},
        {6, r.GetString(180), r.GetString(178)},
        {7, r.GetString(182), r.GetString(178)},
        {8, r.GetString(169) + "/home/a.swf.", r.GetString(164)},
        {9, QStringLiteral("/home/a.swf"), r.GetString(167)},
        {0, r.GetString(172), r.GetString(164)},
        {10, r.GetString(172), r.GetString(164)},
    };
    for (const Case& c : cases) {
        // Cleared for each case so that exactly one prompt is counted per call.
        prompts.shown.clear();
        ShowMessage(QStringLiteral("/home/a.swf"), c.kind);
        ASSERT_EQ(prompts.shown.size(), 1u) << c.kind;
        EXPECT_EQ(prompts.shown[0].kind, PromptKind::Warning);
        EXPECT_EQ(prompts.shown[0].text, c.text) << c.kind;
        EXPECT_EQ(prompts.shown[0].caption, c.caption) << c.kind;
    }
}

TEST(Exceptions, FileXmlExceptionIsCaughtThroughEitherBase)
{
    // The path belongs to the FileException side and the line and description to the XmlException
    // side, so each catch checks the fields its own base exposes.
    auto thrower = [] { throw FileXmlException(QStringLiteral("/a.xml"), 7, QStringLiteral("expected >")); };
    try {
        thrower();
    } catch (const FileException& e) {
        EXPECT_EQ(e.GetPath(), u"/a.xml");
    }
    try {
        thrower();
    } catch (const XmlException& e) {
        EXPECT_EQ(e.GetLine(), 7);
        EXPECT_EQ(e.GetDescription(), u"expected >");
    }
    EXPECT_THROW(thrower(), QorvException); // one base, reached through both
    // The extra parentheses keep the comma of the template arguments out of the macro's argument
    // list.
    EXPECT_STREQ((DefaultFactoryError<int, int>::Exception(3).what()), "Trying to get unknown type from factory");
}

TEST(Catalogue, IsBuiltOnceForAllThreads)
{
    // Eight threads ask for the instance at once. Each must get the same pointer as a later call
    // on the main thread, so concurrent first calls still build a single catalogue.
    std::vector<UiResources*> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = UiResources::Instance(); });
    for (std::thread& t : threads)
        t.join();
    for (UiResources* r : seen)
        EXPECT_EQ(r, UiResources::Instance());
}

TEST(ObjectFactory, TagsActionsAndWrappersByCode)
{
    const SwfObjectFactory& f = UiResources::Instance()->Objects();
    // Unknown codes, a negative one included, give null instead of throwing.
    EXPECT_EQ(f.CreateTag(3), nullptr);
    EXPECT_EQ(f.CreateTag(1024), nullptr);
    EXPECT_EQ(f.CreateTag(-1), nullptr);
    auto import = f.CreateTag(57);
    ASSERT_TRUE(import);
    EXPECT_TRUE(dynamic_cast<libswf::SwfImportAssets*>(import.get()));
    // Every name the registry offers makes a tag of its code.
    for (const QString& name : UiResources::Instance()->Names().TagNames()) {
        // The name registry and the factory must agree: a listed name whose code builds nothing,
        // or builds a tag reporting another code, fails here.
        const int code = UiResources::Instance()->Names().GetTagCode(name);
        auto tag = f.CreateTag(code);
        ASSERT_TRUE(tag) << name.toStdString();
        EXPECT_EQ(tag->GetCode(), code);
    }

    auto play = f.CreateAction(0x06);
    ASSERT_TRUE(play);
    EXPECT_EQ(play->GetCode(), 0x06);
    auto push = f.CreateAction(0x96);
    ASSERT_TRUE(dynamic_cast<libswf::SwfActionPush*>(push.get()));
    // An action code with no specific class still gives an action that reports that code, unlike
    // tags, where unknown codes give null.
    EXPECT_EQ(f.CreateAction(0x77)->GetCode(), 0x77);

    // A wrapper holds a newly made tag and an element name that starts empty. A code with no tag
    // gives no wrapper.
    auto wrapper = f.CreateTagWrapper(2);
    ASSERT_TRUE(wrapper);
    EXPECT_TRUE(dynamic_cast<libswf::SwfDefineShape*>(wrapper->GetTag().get()));
    EXPECT_TRUE(wrapper->GetElementName().isEmpty());
    EXPECT_EQ(f.CreateTagWrapper(3), nullptr);
}

TEST(StructTemplates, EveryKindHasOneElementWithoutLeadingBreak)
{
    const UiResources& r = *UiResources::Instance();
    const QStringList& names = r.Names().StructNames();
    // One name per struct kind, so ids 0 through kStructCount-1 cover every template.
    ASSERT_EQ(names.size(), SwfFormatFactory::kStructCount);
    for (int id = 0; id < SwfFormatFactory::kStructCount; ++id) {
        QString text;
        ASSERT_TRUE(GetStructTemplate(text, r.StructTemplates(), id)) << id;
        EXPECT_TRUE(text.startsWith(u'<')) << id;
        EXPECT_TRUE(r.Objects().CreateStruct(id)) << id;
    }
    // A failed lookup also clears the output, so the stale "old" does not survive. Ids outside the
    // templates are refused, and the factory builds nothing for them.
    QString text = QStringLiteral("old");
    EXPECT_FALSE(GetStructTemplate(text, r.StructTemplates(), 36));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(GetStructTemplate(text, r.StructTemplates(), -1));
    EXPECT_EQ(r.Objects().CreateStruct(36), nullptr);

    // The glyph entry template fits on one line, and the filter list template holds no filter
    // element of its own.
    ASSERT_TRUE(GetStructTemplate(text, r.StructTemplates(), SwfFormatFactory::GlyphEntry));
    EXPECT_TRUE(text.startsWith(u"<GlyphEntry "));
    EXPECT_FALSE(text.contains(u'\n'));
    ASSERT_TRUE(GetStructTemplate(text, r.StructTemplates(), SwfFormatFactory::FilterList));
    EXPECT_TRUE(text.startsWith(u"<FilterList"));
    EXPECT_FALSE(text.contains(u"Filter "));
    // Gradient bevel and gradient glow share a class but not an element.
    QString bevel, glow;
    GetStructTemplate(bevel, r.StructTemplates(), SwfFormatFactory::GradientBevelFilter);
    GetStructTemplate(glow, r.StructTemplates(), SwfFormatFactory::GradientGlowFilter);
    EXPECT_NE(bevel, glow);
}

TEST(SingleObjectXml, TagsAndActionsAsTextAndBack)
{
    QString text;
    libswf::SwfShowFrame showFrame;
    // A tag with no fields becomes a self-closing element with a space before the slash.
    TagToXmlText(showFrame, text);
    EXPECT_EQ(text, u"<ShowFrame />");

    libswf::SwfSetBackgroundColor background;
    // After the colour is set from 0x010203ff and round-tripped through XML, red reads back as 1,
    // so the component order survives text and parsing.
    background.Color.SetRgba(0x010203ff);
    TagToXmlText(background, text);
    auto back = XmlTextToTag(text);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->GetCode(), SwfTag::SetBackgroundColor);
    EXPECT_EQ(static_cast<libswf::SwfSetBackgroundColor&>(*back).Color.red, 1);

    // An action from the factory, written on its own, starts with its element name.
    ActionToXmlText(*UiResources::Instance()->Objects().CreateAction(0x07), text);
    EXPECT_TRUE(text.startsWith(u"<Stop")) << text.toStdString();

    // Not a tag element, not XML: no tag.
    for (const char16_t* bad : {u"<Movie/>", u"<ShowFrame", u"", u"text"})
        EXPECT_FALSE(XmlTextToTag(QString::fromUtf16(bad))) << QString::fromUtf16(bad).toStdString();
}

TEST(SingleObjectXml, ATagWithoutXmlIsReportedNotEmpty)
{
    libswf::SwfDefineSound sound;
    sound.Format.size = 7; // no word of the dialect for it
    QString text = QStringLiteral("old"), error;
    // The non-throwing form reports failure by returning false, emptying the output and filling
    // the error, while TagToXmlText throws for the same tag.
    EXPECT_FALSE(TryTagToXmlText(sound, text, &error));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_ANY_THROW(TagToXmlText(sound, text));
}

TEST(ColorPreview, WritesAMovieOrNothing)
{
    // The preview is written to the temporary folder. The private folder lets the test see that
    // exactly one file is left after success and none after failure.
    qorvtest::PrivateTempFolder temp;
    QString path;
    ASSERT_TRUE(BuildColorPreviewSwf(
        u"<Movie SwfVersion=\"10\" Width=\"100\" Height=\"100\" FrameRate=\"12\" IsCompressed=\"true\">"
        u"<SetBackgroundColor Color=\"ff000000\"/></Movie>",
        path));
    EXPECT_EQ(GetFileName(path).left(2), u"~!");
    EXPECT_EQ(temp.Entries(), QStringList{GetFileName(path)});
    EXPECT_TRUE(path.endsWith(u".swf"));
    const std::string bytes = qorvtest::ReadAll(path);
    ASSERT_GE(bytes.size(), 8u);
    // IsCompressed="true" makes the written movie start with the compressed signature CWS.
    EXPECT_EQ(bytes.substr(0, 3), "CWS");
    QFile::remove(path);

    // Text without a Movie root is refused: the path comes back empty and no file remains.
    EXPECT_FALSE(BuildColorPreviewSwf(u"<SetBackgroundColor Color=\"ff000000\"/>", path));
    EXPECT_TRUE(path.isEmpty());
    EXPECT_EQ(temp.Entries(), QStringList());
}

TEST(EditorUtils, ColourTextIsTheDialectsColour)
{
    // The low byte of colorRef moves to the top byte and the top byte to the second lowest, so
    // 0x0000FF gives ff000000 and 0x010000 gives 100. The hex is lowercase with leading zeros
    // dropped, so 0 prints as 0.
    struct Case {
        uint32_t colorRef;
        const char16_t* text;
    } cases[] = {
        {0x0000FF, u"ff000000"}, {0xFF0000, u"ff00"}, {0, u"0"}, {0x010000, u"100"}, {0xFFFFFF, u"ffffff00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorToHexString(c.colorRef), QString::fromUtf16(c.text)) << c.colorRef;
}

TEST(EditorUtils, ClipboardKeepsTextAndIgnoresEmptyText)
{
    QString text;
    ASSERT_TRUE(SetClipboardText(QStringLiteral("<ShowFrame/>")));
    // Setting empty text still reports success but leaves the earlier text in place, as the read
    // below shows.
    EXPECT_TRUE(SetClipboardText(QString()));
    ASSERT_TRUE(GetClipboardText(text));
    EXPECT_EQ(text, u"<ShowFrame/>");

    // A stub that fills its out-string yet returns false. GetClipboardText must leave the text
    // empty on failure rather than pass the junk through.
    struct NoText : IClipboard {
        void SetText(const QString&) override {}
        bool GetText(QString& t) override
        {
            t = QStringLiteral("junk");
            return false;
        }
    } bitmapOnly;
    SetClipboard(&bitmapOnly);
    EXPECT_FALSE(GetClipboardText(text));
    EXPECT_TRUE(text.isEmpty());
    // The stub is unset before it goes out of scope, so nothing keeps pointing at it.
    SetClipboard(nullptr);
}

} // namespace
