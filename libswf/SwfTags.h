#pragma once
// Every tag class of the model, and the one list of the tag names that have a class. The
// tag factory, the XML writer's dispatch and the XML reader's dispatch all expand
// SWF_TAG_CLASSES, so a class is added here once, together with its writer
// (Write<Name>Xml) and its reader (Read<Name>Xml). The class of a name is Swf<Name> and its
// code SwfTag::<Name>.

#include "SwfControlTags.h"
#include "SwfFontInfoTags.h"
#include "SwfFontTags.h"
#include "SwfShapeTags.h"
#include "SwfTag.h"
#include "SwfTextTags.h"

#define SWF_TAG_CLASSES(X) \
    SWF_CONTROL_TAG_CLASSES(X) \
    SWF_SHAPE_TAG_CLASSES(X) \
    SWF_FONT_TAG_CLASSES(X) \
    SWF_FONT_INFO_TAG_CLASSES(X) \
    SWF_TEXT_TAG_CLASSES(X)
