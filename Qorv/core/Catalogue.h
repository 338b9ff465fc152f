#pragma once
// The editor's process-wide catalogue: message texts, the names of tags, actions and
// records, the colour categories of the dialect's words, the factory of default tags and
// actions, and the templates of records. Built once on first use, from any thread, and only
// read afterwards.

#include <QString>

#include <functional>
#include <map>
#include <memory>

#include "DefaultFactory.h"
#include "NameRegistry.h"
#include "Strings.h"
#include "SwfFormatFactory.h"
#include "SwfAction.h"
#include "SwfTag.h"

namespace qorv {

class SwfTagWrapper;

class SwfObjectFactory {
public:
    SwfObjectFactory();

    // A new default tag of the code; null when the code has no class or creating fails.
    std::unique_ptr<libswf::SwfTag> CreateTag(int code) const;
    // A new default action of the code; a plain action of the code without payload when the
    // code has no class of its own or creating fails. Never null.
    std::unique_ptr<libswf::SwfAction> CreateAction(int code) const;
    // A wrapper of a new default tag of the code with both texts empty; null when there is
    // no tag of the code.
    std::shared_ptr<SwfTagWrapper> CreateTagWrapper(int code) const;
    // The default record a struct template is written from; null for an unknown id.
    std::shared_ptr<libswf::SwfStruct> CreateStruct(int id) const;

private:
    void RegisterTagCreators();
    void RegisterActionCreators();
    void RegisterStructCreators();

    DefaultFactory<libswf::SwfTag::Types, libswf::SwfTag, std::unique_ptr<libswf::SwfTag>> tags_;
    DefaultFactory<libswf::SwfAction::Types, libswf::SwfAction, std::unique_ptr<libswf::SwfAction>> actions_;
    DefaultFactory<SwfFormatFactory::SupportedStructs, libswf::SwfStruct, std::shared_ptr<libswf::SwfStruct>> structs_;
};

class UiResources {
public:
    // The catalogue, built on the first call (by one thread; the others wait for it). A
    // constructor that throws leaves no catalogue, and the next call tries again.
    static UiResources* Instance();

    UiResources();
    UiResources(const UiResources&) = delete;
    UiResources& operator=(const UiResources&) = delete;

    const StringCache& Strings() const { return strings_; }
    QString GetString(int id) const { return strings_.Get(id); }
    const SwfNameRegistry& Names() const { return names_; }
    const SwfObjectFactory& Objects() const { return objects_; }
    const WordCategoryMap& Words() const { return words_; }
    const StructTemplateFactory& StructTemplates() const { return structTemplates_; }

private:
    StringCache strings_;
    SwfNameRegistry names_;
    SwfObjectFactory objects_;
    WordCategoryMap words_;
    StructTemplateFactory structTemplates_;
};

} // namespace qorv
