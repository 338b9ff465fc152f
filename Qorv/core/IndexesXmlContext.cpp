#include "IndexesXmlContext.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Xml2Swf.h"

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

std::vector<uint32_t> FindLineEnds(const char* text, size_t size)
{
    std::vector<uint32_t> ends;
    auto add = [&](size_t p) {
        // The line feed of a CR LF pair stands for both; its carriage return is passed over.
        if (text[p] == '\r' && p + 1 < size && text[p + 1] == '\n')
            return;
        ends.push_back(uint32_t(p));
    };
    size_t p = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    for (; p + 16 <= size; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + p));
        unsigned found = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
        while (found) {
            add(p + size_t(__builtin_ctz(found)));
            found &= found - 1;
        }
    }
#endif
    for (; p < size; ++p)
        if (text[p] == '\n' || text[p] == '\r')
            add(p);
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

IndexesXmlContext::IndexesXmlContext() = default;
IndexesXmlContext::~IndexesXmlContext() = default;

bool IndexesXmlContext::Parse(char* text)
{
    text_ = nullptr;
    size_ = 0;
    errorPosition_ = -1;
    errorMessage_.clear();
    lineEnds_.clear();
    document_ = std::make_unique<rapidxml::xml_document<char>>();
    if (!text)
        return false;
    text_ = text;
    size_ = std::strlen(text);
    if (size_ > std::numeric_limits<uint32_t>::max()) {
        errorPosition_ = 0;
        errorMessage_ = "the document is larger than 4 GiB";
        return true;
    }
    lineEnds_ = FindLineEnds(text_, size_);
    // The parser recurses once per level of nesting: deeper documents are refused before.
    if (const char* tooDeep = xml2swf::FindNestingBeyond(text_, size_, xml2swf::kMaxXmlDepth)) {
        errorPosition_ = tooDeep - text_;
        errorMessage_ = "elements nested deeper than " + std::to_string(xml2swf::kMaxXmlDepth) + " levels";
        return true;
    }
    try {
        // Names are read with their lengths and no text is kept, so the bytes stay as they are.
        document_->parse<rapidxml::parse_non_destructive | rapidxml::parse_no_data_nodes>(text_);
    } catch (const rapidxml::parse_error& e) {
        const char* where = e.where<char>();
        errorPosition_ = where && where >= text_ && where <= text_ + size_ ? where - text_ : int64_t(size_);
        errorMessage_ = e.what();
        document_->clear();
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
