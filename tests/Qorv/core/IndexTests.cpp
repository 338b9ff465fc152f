/*
 * Tests how index trees are built from movie XML and shown. IndexesXmlContext records line breaks
 * and elements, FillFromXml and BuildIndexes turn a parse into an element tree and a resource
 * tree, and IndexTreeModel presents them. The Flatten helpers turn a model into "depth name line"
 * strings so that whole trees compare in one assertion. Divided, multi-threaded parsing must agree
 * with a single parse on good, malformed and randomly damaged texts. Building also runs through
 * IndexBuildTask on a worker thread, and IndexPane keeps one tree pair per view and applies build
 * outcomes to it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "IndexBuildTask.h"
#include "Workers.h"
#include "IndexPane.h"
#include "IndexTree.h"
#include "IndexTreeModel.h"
#include "IndexesXmlContext.h"
#include "MovieXml.h"
#include "TestSupport.h"
#include "Xml2Swf.h"

namespace {

using qorv::IndexesXmlContext;
using qorv::IndexTreeModel;

// A model flattened in pre-order as "depth name line" lines; also checks that every index's
// parent leads back to where it came from.
void Flatten(const IndexTreeModel& model, const QModelIndex& parent, int depth, std::vector<std::string>& out)
{
    // Besides collecting rows, checks that the model is self-consistent: hasChildren agrees with
    // rowCount, and every index knows its row and leads back to its parent.
    const int rows = model.rowCount(parent);
    EXPECT_EQ(model.hasChildren(parent), rows > 0);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        ASSERT_TRUE(index.isValid());
        EXPECT_EQ(index.row(), row);
        EXPECT_EQ(model.parent(index), parent);
        out.push_back(std::to_string(depth) + " " + model.data(index).toString().toStdString() + " " +
                      std::to_string(model.data(index, IndexTreeModel::LineRole).toInt()));
        Flatten(model, index, depth + 1, out);
    }
    // A row one past the end and any column other than 0 give invalid indexes, so the model has a
    // single column.
    EXPECT_FALSE(model.index(rows, 0, parent).isValid());
    EXPECT_FALSE(model.index(0, 1, parent).isValid());
}

std::vector<std::string> Flatten(const std::shared_ptr<const qorv::IndexTree>& tree)
{
    // A fresh model per call, so each tree is flattened without any state left by an earlier one.
    IndexTreeModel model;
    model.SetTree(tree);
    std::vector<std::string> out;
    Flatten(model, QModelIndex(), 0, out);
    return out;
}

qorv::IndexBuildOutcome Build(const std::string& text)
{
    return qorv::BuildIndexes(QByteArray::fromStdString(text));
}

TEST(IndexesXmlContext, LinesCountTheBreaksAtOrBeforeAPosition)
{
    std::string text = "a\nb\r\nc\rd"; // breaks: LF at 1, CR LF at 3-4 (counted at 4), CR at 6
    IndexesXmlContext context;
    // Parse refuses a null text and leaves the context empty, so every position maps to -1.
    EXPECT_FALSE(context.Parse(nullptr));
    EXPECT_EQ(context.LineOfPosition(0), -1);
    ASSERT_TRUE(context.Parse(text.data()));
    EXPECT_EQ(context.LineEnds(), (std::vector<uint32_t>{1, 4, 6}));
    const int expected[] = {0, 1, 1, 1, 2, 2, 3, 3, 3}; // positions 0..8 (8: the end)
    for (int p = 0; p <= 8; ++p)
        EXPECT_EQ(context.LineOfPosition(p), expected[p]) << p;
    // One past the end, and any negative position, are outside the text.
    EXPECT_EQ(context.LineOfPosition(9), -1);
    EXPECT_EQ(context.LineOfPosition(-1), -1);
    EXPECT_EQ(context.LineStart(3), 7);

    // Breaks found sixteen bytes at a time agree with a plain walk, a CR LF pair cut anywhere.
    std::string longText;
    // Forty lines of 0 to 6 'x's, ending in CR LF, LF and CR in turn. The plain walk counts a CR
    // only when no LF follows, which matches the context's rule.
    for (int i = 0; i < 40; ++i)
        longText += std::string(size_t(i % 7), 'x') + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
    std::vector<uint32_t> plain;
    for (size_t i = 0; i < longText.size(); ++i)
        if (longText[i] == '\n' || (longText[i] == '\r' && (i + 1 == longText.size() || longText[i + 1] != '\n')))
            plain.push_back(uint32_t(i));
    EXPECT_EQ(qorv::FindLineEnds(longText.data(), longText.size()), plain);
    const std::string longer = qorvtest::Repeat(longText, 2000); // stretches of several threads
    std::vector<uint32_t> repeated;
    // The expected breaks of the repeated text are each copy's breaks shifted by k times the
    // copy's length.
    for (uint32_t k = 0; k < 2000; ++k)
        for (uint32_t end : plain)
            repeated.push_back(k * uint32_t(longText.size()) + end);
    EXPECT_EQ(qorv::FindLineEnds(longer.data(), longer.size(), 4), repeated);
}

TEST(IndexesXmlContext, TagCategoriesIgnoreCase)
{
    struct Case {
        const char* name;
        int category;
    } cases[] = {
        {"DefineShape", 0},      {"DefineShape4", 0},       {"JPEGTables", 1},      {"DefineBitsJPEG4", 1},
        {"DefineMorphShape2", 2}, {"DefineText2", 3},       {"CSMTextSettings", 3}, {"DefineFontAlignZones", 3},
        {"SoundStreamBlock", 4}, {"StartSound2", 4},        {"DefineButtonCxform", 5}, {"definesprite", 6},
        {"VIDEOFRAME", 7},       {"DefineBinaryData", 8},   {"PlaceObject2", 9},    {"DefineShape5", 9},
        {"", 9},                 {"DefineFontAlignZonesX", 9}, {"Define Shape", 9},
    };
    // Matching ignores case. Category 9 is what every other name gets, including near misses such
    // as DefineShape5, DefineFontAlignZonesX and a name with a space.
    for (const Case& c : cases)
        EXPECT_EQ(IndexesXmlContext::TagCategoryOf(c.name), c.category) << c.name;
    EXPECT_EQ(qorv::ResourceCategoryLabel(2), "Shape Morphing");
    EXPECT_EQ(qorv::ResourceCategoryLabel(8), "Binary data");
}

TEST(IndexTrees, ElementsNestAsInTheTextAndResourcesGroupByFirstOccurrence)
{
    const std::string text = "<Movie Width=\"550\">\r\n"
                             "  <DefineShape ShapeId=\"1\"><Bounds/></DefineShape>\r\n"
                             "  <DefineSound SoundId=\"2\"/>\n"
                             "  <!-- a comment -->text\n"
                             "  <DefineSprite SpriteId=\"3\">\n"
                             "    <DefineShape/>\n"
                             "  </DefineSprite>\n"
                             "  <DefineShape ShapeId=\"4\"/><definesprite/>\n"
                             "  <DefineText2/><Fünf/>\n"
                             "</Movie>";
    // The text mixes CR LF and LF endings and adds a comment and loose text, none of which may
    // become an element; lines are counted from 1.
    const qorv::IndexBuildOutcome outcome = Build(text);
    ASSERT_TRUE(outcome.result.Ok()) << outcome.result.description.toStdString();
    // A successful build reports its line as -1.
    EXPECT_EQ(outcome.result.line, -1);
    EXPECT_EQ(Flatten(outcome.trees.elements), (std::vector<std::string>{
                                                   "0 Movie 1",
                                                   "1 DefineShape 2",
                                                   "2 Bounds 2",
                                                   "1 DefineSound 3",
                                                   "1 DefineSprite 5",
                                                   "2 DefineShape 6",
                                                   "1 DefineShape 8",
                                                   "1 definesprite 8",
                                                   "1 DefineText2 9",
                                                   "1 Fünf 9",
                                               }));
    // Nested tags are not listed; category items have no line.
    EXPECT_EQ(Flatten(outcome.trees.resources), (std::vector<std::string>{
                                                    "0 Shapes 0",
                                                    "1 DefineShape 2",
                                                    "1 DefineShape 8",
                                                    "0 Sounds 0",
                                                    "1 DefineSound 3",
                                                    "0 Sprites 0",
                                                    "1 DefineSprite 5",
                                                    "1 definesprite 8",
                                                    "0 Font and text 0",
                                                    "1 DefineText2 9",
                                                }));

    // An element on a last line without a break still has its line.
    const qorv::IndexBuildOutcome lastLine = Build("<Movie>\n<ShowFrame/><DefineSound/></Movie>");
    EXPECT_EQ(Flatten(lastLine.trees.elements),
              (std::vector<std::string>{"0 Movie 1", "1 ShowFrame 2", "1 DefineSound 2"}));
    EXPECT_EQ(Flatten(lastLine.trees.resources), (std::vector<std::string>{"0 Sounds 0", "1 DefineSound 2"}));

    // Nothing but the root, and no text at all.
    EXPECT_EQ(Flatten(Build("<Movie/>").trees.resources), std::vector<std::string>{});
    // An empty text is not an error: it gives an element tree that exists but has no items.
    const qorv::IndexBuildOutcome empty = Build("");
    EXPECT_TRUE(empty.result.Ok());
    EXPECT_EQ(empty.trees.elements->Size(), 0u);
    EXPECT_EQ(Flatten(empty.trees.elements), std::vector<std::string>{});
}

// FillFromXml is given trees already filled by an earlier build. On a syntax error it reports a
// line and column counted from 0 and leaves those trees exactly as they were.
TEST(IndexTrees, ASyntaxErrorKeepsTheTreesAndGivesLineColumnAndMessage)
{
    struct Case {
        const char* name;
        std::string text;
        int line, column;
    } cases[] = {
        {"a closing tag that closes another element", "<Movie>\n  <A>\n</Movie>", 2, 7},
        {"unquoted value", "<Movie>\n<A b=1/>\n</Movie>\n", 1, 5},
        {"columns count characters", "<Movie>\n<\xC3\xA9 b=1/>\n</Movie>\n", 1, 5},
        {"an error at a line break is at the start of the next line", "<A>\n<\n</A>", 2, 0},
        {"nesting deeper than the reader reads", qorvtest::Repeat("<a>", 100000), 0,
         3 * xml2swf::kMaxXmlDepth},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        IndexesXmlContext context;
        ASSERT_TRUE(context.Parse(text.data())) << c.name;
        EXPECT_TRUE(context.HasError()) << c.name;
        // Compares the shared pointers, so the trees must be the very same objects, not equal
        // copies.
        qorv::IndexTrees trees = Build("<Movie><DefineShape/></Movie>").trees;
        const qorv::IndexTrees before = trees;
        const qorv::IndexBuildResult result = qorv::FillFromXml(context, trees);
        EXPECT_FALSE(result.description.isEmpty()) << c.name;
        EXPECT_EQ(result.line, c.line) << c.name;
        EXPECT_EQ(result.column, c.column) << c.name;
        EXPECT_EQ(trees.elements, before.elements) << c.name;
        EXPECT_EQ(trees.resources, before.resources) << c.name;
        EXPECT_EQ(text, c.text) << c.name; // the parse leaves the bytes alone
    }
    // Through BuildIndexes there are no earlier trees to keep, so the depth error leaves the
    // element tree null and the message says why.
    const qorv::IndexBuildOutcome deep = Build(qorvtest::Repeat("<a>", 100000));
    EXPECT_TRUE(deep.result.description.contains(QStringLiteral("nested deeper")));
    EXPECT_FALSE(deep.trees.elements);
}

// The XML of a corpus movie as the editor shows it; empty when the corpus is not there.
std::string CorpusMovieXml(const char* name, libswf::SwfMovieSafe* loaded = nullptr)
{
    for (const auto& path : qorvtest::CorpusMovies()) {
        if (path.filename() != name)
            continue;
        // Loads into the caller's movie when one is given, so the caller can compare the XML
        // against the movie's own tags.
        libswf::SwfMovieSafe own;
        libswf::SwfMovieSafe& movie = loaded ? *loaded : own;
        movie.LoadFromFile(path);
        std::string xml;
        xml2swf::Swf2XmlContext ctx;
        xml2swf::WriteMovieXml(nullptr, 0, ctx, xml, movie);
        return xml;
    }
    return std::string();
}

TEST(IndexesXmlContext, ParsingAChildAtATimeGivesWhatOneParseGives)
{
    // parallelAbove 0 and runBytes 1 make the parse try to divide any text, while SIZE_MAX means
    // the whole parse never divides.
    qorv::IndexParseOptions divided;
    divided.parallelAbove = 0;
    divided.runBytes = 1;
    divided.threads = 3;
    qorv::IndexParseOptions whole;
    whole.parallelAbove = SIZE_MAX;
    struct Case {
        const char* name;
        std::string text;
        bool divides;
    } cases[] = {
        {"declaration, comments, text, CDATA and a comment after the Movie",
         "<?xml version=\"1.0\"?>\r\n<!-- <Movie> -->\r\n<Movie A=\"1\">\n <DefineShape><Bounds/></DefineShape>\n "
         "text\n <![CDATA[x<y>]]>\n <ShowFrame/>\n <DoAction><Actions><Push/></Actions></DoAction>\n</Movie>\n"
         "<!-- <After><Inner/></After> -->\n",
         true},
        {"markup inside quoted values", "<Movie><A v=\"a>b/>c\"><B/></A><C w='x\"y/>'/></Movie>", true},
        // Not well-formed: refused before either parse, alike.
        {"two Movie roots", "<Movie><A/></Movie><Movie><B/></Movie>", false},
        {"an element after the Movie", "<Movie><A/></Movie><After><Inner/></After>", false},
        {"a '<' inside a quoted value", "<Movie><A/><C w='x<y'/></Movie>", false},
        {"an empty Movie", "<Movie/>", false},
        {"another root", "<Other><A/></Other>", false},
        {"an element before the Movie", "<X/><Movie><A/></Movie>", false},
        {"an end tag that only the parser refuses", "<Movie><A><B/></A extra><C/></Movie>", false},
        {"an unclosed child", "<Movie><A><B></A></Movie>", false},
        {"an unquoted value", "<Movie><A x=1/><B/></Movie>", false},
        {"text after the root", "<Movie><A/></Movie>junk", false},
        {"nothing", "", false},
        {"a corpus movie", CorpusMovieXml("avm1__place_and_lookup__test.swf"), true},
    };
    for (const Case& c : cases) {
        // Only the corpus case can be empty with divides set; the empty "nothing" case still runs.
        if (c.text.empty() && c.divides)
            continue; // no corpus
        std::string a = c.text, b = c.text;
        IndexesXmlContext one, many;
        ASSERT_TRUE(one.Parse(a.data(), whole));
        ASSERT_TRUE(many.Parse(b.data(), divided));
        EXPECT_FALSE(one.WasDivided()) << c.name;
        // The divides flag says whether division must hold; for the malformed texts the divided
        // parse must fall back to one parse.
        EXPECT_EQ(many.WasDivided(), c.divides) << c.name;
        EXPECT_EQ(many.ErrorPosition(), one.ErrorPosition()) << c.name;
        EXPECT_EQ(many.GetErrorText(), one.GetErrorText()) << c.name;
        ASSERT_EQ(many.Elements().size(), one.Elements().size()) << c.name;
        for (size_t i = 0; i < one.Elements().size(); ++i) {
            const qorv::IndexElement &x = one.Elements()[i], &y = many.Elements()[i];
            EXPECT_EQ(std::tie(x.offset, x.length, x.depth), std::tie(y.offset, y.length, y.depth)) << c.name << " " << i;
            // An element's offset points just past its '<', at the start of its name.
            EXPECT_EQ(c.text[x.offset - 1], '<') << c.name << " " << i;
        }
    }
}

TEST(IndexesXmlContext, DamagedTextsParseAlikeEitherWay)
{
    // Texts cut short, with a byte taken out or a byte of markup put in: the division either
    // holds and gives what the whole parse gives, or falls back to it.
    const std::string base = "<?xml version=\"1.0\"?>\n<Movie SwfVersion=\"7\">\n"
                             "  <DefineShape ShapeId=\"1\"><Bounds Left=\"0\"/><!-- x --></DefineShape>\n"
                             "  <DoAction><Actions><Push><Value Type=\"String\" Value=\"a&amp;b\"/></Push></Actions></DoAction>\n"
                             "  <JPEGData><![CDATA[AAAA]]></JPEGData>\n  <ShowFrame/>\n</Movie>\n";
    qorv::IndexParseOptions divided;
    divided.parallelAbove = 0;
    divided.runBytes = 1;
    divided.threads = 2;
    qorv::IndexParseOptions whole;
    whole.parallelAbove = SIZE_MAX;
    const std::string marks = "<>/\"'=![]-?& \n";
    // A fixed seed makes every run apply the same 600 damages. The shift keeps the higher bits,
    // which vary more in this kind of generator than the low ones.
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    int dividedCount = 0;
    for (int i = 0; i < 600; ++i) {
        std::string text = base;
        const size_t at = next() % text.size();
        // Cycles through the three damages: cutting the text short, taking out one byte, and
        // putting in one character of markup or space.
        switch (i % 3) {
        case 0: text.resize(at); break;
        case 1: text.erase(at, 1); break;
        default: text.insert(at, 1, marks[next() % marks.size()]); break;
        }
        std::string a = text, b = text;
        IndexesXmlContext one, many;
        one.Parse(a.data(), whole);
        many.Parse(b.data(), divided);
        dividedCount += many.WasDivided();
        // ASSERT stops at the first text where the two parses differ and prints it.
        ASSERT_EQ(many.ErrorPosition(), one.ErrorPosition()) << text;
        ASSERT_EQ(many.GetErrorText(), one.GetErrorText()) << text;
        ASSERT_EQ(many.Elements().size(), one.Elements().size()) << text;
        for (size_t k = 0; k < one.Elements().size(); ++k)
            ASSERT_EQ(many.Elements()[k].offset, one.Elements()[k].offset) << text;
        qorv::IndexTrees trees;
        const qorv::IndexBuildResult result = qorv::FillFromXml(many, trees);
        // The trees fill without error exactly when the whole parse found no error.
        EXPECT_EQ(result.Ok(), !one.HasError());
    }
    // At least 100 of the 600 damaged texts must really have been divided, so the comparison is
    // not only between two single parses.
    EXPECT_GT(dividedCount, 100);
}

// Index categories of the tags of a real movie.
const std::map<int, std::string> kCategoryOfCode = {
    {2, "Shapes"},      {22, "Shapes"},       {32, "Shapes"},       {83, "Shapes"},        {6, "Bitmaps"},
    {8, "Bitmaps"},     {21, "Bitmaps"},      {35, "Bitmaps"},      {20, "Bitmaps"},       {36, "Bitmaps"},
    {90, "Bitmaps"},    {46, "Shape Morphing"}, {84, "Shape Morphing"}, {10, "Font and text"}, {13, "Font and text"},
    {62, "Font and text"}, {48, "Font and text"}, {75, "Font and text"}, {73, "Font and text"}, {88, "Font and text"},
    {11, "Font and text"}, {33, "Font and text"}, {37, "Font and text"}, {74, "Font and text"}, {91, "Font and text"},
    {14, "Sounds"},     {15, "Sounds"},       {89, "Sounds"},       {18, "Sounds"},        {45, "Sounds"},
    {19, "Sounds"},     {7, "Buttons"},       {34, "Buttons"},      {23, "Buttons"},       {17, "Buttons"},
    {39, "Sprites"},    {60, "Video"},        {61, "Video"},        {87, "Binary data"},
};

TEST(IndexTrees, ARealMovieListsItsTagsByCategoryAndEveryElementAtItsLine)
{
    libswf::SwfMovieSafe movie;
    const std::string xml = CorpusMovieXml("avm1__place_and_lookup__test.swf", &movie);
    if (xml.empty())
        GTEST_SKIP() << "the corpus movie is not there";

    const qorv::IndexBuildOutcome outcome = Build(xml);
    ASSERT_TRUE(outcome.result.Ok()) << outcome.result.description.toStdString();

    // The resource tree from the tag codes: categories in the order of their first tag.
    std::vector<std::string> expected;
    std::map<std::string, std::vector<std::string>> members;
    std::vector<std::string> order;
    // Builds the expected resource tree from the movie's own tags: each category appears once, in
    // the order of its first tag, and lists its tag names in order.
    for (const libswf::SwfTagPtr& tag : movie.tags.GetTags()) {
        const auto category = kCategoryOfCode.find(tag->GetCode());
        if (category == kCategoryOfCode.end())
            continue;
        if (members[category->second].empty())
            order.push_back(category->second);
        members[category->second].push_back(libswf::GetTagName(tag->GetCode()));
    }
    for (const std::string& category : order) {
        expected.push_back("0 " + category + " 0");
        for (const std::string& name : members[category])
            expected.push_back("1 " + name);
    }
    std::vector<std::string> resources = Flatten(outcome.trees.resources);
    // Item rows lose their trailing line number, which the check below covers; category rows keep
    // their "0".
    for (std::string& item : resources)
        if (item[0] == '1')
            item.erase(item.rfind(' ')); // lines are checked below
    // Requires at least five categories, so the order of categories is really tested.
    EXPECT_GE(order.size(), 5u);
    EXPECT_EQ(resources, expected);

    // Every element in the order of the text, each at a line that holds its start tag.
    std::vector<std::string> lines;
    // Splits at every '\n'. The test at <= size keeps the last piece, which is empty after a final
    // break.
    for (size_t at = 0, next; at <= xml.size(); at = next + 1) {
        next = xml.find('\n', at);
        if (next == std::string::npos)
            next = xml.size();
        lines.push_back(xml.substr(at, next - at));
    }
    const std::shared_ptr<const qorv::IndexTree>& elements = outcome.trees.elements;
    ASSERT_EQ(elements->RootCount(), 1u);
    // The Movie element is the only root and has one child per tag of the movie.
    EXPECT_EQ(elements->ChildCount(0), movie.tags.GetCount());
    // rapidxml needs a zero-terminated buffer, so a copy with a terminating zero gives an
    // independent count of the elements.
    std::vector<char> copy(xml.begin(), xml.end());
    copy.push_back('\0');
    rapidxml::xml_document<char> document;
    document.parse<rapidxml::parse_non_destructive>(copy.data());
    size_t count = 0;
    std::function<void(const rapidxml::xml_node<char>*, int)> walk = [&](const rapidxml::xml_node<char>* node,
                                                                          int depth) {
        for (; node; node = node->next_sibling()) {
            if (node->type() != rapidxml::node_element)
                continue;
            ++count;
            walk(node->first_node(), depth + 1);
        }
    };
    walk(document.first_node(), 0);
    EXPECT_EQ(elements->Size(), count);
    // Each element's line must contain "<" followed by its name, so a line that is off by one
    // shows up.
    for (uint32_t item = 0; item < elements->Size(); ++item) {
        const int line = elements->Line(item);
        ASSERT_GE(line, 1);
        ASSERT_LE(size_t(line), lines.size());
        const QString startTag = u'<' + elements->Text(item);
        EXPECT_NE(lines[size_t(line) - 1].find(startTag.toStdString()), std::string::npos)
            << startTag.toStdString() << " at line " << line;
    }
}

TEST(IndexBuildTask, BuildsOnAWorkerAndReportsOnTheOwnersThread)
{
    int argc = 1;
    char name[] = "qorv_core_tests";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    // Only one QCoreApplication may exist per process, so one is made only when no earlier test
    // made one.
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, argv);

    qorv::IndexBuildTask task(QByteArray("<Movie>\n<DefineSprite><ShowFrame/></DefineSprite>\n</Movie>"));
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&task, &qorv::IndexBuildTask::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    // Ends the loop after 60 seconds, so a signal that never comes fails the test instead of
    // hanging it.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec(); // the signal is queued to this thread, also when the worker ended already
    EXPECT_TRUE(finished);
    EXPECT_TRUE(task.IsFinished());
    const qorv::IndexBuildOutcome outcome = task.TakeOutcome();
    EXPECT_TRUE(outcome.failure.isEmpty());
    EXPECT_EQ(Flatten(outcome.trees.resources), (std::vector<std::string>{"0 Sprites 0", "1 DefineSprite 2"}));

    // A task dropped while it works waits for its worker.
    auto dropped = std::make_unique<qorv::IndexBuildTask>(QByteArray::fromStdString(qorvtest::Repeat("<a/>", 100000)));
    dropped.reset();
}

TEST(IndexBuildTask, AWorkerThatCannotStartEndsTheTaskWithItsFailure)
{
    int argc = 1;
    char name[] = "qorv_core_tests";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, argv);

    // Makes the worker's start fail for the next task only. It is reset at once so later tasks
    // start normally.
    qorv::SetWorkerThreadStartForTests([](QThread&) { return false; });
    qorv::IndexBuildTask task(QByteArray("<Movie/>"));
    qorv::SetWorkerThreadStartForTests(nullptr);
    // Whoever waits for the task is told, as for a worker that ended.
    EXPECT_TRUE(task.IsFinished());
    // The failed task counts as finished at once, so a wait with no time to spare succeeds.
    EXPECT_TRUE(task.Wait(0));
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&task, &qorv::IndexBuildTask::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    // Even when no worker ever ran, the finished signal is still delivered through the event loop.
    loop.exec();
    EXPECT_TRUE(finished);
    const qorv::IndexBuildOutcome outcome = task.TakeOutcome();
    EXPECT_FALSE(outcome.failure.isEmpty());
    EXPECT_FALSE(outcome.trees.elements);
}

} // namespace

namespace {

TEST(IndexPane, OnePairPerViewTheActiveOneCurrent)
{
    QObject a, b, list;
    qorv::IndexPane pane;
    // A null view is rejected and nothing is shown while the pane has no pairs.
    EXPECT_FALSE(pane.Update(qorv::IndexPane::kViewAdded, nullptr));
    EXPECT_FALSE(pane.IsShown(true));

    ASSERT_TRUE(pane.Update(qorv::IndexPane::kViewAdded, &a));
    EXPECT_FALSE(pane.Add(&a)); // once per view
    qorv::IndexTreePair* pairA = pane.Current();
    ASSERT_TRUE(pairA);
    // Adding a view makes its pair current, so after adding b the current view is b.
    pane.Update(qorv::IndexPane::kViewAdded, &b);
    EXPECT_EQ(pane.CurrentView(), &b);
    pane.Update(qorv::IndexPane::kViewActivated, &a);
    EXPECT_EQ(pane.Current(), pairA);
    pane.Update(qorv::IndexPane::kViewActivated, &list); // a view without a pair: no change
    EXPECT_EQ(pane.Current(), pairA);
    EXPECT_TRUE(pane.IsShown(true));
    EXPECT_FALSE(pane.IsShown(false)); // a list view is active

    // Removing the current view leaves no current pair. The pane does not switch to b, which it
    // still knows.
    pane.Update(qorv::IndexPane::kViewRemoved, &a);
    EXPECT_EQ(pane.Current(), nullptr);
    EXPECT_EQ(pane.CurrentView(), nullptr);
    EXPECT_FALSE(pane.IsShown(true));
    EXPECT_FALSE(pane.Remove(&a));
    EXPECT_TRUE(pane.Find(&b));
}

TEST(IndexPane, ABuildFillsThePairOrReportsTheLineAndKeepsTheTrees)
{
    qorv::IndexTreePair pair;
    // The first build fills the pair, and its resource model gets one row, the Sounds category.
    const qorv::IndexBuildReport filled =
        qorv::IndexPane::Apply(pair, qorv::BuildIndexes("<Movie>\n<DefineSound/>\n</Movie>"));
    EXPECT_TRUE(filled.filled);
    EXPECT_EQ(pair.resources.rowCount(), 1);
    const auto before = pair.elements.Tree();

    const qorv::IndexBuildReport error = qorv::IndexPane::Apply(pair, qorv::BuildIndexes("<Movie>\n<A b=1/>\n</Movie>"));
    EXPECT_FALSE(error.filled);
    EXPECT_EQ(error.selectLine, 2);
    EXPECT_FALSE(error.message.isEmpty());
    EXPECT_EQ(pair.elements.Tree(), before);
    EXPECT_EQ(pair.resources.rowCount(), 1);

    // A failure that is not a syntax error has no line to select (0), and its text becomes the
    // message unchanged.
    qorv::IndexBuildOutcome failed;
    failed.failure = QStringLiteral("out of memory");
    const qorv::IndexBuildReport failure = qorv::IndexPane::Apply(pair, std::move(failed));
    EXPECT_EQ(failure.selectLine, 0);
    EXPECT_EQ(failure.message, "out of memory");
    EXPECT_EQ(pair.elements.Tree(), before);
}

} // namespace
