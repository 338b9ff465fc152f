/*
 * Turns the readers' reports into warnings tied to offsets in the document. A thread-local pointer
 * names the innermost open Scope. Each report function first turns its text position into a
 * document offset through Access::Take, which drops positions outside the scope's [begin, end]
 * range and only counts warnings the collector would not keep, before any message is built. The
 * Collector holds at most its limit of entries as a heap whose front is the latest in document
 * order, so an earlier warning evicts it, and TakeSorted returns them by offset, then by report
 * order. Scopes must end in the reverse order they were opened, since each destructor restores the
 * pointer saved when it was made.
 */
#include "XmlWarnings.h"

#include <algorithm>
#include <tuple>

namespace xml2swf {
namespace warnings {

// A thread starts with no scope, so Wanted is false and every report is dropped until a Scope with
// a collector opens.
thread_local constinit Scope* detail::tScope = nullptr;

namespace {

using detail::tScope;

inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

const char* KindText(NumberKind kind)
{
    switch (kind) {
    case NumberKind::kInt8: return "a signed 8-bit field";
    case NumberKind::kUInt8: return "an unsigned 8-bit field";
    case NumberKind::kInt16: return "a signed 16-bit field";
    case NumberKind::kUInt16: return "an unsigned 16-bit field";
    case NumberKind::kInt32: return "a signed 32-bit field";
    case NumberKind::kUInt32: return "an unsigned 32-bit field";
    case NumberKind::kInt64: return "a signed 64-bit field";
    case NumberKind::kUInt64: return "an unsigned 64-bit field";
    case NumberKind::kFloat: return "a 32-bit float";
    case NumberKind::kDouble: return "a 64-bit float";
    }
    // Reached only for a value outside the kinds the switch lists.
    return "its field";
}

} // namespace

struct Access {
    // False when the name was reported as skipped before in the current scope.
    static bool FirstSkip(const char* name)
    {
        Scope* s = tScope;
        if (!s)
            return true;
        // The set is keyed by the name's address in the buffer, not its spelling: one element seen
        // by several readers is reported once, but another element with the same name elsewhere is
        // a different key.
        if (!s->skipped_)
            s->skipped_ = std::make_unique<std::unordered_set<const char*>>();
        return s->skipped_->insert(name).second;
    }
    // The offset in the document of a position in the current scope's text; false (and the
    // warning counted when a scope holds it but would not keep it) when it is not wanted.
    static bool Take(const char* position, size_t& offset)
    {
        Scope* s = tScope;
        // The upper bound is inclusive, so a position equal to end_ is still taken.
        if (!s || !position || position < s->begin_ || position > s->end_)
            return false;
        // Example: a scope whose begin_ sits at document offset 1000 turns position begin_ + 25
        // into offset 1025.
        offset = s->offset_ + size_t(position - s->begin_);
        if (!s->collector_->Keeps(offset)) {
            // A refused warning is still counted, so the total covers every report.
            s->collector_->Count();
            return false;
        }
        return true;
    }
    // Called only after Take succeeded, which needs an open scope, so tScope is not null here.
    static void Add(size_t offset, std::string message) { tScope->collector_->Add(offset, std::move(message)); }

    // The name of the attribute whose value starts at value: the text before it is the
    // opening quote, then '=' and blanks (or the terminator the parser wrote over one of
    // them), then the name. Empty when the text there is not an attribute's.
    static std::string_view AttributeNameBefore(const char* value)
    {
        const char* begin = tScope->begin_;
        const char* q = value;
        // Example: for text ` width="abc"` with value at 'a', the quote is stepped over, then '='
        // (setting separated), then the name back to the blank before 'w', giving "width".
        if (q <= begin || (q[-1] != '"' && q[-1] != '\''))
            return {};
        --q;
        bool separated = false;
        while (q > begin && (IsSpace(q[-1]) || q[-1] == '=' || q[-1] == '\0')) {
            separated = separated || q[-1] == '=' || q[-1] == '\0';
            --q;
        }
        const char* end = q;
        while (q > begin && !IsSpace(q[-1]) && q[-1] != '\0' && q[-1] != '<' && q[-1] != '"' && q[-1] != '\'' &&
               q[-1] != '=')
            --q;
        // A run of blanks with no '=' or terminator, an empty name, a name at the very start of
        // the scope's text, or a name not preceded by a blank or terminator all give an empty
        // result.
        if (!separated || q == end || q == begin || (!IsSpace(q[-1]) && q[-1] != '\0'))
            return {};
        return {q, size_t(end - q)};
    }
};

namespace {

// Document order: by offset, then by order of report.
bool Earlier(const Collector::Entry& a, const Collector::Entry& b)
{
    return std::tie(a.offset, a.sequence) < std::tie(b.offset, b.sequence);
}

} // namespace

bool Collector::Keeps(size_t offset) const
{
    // Example: with limit 2 and kept offsets 10 and 50, offset 30 is kept because the front, 50,
    // is later; offsets 50 and 60 are not.
    return entries_.size() < limit_ || (!entries_.empty() && entries_.front().offset > offset);
}

void Collector::Add(size_t offset, std::string message)
{
    // Counted before the Keeps check, so refused warnings are counted too.
    ++count_;
    if (!Keeps(offset))
        return;
    // Full: the entry replaces the latest one in document order, which it comes before.
    if (entries_.size() >= limit_) {
        // pop_heap moves the latest entry to the back, where pop_back removes it.
        std::pop_heap(entries_.begin(), entries_.end(), Earlier);
        entries_.pop_back();
    }
    // sequence_ breaks ties between reports at one offset so they come out in the order made.
    entries_.push_back(Entry{offset, sequence_++, std::move(message)});
    std::push_heap(entries_.begin(), entries_.end(), Earlier);
}

void Collector::Append(Collector&& later)
{
    count_ += later.count_;
    // The later entries arrive in document order and are added only while room is left, so the
    // earliest of them fill the remaining slots and nothing already held is replaced.
    std::vector<Entry> entries = later.TakeSorted();
    for (Entry& e : entries) {
        if (entries_.size() >= limit_)
            break;
        // Renumbered so that, at an equal offset, they sort after this collector's own reports.
        e.sequence = sequence_++;
        entries_.push_back(std::move(e));
        std::push_heap(entries_.begin(), entries_.end(), Earlier);
    }
    // Zeroed so the absorbed warnings are not counted again through the emptied collector.
    later.count_ = 0;
}

std::vector<Collector::Entry> Collector::TakeSorted()
{
    std::vector<Entry> entries;
    entries.swap(entries_);
    // sort_heap with Earlier leaves the entries in ascending document order; the swap has left
    // this collector empty.
    std::sort_heap(entries.begin(), entries.end(), Earlier);
    return entries;
}

Scope::Scope(Collector* collector, const char* begin, const char* end, size_t offset)
    : collector_(collector), begin_(begin), end_(end), offset_(offset), previous_(tScope)
{
    // A null collector sets tScope to null, which silences reports inside this scope, including
    // those an outer scope would take.
    tScope = collector ? this : nullptr;
}

Scope::~Scope() { tScope = previous_; }

void At(const char* position, std::string message)
{
    size_t offset;
    if (Access::Take(position, offset))
        Access::Add(offset, std::move(message));
}

void Value(std::string_view value, std::string_view problem, std::string_view readAs)
{
    size_t offset;
    // Take runs first so that no message is built for a dropped report.
    if (!Access::Take(value.data(), offset))
        return;
    std::string message;
    std::string_view name = Access::AttributeNameBefore(value.data());
    if (name.empty())
        message = "the value ";
    else
        message = Quote(name) + '=';
    message += '"';
    message += Quote(value);
    message += "\" ";
    message += problem;
    message += "; read as ";
    message += readAs;
    Access::Add(offset, std::move(message));
}

void Number(std::string_view value, NumberProblem problem, NumberKind kind, std::string_view readAs)
{
    // Returns before any text is built when no scope is open; Value still checks the position.
    if (!Wanted())
        return;
    std::string text;
    switch (problem) {
    case NumberProblem::kNotANumber:
        text = kind == NumberKind::kUInt8 ? "is not a single character" : "is not a number";
        break;
    case NumberProblem::kOutOfRange:
        text = std::string("does not fit ") + KindText(kind);
        break;
    case NumberProblem::kNegative:
        text = std::string("is negative for ") + KindText(kind);
        break;
    }
    Value(value, text, readAs);
}

void UnknownElement(const rapidxml::xml_node<char>& element, const rapidxml::xml_node<char>* parent)
{
    size_t offset;
    // FirstSkip records the name before Take runs, so a report that Take then drops still marks
    // the name as reported.
    if (!Access::FirstSkip(element.name()) || !Access::Take(element.name(), offset))
        return;
    std::string message = "unknown element <" + Quote({element.name(), element.name_size()}) + ">";
    // The parent is named only when it is an element node.
    if (parent && parent->type() == rapidxml::node_element) {
        message += " in <";
        message += Quote({parent->name(), parent->name_size()});
        message += '>';
    }
    message += "; skipped";
    Access::Add(offset, std::move(message));
}

void UnknownAttribute(const rapidxml::xml_attribute<char>& attribute, const rapidxml::xml_node<char>& element)
{
    size_t offset;
    if (!Access::FirstSkip(attribute.name()) || !Access::Take(attribute.name(), offset))
        return;
    Access::Add(offset, "unknown attribute " + Quote({attribute.name(), attribute.name_size()}) + " of <" +
                            Quote({element.name(), element.name_size()}) + ">; ignored");
}

void Element(const rapidxml::xml_node<char>& element, std::string_view text)
{
    size_t offset;
    if (!Access::Take(element.name(), offset))
        return;
    std::string message = "<";
    message += Quote({element.name(), element.name_size()});
    message += "> ";
    message += text;
    Access::Add(offset, std::move(message));
}

std::string Quote(std::string_view text, size_t limit)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    const size_t n = std::min(text.size(), limit);
    // The extra room covers a few escapes or the trailing "...".
    out.reserve(n + 8);
    auto escape = [&](unsigned char c) {
        out += "\\x";
        out += kHex[c >> 4];
        // Example: byte 0x1B becomes the four characters \x1b.
        out += kHex[c & 15];
    };
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            escape(c);
        } else if (c == 0xC2 && i + 1 < n && static_cast<unsigned char>(text[i + 1]) <= 0x9F &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80) {
            // A C1 control in UTF-8, which some terminals obey.
            escape(c);
            escape(static_cast<unsigned char>(text[++i]));
        } else {
            out += char(c);
        }
    }
    // Compares the full size with the limit, so "..." marks that bytes were cut.
    if (text.size() > limit)
        out += "...";
    return out;
}

} // namespace warnings
} // namespace xml2swf
