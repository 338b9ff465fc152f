/*
 * Builds the XML text of a default tag, record or action for the template chooser, looking the
 * name up in the catalogue's name registry and object factory. Any throw from those calls becomes
 * an error message instead of leaving the function.
 */
#include "TemplateText.h"

#include <exception>

#include "Catalogue.h"
#include "SwfFormatFactory.h"

namespace qorv {

const QStringList& TemplateNames(int kind)
{
    const SwfNameRegistry& names = UiResources::Instance()->Names();
    switch (kind) {
    case kTemplateStruct: return names.StructNames();
    case kTemplateAction: return names.ActionNames();
    default: return names.TagNames();
    }
}

bool MakeTemplateText(int kind, QStringView name, QString& text, QString& error)
{
    // Both outputs are cleared first, so a caller never sees text or an error left over from an
    // earlier call.
    text.clear();
    error.clear();
    const UiResources* resources = UiResources::Instance();
    try {
        switch (kind) {
        case kTemplateStruct:
            GetStructTemplate(text, resources->StructTemplates(), resources->Names().GetStructId(name));
            return true;
        case kTemplateAction: {
            const std::unique_ptr<libswf::SwfAction> action =
                resources->Objects().CreateAction(resources->Names().GetActionCode(name));
            ActionToXmlText(*action, text);
            return true;
        }
        default: {
            const std::unique_ptr<libswf::SwfTag> tag = resources->Objects().CreateTag(resources->Names().GetTagCode(name));
            if (tag)
                TagToXmlText(*tag, text);
            return true;
        }
        }
    } catch (const std::exception& failure) {
        error = QString::fromUtf8(failure.what());
    } catch (...) {
        error = resources->GetString(kStrUnexpectedError);
    }
    // A throw may come after part of the XML was written, so the text is emptied again.
    text.clear();
    return false;
}

} // namespace qorv
