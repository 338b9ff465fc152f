/*
 * Builds the process-wide catalogue. The object factory fills three key-to-creator maps when it is
 * constructed: tags and actions come from the library's class lists, and records come from every
 * supported struct kind. Its Create methods turn the exception for a missing creator into null, or
 * into a plain action. UiResources holds one factory beside the strings and templates, and its
 * single instance is a function-local static, so its constructor runs once and later calls only
 * read it.
 */
#include "Catalogue.h"

#include "Document.h"
#include "SwfActions.h"
#include "SwfFormatFactory.h"
#include "SwfTags.h"

namespace qorv {

using namespace libswf;

SwfObjectFactory::SwfObjectFactory()
{
    // The three registrations are independent of each other, and each fills only its own map.
    RegisterTagCreators();
    RegisterActionCreators();
    RegisterStructCreators();
}

void SwfObjectFactory::RegisterTagCreators()
{
// For each class name in the list, a creator is registered under the tag code of the same name; it
// returns the derived tag through a base pointer.
#define QORV_TAG_CREATOR(name) \
    tags_.Register(SwfTag::name, [] { return std::unique_ptr<SwfTag>(std::make_unique<Swf##name>()); });
    SWF_TAG_CLASSES(QORV_TAG_CREATOR)
#undef QORV_TAG_CREATOR
}

void SwfObjectFactory::RegisterActionCreators()
{
#define QORV_ACTION_CREATOR(name)                                   \
    actions_.Register(static_cast<SwfAction::Types>(SwfAction::Action##name), \
                      [] { return std::unique_ptr<SwfAction>(std::make_unique<SwfAction##name>()); });
    SWF_ACTION_CLASSES(QORV_ACTION_CREATOR)
#undef QORV_ACTION_CREATOR
}

void SwfObjectFactory::RegisterStructCreators()
{
    // One creator is registered for each id from 0 to kStructCount-1. The kind is captured by
    // value, so each lambda makes the default record of its own kind.
    for (int id = 0; id < SwfFormatFactory::kStructCount; ++id) {
        const auto kind = SwfFormatFactory::SupportedStructs(id);
        structs_.Register(kind, [kind] { return SwfFormatFactory::MakeDefaultStruct(kind); });
    }
}

std::unique_ptr<SwfTag> SwfObjectFactory::CreateTag(int code) const
{
    // Codes outside 0..0xFFFF are refused before the cast, so a negative or oversized code never
    // reaches the map lookup.
    if (code < 0 || code > 0xFFFF)
        return nullptr;
    try {
        return tags_.Create(static_cast<SwfTag::Types>(code));
    } catch (...) {
        return nullptr;
    }
}

std::unique_ptr<SwfAction> SwfObjectFactory::CreateAction(int code) const
{
    try {
        return actions_.Create(static_cast<SwfAction::Types>(code));
    } catch (...) {
        // An unregistered code still yields a base action that carries that code.
        return std::make_unique<SwfAction>(code);
    }
}

std::shared_ptr<SwfTagWrapper> SwfObjectFactory::CreateTagWrapper(int code) const
{
    std::unique_ptr<SwfTag> tag = CreateTag(code);
    if (!tag)
        return nullptr;
    // The new tag is moved into the pointer type the wrapper takes.
    return std::make_shared<SwfTagWrapper>(SwfTagPtr(std::move(tag)));
}

std::shared_ptr<SwfStruct> SwfObjectFactory::CreateStruct(int id) const
{
    try {
        return structs_.Create(static_cast<SwfFormatFactory::SupportedStructs>(id));
    } catch (...) {
        return nullptr;
    }
}

UiResources* UiResources::Instance()
{
    // Built once, by the first caller; the others wait for it. The catalogue lives until the
    // process ends.
    static UiResources resources;
    return &resources;
}

UiResources::UiResources()
{
    // The members are constructed before this body runs, so names, objects and words already exist
    // when strings and templates are filled.
    LoadStringTexts(strings_);
    RegisterStructTemplates(structTemplates_);
}

} // namespace qorv
