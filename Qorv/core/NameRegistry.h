#pragma once
// The editor's vocabulary: the names of tags, actions and records that the user can insert,
// with the codes the factories make objects from, and the colour category of every word of
// the XML dialect that the text view colours.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <map>
#include <optional>

namespace qorv {

// The names offered for insertion, each with the code or id it stands for, in the order the
// choosers list them. Lookups compare whole names exactly (no case folding).
class SwfNameRegistry {
public:
    SwfNameRegistry();

    void AddTag(const QString& name, int code);
    void AddAction(const QString& name, int code);
    void AddStruct(const QString& name, int id);

    // The tag code of the first entry equal to name; 0 (End) when there is none.
    int GetTagCode(QStringView name) const;
    // The action code of the first equal entry; 0 when there is none.
    int GetActionCode(QStringView name) const;
    // The struct id of the first equal entry; 18 (Line) when there is none.
    int GetStructId(QStringView name) const;

    const QStringList& TagNames() const { return tags_.names; }
    const QStringList& ActionNames() const { return actions_.names; }
    const QStringList& StructNames() const { return structs_.names; }

private:
    struct Names {
        QStringList names;
        std::map<unsigned, int> values; // position in names -> value
        void Add(const QString& name, int value);
        int Find(QStringView name, int missing) const;
    };

    void RegisterTagNames();
    void RegisterActionNames();
    void RegisterStructNames();

    Names tags_;
    Names actions_;
    Names structs_;
};

// Colour categories of the words of the dialect.
enum WordCategory : int {
    kStructWord = 7,
    kActionWord = 8,
    kTagWord = 9,
    kAttributeWord = 10,
};

// Word -> colour category, compared exactly. A word listed in two categories keeps the one
// filled later (JPEGTables is a struct word).
class WordCategoryMap {
public:
    WordCategoryMap();

    // The category of the word, or nothing when the word is not listed.
    std::optional<int> Find(QStringView word) const;
    size_t Size() const { return words_.size(); }
    const std::map<QString, int, std::less<>>& Words() const { return words_; }

private:
    void AddWords(std::initializer_list<const char16_t*> words, int category);
    void AddTagWords();
    void AddStructWords();
    void AddActionWords();
    void AddAttributeWords();

    std::map<QString, int, std::less<>> words_;
};

} // namespace qorv
