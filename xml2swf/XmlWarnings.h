#pragma once
// Warnings of a reading. The reader is lenient: a value that does not read gives 0, false or
// empty, and a name it does not know is skipped. It reads the same whether or not anyone
// listens; a caller that gives the context a warning list (Xml2SwfContext::warnings) learns
// where the text was not taken as written, by line.
//
// The readers report through the functions below, which only act on the text of a reading
// that asked for warnings: the entry points open a scope on the thread that reads (each
// thread of a parallel reading opens its own), and a report about any other text, or made
// with no scope open, is dropped. The reports are made only where a reader meets something
// it cannot take, so a valid document costs nothing.

#include <rapidxml/rapidxml.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace xml2swf {

struct XmlWarning {
    int line = -1; // 1-based line of the text the warning is about
    std::string message;
};

// The warnings of one reading in document order: the first Limit() are kept, the rest only
// counted.
class XmlWarnings {
public:
    static constexpr size_t kDefaultLimit = 100;
    explicit XmlWarnings(size_t limit = kDefaultLimit) : limit_(limit) {}

    const std::vector<XmlWarning>& Kept() const { return kept_; }
    // All warnings, kept or not.
    size_t Count() const { return count_; }
    size_t Limit() const { return limit_; }
    void Clear()
    {
        kept_.clear();
        count_ = 0;
    }
    // Used by the reader when a reading ends.
    void Set(std::vector<XmlWarning> kept, size_t count)
    {
        kept_ = std::move(kept);
        count_ = count;
    }

private:
    std::vector<XmlWarning> kept_;
    size_t count_ = 0;
    size_t limit_;
};

namespace warnings {

// Warnings gathered on one thread with their offsets in the document: the `limit` earliest
// in document order are kept, the others counted.
class Collector {
public:
    struct Entry {
        size_t offset;
        size_t sequence; // order of report, for reports about the same offset
        std::string message;
    };

    explicit Collector(size_t limit) : limit_(limit) {}

    // False when a warning at this offset would not be kept (it is counted by Add anyway).
    bool Keeps(size_t offset) const;
    void Add(size_t offset, std::string message);
    // Only counts a warning that Keeps refused.
    void Count() { ++count_; }
    // Takes the warnings of text after everything this collector holds.
    void Append(Collector&& later);
    // The kept warnings in document order (reports about one place in the order made).
    std::vector<Entry> TakeSorted();
    size_t Total() const { return count_; }
    size_t Limit() const { return limit_; }

private:
    // A heap whose front is the latest kept warning in document order: the one that an
    // earlier warning replaces once the list is full.
    std::vector<Entry> entries_;
    size_t count_ = 0;
    size_t limit_;
    size_t sequence_ = 0;
};

// The text being read on this thread, for the life of the scope: reports about positions in
// [begin, end] go to the collector with offsets counted from `offset` at begin (the place of
// the buffer's text in the document, for a part of it parsed from a copy). Scopes nest; the
// innermost counts.
class Scope {
public:
    Scope(Collector* collector, const char* begin, const char* end, size_t offset);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    friend struct Access;
    Collector* collector_;
    const char* begin_;
    const char* end_;
    size_t offset_;
    Scope* previous_;
    // The names of the elements and attributes reported as skipped, each reported once
    // however many readers look for it.
    std::unique_ptr<std::unordered_set<const char*>> skipped_; // made when first needed
};

namespace detail {
// The innermost scope open on this thread (a plain thread-local pointer, read inline).
extern thread_local constinit Scope* tScope;
} // namespace detail

// True when a scope is open on this thread.
inline bool Wanted() { return detail::tScope != nullptr; }
// A warning about the text at position; dropped outside the scope's text.
void At(const char* position, std::string message);

// A value that does not read: `Name="value" problem; read as readAs` (the attribute's name
// when the value is one, found in the text before it).
void Value(std::string_view value, std::string_view problem, std::string_view readAs);

// Numbers: what was wrong with the text, and the field it was read for.
enum class NumberProblem : uint8_t { kNotANumber, kOutOfRange, kNegative };
enum class NumberKind : uint8_t { kInt8, kUInt8, kInt16, kUInt16, kInt32, kUInt32, kInt64, kUInt64, kFloat, kDouble };
void Number(std::string_view value, NumberProblem problem, NumberKind kind, std::string_view readAs);

// "<Name> text" about an element, at its name.
void Element(const rapidxml::xml_node<char>& element, std::string_view text);
// An element or attribute that the reader skips where the dialect knows a fixed set of names.
void UnknownElement(const rapidxml::xml_node<char>& element, const rapidxml::xml_node<char>* parent);
void UnknownAttribute(const rapidxml::xml_attribute<char>& attribute, const rapidxml::xml_node<char>& element);

// Text from the document as a message shows it: at most `limit` bytes, control characters
// escaped so that a hostile document cannot drive the terminal.
std::string Quote(std::string_view text, size_t limit = 40);

} // namespace warnings

} // namespace xml2swf
