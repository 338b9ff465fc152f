#include "IndexesXmlContext.h"

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <limits>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Xml2Swf.h"
#include "XmlWellFormed.h"

namespace qorv {

namespace {

struct CategoryName {
    std::string_view name; // lower case
    int category;
};

// Sorted by name for the binary search.
constexpr auto kCategoryNames = [] {
    std::array<CategoryName, 39> names{{
        {"csmtextsettings", kCategoryFontText},
        {"definebinarydata", kCategoryBinaryData},
        {"definebits", kCategoryBitmaps},
        {"definebitsjpeg2", kCategoryBitmaps},
        {"definebitsjpeg3", kCategoryBitmaps},
        {"definebitsjpeg4", kCategoryBitmaps},
        {"definebitslossless", kCategoryBitmaps},
        {"definebitslossless2", kCategoryBitmaps},
        {"definebutton", kCategoryButtons},
        {"definebutton2", kCategoryButtons},
        {"definebuttoncxform", kCategoryButtons},
        {"definebuttonsound", kCategoryButtons},
        {"defineedittext", kCategoryFontText},
        {"definefont", kCategoryFontText},
        {"definefont2", kCategoryFontText},
        {"definefont3", kCategoryFontText},
        {"definefont4", kCategoryFontText},
        {"definefontalignzones", kCategoryFontText},
        {"definefontinfo", kCategoryFontText},
        {"definefontinfo2", kCategoryFontText},
        {"definefontname", kCategoryFontText},
        {"definemorphshape", kCategoryMorphing},
        {"definemorphshape2", kCategoryMorphing},
        {"defineshape", kCategoryShapes},
        {"defineshape2", kCategoryShapes},
        {"defineshape3", kCategoryShapes},
        {"defineshape4", kCategoryShapes},
        {"definesound", kCategorySounds},
        {"definesprite", kCategorySprites},
        {"definetext", kCategoryFontText},
        {"definetext2", kCategoryFontText},
        {"definevideostream", kCategoryVideo},
        {"jpegtables", kCategoryBitmaps},
        {"soundstreamblock", kCategorySounds},
        {"soundstreamhead", kCategorySounds},
        {"soundstreamhead2", kCategorySounds},
        {"startsound", kCategorySounds},
        {"startsound2", kCategorySounds},
        {"videoframe", kCategoryVideo},
    }};
    return names;
}();
static_assert(std::is_sorted(kCategoryNames.begin(), kCategoryNames.end(),
                             [](const CategoryName& a, const CategoryName& b) { return a.name < b.name; }));

constexpr size_t kLongestCategoryName = 20;

} // namespace

QString ResourceCategoryLabel(int category)
{
    static const char* const kLabels[kResourceCategoryCount] = {
        "Shapes", "Bitmaps", "Shape Morphing", "Font and text", "Sounds", "Buttons", "Sprites", "Video", "Binary data",
    };
    return category >= 0 && category < kResourceCategoryCount ? QString::fromLatin1(kLabels[category]) : QString();
}

namespace {

// The line breaks in [from, to) of a text of `size` bytes.
void AppendLineEnds(const char* text, size_t from, size_t to, size_t size, std::vector<uint32_t>& ends)
{
    auto add = [&](size_t p) {
        // The line feed of a CR LF pair stands for both; its carriage return is passed over.
        if (text[p] == '\r' && p + 1 < size && text[p + 1] == '\n')
            return;
        ends.push_back(uint32_t(p));
    };
    size_t p = from;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    for (; p + 16 <= to; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + p));
        unsigned found = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
        while (found) {
            add(p + size_t(__builtin_ctz(found)));
            found &= found - 1;
        }
    }
#endif
    for (; p < to; ++p)
        if (text[p] == '\n' || text[p] == '\r')
            add(p);
}

} // namespace

std::vector<uint32_t> FindLineEnds(const char* text, size_t size, unsigned threads)
{
    std::vector<uint32_t> ends;
    const size_t stretches = threads > 1 ? size_t(threads) * 4 : 1;
    if (stretches == 1 || size < stretches * 4096) {
        AppendLineEnds(text, 0, size, size, ends);
        return ends;
    }
    std::vector<std::vector<uint32_t>> parts(stretches);
    libswf::ParallelFor(stretches, threads, [&](size_t k) {
        AppendLineEnds(text, size * k / stretches, size * (k + 1) / stretches, size, parts[k]);
    });
    size_t total = 0;
    for (const auto& part : parts)
        total += part.size();
    ends.reserve(total);
    for (const auto& part : parts)
        ends.insert(ends.end(), part.begin(), part.end());
    return ends;
}

int LineOfOffset(const std::vector<uint32_t>& lineEnds, size_t size, int64_t position)
{
    if (position < 0 || uint64_t(position) > size)
        return -1;
    return int(std::upper_bound(lineEnds.begin(), lineEnds.end(), uint64_t(position),
                                [](uint64_t p, uint32_t end) { return p < end; }) -
               lineEnds.begin());
}

namespace {

using XmlNode = rapidxml::xml_node<char>;

// Names are read with their lengths and no text is kept, so the bytes stay as they are.
constexpr int kParseFlags = rapidxml::parse_non_destructive | rapidxml::parse_no_data_nodes;

bool IsElement(const XmlNode* node) { return node->type() == rapidxml::node_element; }
std::string_view NameOf(const XmlNode* node) { return std::string_view(node->name(), node->name_size()); }

// Appends an element and everything inside it in document order; a name's offset is its
// place in `base` plus shift. The recursion is as deep as the nesting, which the check before
// parsing bounds.
void AppendSubtree(const XmlNode* node, uint32_t depth, const char* base, int64_t shift, std::vector<IndexElement>& out)
{
    out.push_back({uint32_t(node->name() - base + shift), uint32_t(node->name_size()), depth});
    for (const XmlNode* child = node->first_node(); child; child = child->next_sibling())
        if (IsElement(child))
            AppendSubtree(child, depth + 1, base, shift, out);
}

} // namespace

bool IndexesXmlContext::Parse(char* text, const IndexParseOptions& options)
{
    return Parse(text, text ? std::strlen(text) : 0, options);
}

bool IndexesXmlContext::Parse(char* text, size_t size, const IndexParseOptions& options)
{
    text_ = nullptr;
    size_ = 0;
    errorPosition_ = -1;
    errorMessage_.clear();
    elements_.clear();
    lineEnds_.clear();
    divided_ = false;
    if (!text)
        return false;
    text_ = text;
    size_ = size;
    if (size_ > std::numeric_limits<uint32_t>::max()) {
        errorPosition_ = 0;
        errorMessage_ = "the document is larger than 4 GiB";
        return true;
    }
    const bool large = size_ >= options.parallelAbove;
    lineEnds_ = FindLineEnds(text_, size_, large ? options.threads : 1);
    const xml2swf::XmlOutline outline =
        xml2swf::ScanXmlOutline(text_, size_, xml2swf::kMaxXmlDepth, large ? options.threads : 1, options.runBytes);
    // The parser recurses once per level of nesting: deeper documents are refused before.
    if (outline.tooDeep) {
        errorPosition_ = outline.tooDeep - text_;
        errorMessage_ = "elements nested deeper than " + std::to_string(xml2swf::kMaxXmlDepth) + " levels";
        return true;
    }

    if (large && outline.complete && !outline.movieChildren.empty())
        divided_ = ParseDivided(outline.movieChildren, options);
    if (!divided_) {
        elements_.clear();
        ParseWhole();
    }
    return true;
}

// The parser takes what XML does not (a closing tag that does not match, an attribute given
// twice, an undefined entity, text around the root, bytes that are not UTF-8, a NUL): the
// converter's check refuses it before each parse, so that the pane shows what the editor's
// check shows. The divided parse checks its outline and each child, on the threads that parse
// them; any failure there falls back to this parse of the whole text, whose check gives the
// error.
void IndexesXmlContext::ParseWhole()
{
    xml2swf::XmlErrorInfo wellFormed;
    if (!xml2swf::CheckWellFormedXml(text_, size_, wellFormed)) {
        errorPosition_ = std::clamp<int64_t>(wellFormed.offset, 0, int64_t(size_));
        errorMessage_ = wellFormed.message;
        return;
    }
    auto document = std::make_unique<rapidxml::xml_document<char>>();
    try {
        document->parse<kParseFlags>(text_ + (xml2swf::ParseStart(text_, size_) - text_));
    } catch (const rapidxml::parse_error& e) {
        const char* where = e.where<char>();
        errorPosition_ = where && where >= text_ && where <= text_ + size_ ? where - text_ : int64_t(size_);
        errorMessage_ = e.what();
        return;
    }
    for (const XmlNode* node = document->first_node(); node; node = node->next_sibling())
        if (IsElement(node))
            AppendSubtree(node, 0, text_, 0, elements_);
}

// The text with a placeholder for each child of the Movie is parsed first, then each child
// from a copy of its own text, several at once. The division holds when the placeholders are
// exactly the Movie's elements and every child parses as one element; otherwise (a syntax
// error anywhere, a document that the scan saw otherwise than the parser does) this gives
// false and the whole text is parsed at once instead, which also gives the parser's error.
bool IndexesXmlContext::ParseDivided(const std::vector<std::pair<const char*, const char*>>& children,
                                     const IndexParseOptions& options)
{
    static constexpr std::string_view kPlaceholder = "<_/>";
    std::vector<char> outlineText;
    size_t childBytes = 0;
    for (const auto& child : children)
        childBytes += size_t(child.second - child.first);
    outlineText.reserve(size_ - childBytes + children.size() * kPlaceholder.size() + 1);
    const char* at = text_;
    for (const auto& child : children) {
        outlineText.insert(outlineText.end(), at, child.first);
        outlineText.insert(outlineText.end(), kPlaceholder.begin(), kPlaceholder.end());
        at = child.second;
    }
    outlineText.insert(outlineText.end(), at, static_cast<const char*>(text_) + size_);
    outlineText.push_back('\0');
    xml2swf::XmlErrorInfo wellFormed;
    if (!xml2swf::CheckWellFormedXml(outlineText.data(), outlineText.size() - 1, wellFormed))
        return false;
    auto outline = std::make_unique<rapidxml::xml_document<char>>();
    try {
        outline->parse<kParseFlags>(outlineText.data() +
                                    (xml2swf::ParseStart(outlineText.data(), outlineText.size() - 1) - outlineText.data()));
    } catch (const rapidxml::parse_error&) {
        return false;
    }
    const XmlNode* movie = outline->first_node();
    if (!movie || !IsElement(movie) || NameOf(movie) != "Movie")
        return false;
    size_t placeholders = 0;
    for (const XmlNode* child = movie->first_node(); child; child = child->next_sibling()) {
        if (!IsElement(child))
            continue;
        if (NameOf(child) != "_" || child->first_attribute() || child->first_node())
            return false;
        ++placeholders;
    }
    if (placeholders != children.size())
        return false;

    // Runs of about a sixteenth of a thread's share of the text, so that the threads finish
    // close together however the children's sizes vary.
    const unsigned threads = std::max(1u, options.threads);
    const size_t target = std::max<size_t>(childBytes / (size_t(threads) * 16), std::max<size_t>(options.runBytes, 1));
    std::vector<size_t> runStarts;
    for (size_t i = 0, inRun = target; i < children.size(); ++i) {
        if (inRun >= target) {
            runStarts.push_back(i);
            inRun = 0;
        }
        inRun += size_t(children[i].second - children[i].first);
    }
    runStarts.push_back(children.size());
    std::vector<std::vector<IndexElement>> runs(runStarts.size() - 1);
    std::atomic<bool> failed{false};
    libswf::ParallelFor(runs.size(), unsigned(std::min<size_t>(threads, runs.size())), [&](size_t run) {
        auto document = std::make_unique<rapidxml::xml_document<char>>();
        std::vector<char> copy;
        for (size_t i = runStarts[run]; i < runStarts[run + 1]; ++i) {
            if (failed.load(std::memory_order_relaxed))
                return;
            const char* begin = children[i].first;
            xml2swf::XmlErrorInfo childError;
            if (!xml2swf::CheckWellFormedXml(begin, size_t(children[i].second - begin), childError)) {
                failed.store(true, std::memory_order_relaxed);
                return;
            }
            copy.assign(begin, children[i].second);
            copy.push_back('\0');
            document->clear();
            try {
                document->parse<kParseFlags>(copy.data());
            } catch (const rapidxml::parse_error&) {
                failed.store(true, std::memory_order_relaxed);
                return;
            }
            const XmlNode* node = document->first_node();
            if (!node || !IsElement(node) || node->next_sibling()) {
                failed.store(true, std::memory_order_relaxed);
                return;
            }
            AppendSubtree(node, 1, copy.data(), begin - text_, runs[run]);
        }
    });
    if (failed.load())
        return false;

    // Everything in document order; names after the Movie's children move by what the
    // children take beyond their placeholders.
    size_t total = 0;
    for (const auto& run : runs)
        total += run.size();
    elements_.reserve(total + 16);
    const int64_t shift = int64_t(childBytes) - int64_t(children.size() * kPlaceholder.size());
    bool after = false;
    for (const XmlNode* node = outline->first_node(); node; node = node->next_sibling()) {
        if (!IsElement(node))
            continue;
        if (node == movie) {
            elements_.push_back({uint32_t(movie->name() - outlineText.data()), uint32_t(movie->name_size()), 0});
            for (std::vector<IndexElement>& run : runs) {
                elements_.insert(elements_.end(), run.begin(), run.end());
                std::vector<IndexElement>().swap(run);
            }
            after = true;
        } else {
            AppendSubtree(node, 0, outlineText.data(), after ? shift : 0, elements_);
        }
    }
    return true;
}

QString IndexesXmlContext::GetErrorText() const
{
    return QString::fromUtf8(errorMessage_.data(), qsizetype(errorMessage_.size()));
}

int IndexesXmlContext::LineOfPosition(int64_t position) const
{
    return text_ ? LineOfOffset(lineEnds_, size_, position) : -1;
}

int64_t IndexesXmlContext::LineStart(int line) const
{
    if (line <= 0)
        return 0;
    if (size_t(line) > lineEnds_.size())
        return int64_t(size_);
    return int64_t(lineEnds_[size_t(line) - 1]) + 1;
}

int IndexesXmlContext::TagCategoryOf(std::string_view name)
{
    if (name.empty() || name.size() > kLongestCategoryName)
        return kCategoryNone;
    char lower[kLongestCategoryName];
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        lower[i] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    const std::string_view key(lower, name.size());
    const auto found = std::lower_bound(kCategoryNames.begin(), kCategoryNames.end(), key,
                                        [](const CategoryName& entry, std::string_view k) { return entry.name < k; });
    return found != kCategoryNames.end() && found->name == key ? found->category : kCategoryNone;
}

} // namespace qorv
