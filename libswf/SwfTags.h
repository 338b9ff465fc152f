#pragma once
// Every tag class of the model, and the one list of the tag names that have a class. The
// tag factory, the XML writer's dispatch and the XML reader's dispatch all expand
// SWF_TAG_CLASSES, so a class is added here once, together with its writer
// (Write<Name>Xml) and its reader (Read<Name>Xml). The class of a name is Swf<Name> and its
// code SwfTag::<Name>.

#include "SwfAssetTags.h"
#include "SwfBitmapTags.h"
#include "SwfButtonTags.h"
#include "SwfControlTags.h"
#include "SwfDisplayListTags.h"
#include "SwfFontInfoTags.h"
#include "SwfFontTags.h"
#include "SwfShapeTags.h"
#include "SwfSoundVideoTags.h"
#include "SwfSpriteTags.h"
#include "SwfTag.h"
#include "SwfTextTags.h"

// One line per family, each ending with a backslash, so that families added on different
// branches merge line by line.
#define SWF_TAG_CLASSES(X)              \
    SWF_CONTROL_TAG_CLASSES(X)          \
    SWF_BITMAP_TAG_CLASSES(X)           \
    SWF_SOUND_VIDEO_TAG_CLASSES(X)      \
    SWF_ASSET_TAG_CLASSES(X)            \
    SWF_SPRITE_TAG_CLASSES(X)           \
    SWF_DISPLAY_LIST_TAG_CLASSES(X)     \
    SWF_BUTTON_TAG_CLASSES(X)           \
    SWF_SHAPE_TAG_CLASSES(X)            \
    SWF_FONT_TAG_CLASSES(X)             \
    SWF_FONT_INFO_TAG_CLASSES(X)        \
    SWF_TEXT_TAG_CLASSES(X)             \
    /* end of the tag classes */
