/*
 * Builds the two word tables of the editor's vocabulary. SwfNameRegistry fills three Names lists
 * in its constructor, from the X-macro of tag names and from the static action and struct tables
 * below. Each list pairs a name's position with its code, and lookups scan the names in order.
 * WordCategoryMap fills one ordered map from four word lists, one category each, and the order of
 * those fills decides the category of a word that appears in more than one list. Both are complete
 * once constructed, and the Add methods can append further names afterwards.
 */
#include "NameRegistry.h"

#include <initializer_list>
#include <utility>

#include "SwfTagNames.h"

namespace qorv {

namespace {
// One row of the static tables; name points to a null-terminated UTF-16 literal, which
// QString::fromUtf16 copies into a QString.
struct NamedValue {
    const char16_t* name;
    int value;
};
} // namespace

// The value is keyed by the name's position before the append, so key i always belongs to
// names[i]. Adding a name twice appends a second entry that Find never reaches, since the earlier
// one matches first.
void SwfNameRegistry::Names::Add(const QString& name, int value)
{
    values[unsigned(names.size())] = value;
    names.append(name);
}

// A linear scan over the names in insertion order, so the first equal name wins, and the
// comparison is exact and case-sensitive. A name found with no value keyed at its position also
// gives missing, though Add never leaves a name without one.
int SwfNameRegistry::Names::Find(QStringView name, int missing) const
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (QStringView(names[i]) == name) {
            auto found = values.find(unsigned(i));
            return found == values.end() ? missing : found->second;
        }
    }
    return missing;
}

// The three lists are filled in this order, each from its own table, so the chooser order of every
// list is fixed once construction ends.
SwfNameRegistry::SwfNameRegistry()
{
    RegisterTagNames();
    RegisterActionNames();
    RegisterStructNames();
}

// Each Add method appends to the end of its list, so a name added after construction comes after
// the built-in ones in chooser order and loses to an earlier equal name in lookups.
void SwfNameRegistry::AddTag(const QString& name, int code) { tags_.Add(name, code); }
void SwfNameRegistry::AddAction(const QString& name, int code) { actions_.Add(name, code); }
void SwfNameRegistry::AddStruct(const QString& name, int id) { structs_.Add(name, id); }

int SwfNameRegistry::GetTagCode(QStringView name) const { return tags_.Find(name, 0); }
int SwfNameRegistry::GetActionCode(QStringView name) const { return actions_.Find(name, 0); }
int SwfNameRegistry::GetStructId(QStringView name) const { return structs_.Find(name, 18); }

// The tag names are the model's own, in the order of their codes.
void SwfNameRegistry::RegisterTagNames()
{
// Each entry of SWF_TAG_NAMES expands to one AddTag call, and #name turns the bare identifier into
// the string literal. The shown name is therefore spelled exactly as the identifier in that list,
// and TagNames() follows the list's order.
#define QORV_ADD_TAG_NAME(code, name) AddTag(QStringLiteral(#name), code);
    SWF_TAG_NAMES(QORV_ADD_TAG_NAME)
#undef QORV_ADD_TAG_NAME
}

// The names are the ones users know; a few differ from the words the text view colours
// (ToggleQualty, GotoFrame, GoToLabel, GotoFrame2), and SetProperty is not offered.
void SwfNameRegistry::RegisterActionNames()
{
    // The table is in ascending order of code, so ActionNames() lists the actions by code. The
    // codes leave gaps, so a name's position in the list is not its code; for example Pop sits at
    // position 19 with code 0x17.
    static const NamedValue kActions[] = {
        {u"End", 0x00},
        {u"NextFrame", 0x04},
        {u"PreviousFrame", 0x05},
        {u"Play", 0x06},
        {u"Stop", 0x07},
        {u"ToggleQualty", 0x08},
        {u"StopSounds", 0x09},
        {u"Add", 0x0A},
        {u"Subtract", 0x0B},
        {u"Multiply", 0x0C},
        {u"Divide", 0x0D},
        {u"Equals", 0x0E},
        {u"Less", 0x0F},
        {u"And", 0x10},
        {u"Or", 0x11},
        {u"Not", 0x12},
        {u"StringEquals", 0x13},
        {u"StringLength", 0x14},
        {u"StringExtract", 0x15},
        {u"Pop", 0x17},
        {u"ToInteger", 0x18},
        {u"GetVariable", 0x1C},
        {u"SetVariable", 0x1D},
        {u"SetTarget2", 0x20},
        {u"StringAdd", 0x21},
        {u"GetProperty", 0x22},
        {u"CloneSprite", 0x24},
        {u"RemoveSprite", 0x25},
        {u"Trace", 0x26},
        {u"StartDrag", 0x27},
        {u"EndDrag", 0x28},
        {u"StringLess", 0x29},
        {u"Throw", 0x2A},
        {u"CastOp", 0x2B},
        {u"ImplementsOp", 0x2C},
        {u"RandomNumber", 0x30},
        {u"MBStringLength", 0x31},
        {u"CharToAscii", 0x32},
        {u"AsciiToChar", 0x33},
        {u"GetTime", 0x34},
        {u"MBStringExtract", 0x35},
        {u"MBCharToAscii", 0x36},
        {u"MBAsciiToChar", 0x37},
        {u"Delete", 0x3A},
        {u"Delete2", 0x3B},
        {u"DefineLocal", 0x3C},
        {u"CallFunction", 0x3D},
        {u"Return", 0x3E},
        {u"Modulo", 0x3F},
        {u"NewObject", 0x40},
        {u"DefineLocal2", 0x41},
        {u"InitArray", 0x42},
        {u"InitObject", 0x43},
        {u"TypeOf", 0x44},
        {u"TargetPath", 0x45},
        {u"Enumerate", 0x46},
        {u"Add2", 0x47},
        {u"Less2", 0x48},
        {u"Equals2", 0x49},
        {u"ConvertToNumber", 0x4A},
        {u"ConvertToString", 0x4B},
        {u"PushDuplicate", 0x4C},
        {u"StackSwap", 0x4D},
        {u"GetMember", 0x4E},
        {u"SetMember", 0x4F},
        {u"Increment", 0x50},
        {u"Decrement", 0x51},
        {u"CallMethod", 0x52},
        {u"NewMethod", 0x53},
        {u"InstanceOf", 0x54},
        {u"Enumerate2", 0x55},
        {u"BitAnd", 0x60},
        {u"BitOr", 0x61},
        {u"BitXor", 0x62},
        {u"BitLShift", 0x63},
        {u"BitRShift", 0x64},
        {u"BitURShift", 0x65},
        {u"StrictEquals", 0x66},
        {u"Greater", 0x67},
        {u"StringGreater", 0x68},
        {u"Extends", 0x69},
        {u"GotoFrame", 0x81},
        {u"GetURL", 0x83},
        {u"StoreRegister", 0x87},
        {u"ConstantPool", 0x88},
        {u"WaitForFrame", 0x8A},
        {u"SetTarget", 0x8B},
        {u"GoToLabel", 0x8C},
        {u"WaitForFrame2", 0x8D},
        {u"DefineFunction2", 0x8E},
        {u"Try", 0x8F},
        {u"With", 0x94},
        {u"Push", 0x96},
        {u"Jump", 0x99},
        {u"GetURL2", 0x9A},
        {u"DefineFunction", 0x9B},
        {u"If", 0x9D},
        {u"Call", 0x9E},
        {u"GotoFrame2", 0x9F},
    };
    // Each name is copied into a QString; the static table itself is built once and shared by
    // every registry.
    for (const NamedValue& action : kActions)
        AddAction(QString::fromUtf16(action.name), action.value);
}

void SwfNameRegistry::RegisterStructNames()
{
    // The ids run from 0 to 35 without gaps in table order, so StructNames()[i] is the struct with
    // id i; GetStructId falls back to 18, the id this table gives Line, for an unknown name.
    static const NamedValue kStructs[] = {
        {u"MorphGradientRecords", 0},
        {u"GradientRecords", 1},
        {u"KerningRecords", 2},
        {u"TextRecords", 3},
        {u"GlyphEntries", 4},
        {u"FocalGradient", 5},
        {u"MorphFillStyles", 6},
        {u"ButtonActions", 7},
        {u"ColorTransform", 8},
        {u"FillStyles", 9},
        {u"RegisterParams", 10},
        {u"ClipActions", 11},
        {u"FilterList", 12},
        {u"GlyphEntry", 13},
        {u"TextRecord", 14},
        {u"SolidFillStyle", 15},
        {u"MorphSolidFillStyle", 16},
        {u"ZoneData", 17},
        {u"Line", 18},
        {u"Curve", 19},
        {u"ValueString", 20},
        {u"ValueFloat", 21},
        {u"ValueRegister", 22},
        {u"ValueBoolean", 23},
        {u"ValueDouble", 24},
        {u"ValueInteger", 25},
        {u"ValueConstant8", 26},
        {u"ValueConstant16", 27},
        {u"DropShadowFilter", 28},
        {u"BlurFilter", 29},
        {u"GlowFilter", 30},
        {u"BevelFilter", 31},
        {u"ConvolutionFilter", 32},
        {u"ColorMatrixFilter", 33},
        {u"GradientBevelFilter", 34},
        {u"GradientGlowFilter", 35},
    };
    for (const NamedValue& record : kStructs)
        AddStruct(QString::fromUtf16(record.name), record.value);
}

// The fills run in this order and AddWords overwrites, so a word listed twice keeps the later
// category: attribute over action, action over struct, struct over tag.
WordCategoryMap::WordCategoryMap()
{
    AddTagWords();
    AddStructWords();
    AddActionWords();
    AddAttributeWords();
}

// words_ uses the transparent std::less<>, so the QStringView is compared with the QString keys
// directly and no QString is built for the lookup.
std::optional<int> WordCategoryMap::Find(QStringView word) const
{
    auto found = words_.find(word);
    if (found == words_.end())
        return std::nullopt;
    // The stored category comes back unchanged; an unlisted word, or any word while the map is
    // empty, gives nullopt rather than a category of 0.
    return found->second;
}

// operator[] inserts or overwrites, so a repeated word keeps only the category of its last
// AddWords call; a repeat within one list changes nothing.
void WordCategoryMap::AddWords(std::initializer_list<const char16_t*> words, int category)
{
    for (const char16_t* word : words)
        words_[QString::fromUtf16(word)] = category;
}

void WordCategoryMap::AddTagWords()
{
    // Words coloured as tag names; a word that is also in the struct, action or attribute list
    // ends up in that later category.
    AddWords({
        u"Movie", u"End", u"ShowFrame", u"DefineShape", u"PlaceObject", u"RemoveObject", u"DefineBits",
        u"DefineButton", u"JPEGTables", u"SetBackgroundColor", u"DefineFont", u"DefineFont4", u"DefineText",
        u"DoAction", u"DefineFontInfo", u"DefineSound", u"StartSound", u"DefineButtonSound",
        u"SoundStreamHead", u"SoundStreamBlock", u"DefineBitsLossless", u"DefineBitsJPEG2", u"DefineShape2",
        u"DefineButtonCxform", u"Protect", u"PlaceObject2", u"RemoveObject2", u"DefineShape3", u"DefineText2",
        u"DefineButton2", u"DefineBitsJPEG3", u"DefineBitsJPEG4", u"DefineBitsLossless2", u"DefineEditText",
        u"DefineSprite", u"FrameLabel", u"SoundStreamHead2", u"DefineMorphShape", u"DefineFont2",
        u"ExportAssets", u"ImportAssets", u"EnableDebugger", u"DoInitAction", u"DefineVideoStream",
        u"VideoFrame", u"DefineFontInfo2", u"EnableDebugger2", u"ScriptLimits", u"SetTabIndex",
        u"FileAttributes", u"PlaceObject3", u"ImportAssets2", u"DefineFontAlignZones", u"CSMTextSettings",
        u"DefineFont3", u"SymbolClass", u"Metadata", u"DefineScalingGrid", u"DoABC", u"DefineShape4",
        u"DefineMorphShape2", u"DefineSceneAndFrameLabelData", u"DefineBinaryData", u"DefineFontName",
        u"StartSound2", u"Unknown",
        }, kTagWord);
}

void WordCategoryMap::AddStructWords()
{
    // Filled after the tag words, so a word that is in both lists is coloured as a struct.
    AddWords({
        u"Actions", u"Matrix", u"Bounds", u"FillStyles", u"SolidFillStyle", u"LineStyles", u"Edges",
        u"StyleChange", u"Curve", u"Line", u"NewStyles", u"TextRecords", u"TextRecord", u"GlyphEntries",
        u"GlyphEntry", u"LineStyle", u"CodesTable", u"ButtonRecords", u"ButtonRecord", u"ButtonCondactions",
        u"ColorTransform", u"Data", u"FontData", u"JPEGData", u"JPEGTables", u"BitmapAlphaData", u"PngData",
        u"SoundData", u"StreamSoundData", u"DoABCData", u"ZoneRecords", u"BitsField", u"ZoneRecord",
        u"PlaybackInfo", u"StreamInfo", u"GradientRecords", u"GradientRecord", u"GradientFillStyle",
        u"GlyphShapeTable", u"Glyphs", u"ButtonCondaction", u"Asset", u"Params", u"SoundInfo", u"InitialText",
        u"RegisterParams", u"RegisterParam", u"SoundInfoRollOver", u"SoundInfoPress", u"BitmapFillStyle",
        u"Float", u"Null", u"Undefined", u"Register", u"Boolean", u"Double", u"String", u"Integer",
        u"Constant8", u"Constant16", u"CString", u"ZoneData", u"ClipActions", u"ClipAction", u"AdvanceTable",
        u"BoundsTable", u"Bound", u"KerningTable", u"KerningRecord", u"ShapeBounds", u"EdgeBounds",
        u"LineStyles2", u"Shapes", u"FilterList", u"DropShadowFilter", u"BlurFilter", u"StartBounds",
        u"EndBounds", u"MorphFillStyles", u"MorphLineStyles", u"StartEdges", u"EndEdges", u"MorphLineStyles2",
        u"SoundEnvelope", u"StartEdgeBounds", u"EndEdgeBounds", u"MorphLineStyle", u"MorphSolidFillStyle",
        u"Rect", u"MorphGradientRecord", u"ConvolutionFilter", u"GradientColors", u"GradientRation",
        u"GradientGlow", u"GlowFilter", u"ColorMatrixFilter", u"BevelFilter", u"GradientBevelFilter",
        u"TryActions", u"CatchActions", u"FinallyActions", u"Try", u"MorphGradientFillStyle", u"StartMatrix",
        u"EndMatrix", u"MorphGradientRecords",
        }, kStructWord);
}

void WordCategoryMap::AddActionWords()
{
    // Filled after the struct words, so a word that appeared in both would be coloured as an
    // action.
    AddWords({
        u"NextFrame", u"DefineFunction", u"ACTION_NEXTFRAME", u"PreviousFrame", u"Play", u"Stop",
        u"ToggleQuality", u"StopSounds", u"Add", u"Subtract", u"Multiply", u"Divide", u"Equals", u"Less",
        u"And", u"Or", u"Not", u"StringEquals", u"StringLength", u"StringExtract", u"Pop", u"Push",
        u"ToInteger", u"GetVariable", u"SetVariable", u"SetTarget2", u"StringAdd", u"GetProperty",
        u"SetProperty", u"CloneSprite", u"Trace", u"StartDrag", u"EndDrag", u"StringLess", u"Throw",
        u"CastOp", u"ImplementsOp", u"RandomNumber", u"MBStringLength", u"CharToAscii", u"AsciiToChar",
        u"GetTime", u"MBStringExtract", u"MBCharToAscii", u"MBAsciiToChar", u"Delete", u"Delete2",
        u"DefineLocal", u"CallFunction", u"Return", u"Modulo", u"NewObject", u"DefineLocal2", u"InitArray",
        u"InitObject", u"TypeOf", u"TargetPath", u"Enumerate", u"Add2", u"Less2", u"Equals2",
        u"ConvertToNumber", u"ConvertToString", u"PushDuplicate", u"StackSwap", u"GetMember", u"SetMember",
        u"Increment", u"Decrement", u"CallMethod", u"NewMethod", u"InstanceOf", u"Enumerate2", u"BitAnd",
        u"BitOr", u"BitXor", u"BitLShift", u"BitRShift", u"BitURShift", u"StrictEquals", u"Greater",
        u"StringGreater", u"Extends", u"Call", u"StoreRegister", u"GoToFrame", u"GetURL", u"WaitForFrame",
        u"SetTarget", u"GotoLabel", u"Jump", u"If", u"GetURL2", u"GoToFrame2", u"WaitForFrame2",
        u"ConstantPool", u"DefineFunction2", u"With", u"UnknownAction", u"RemoveSprite",
        }, kActionWord);
}

void WordCategoryMap::AddAttributeWords()
{
    // Filled last, so these words keep the attribute category over any earlier list.
    AddWords({
        u"Move", u"SetFill0", u"SetFill1", u"SetLine", u"Scale", u"Translate", u"Constant", u"Id", u"FontId",
        u"FontHeight", u"TextColor", u"Align", u"LeftMargin", u"RightMargin", u"Indent", u"Leading",
        u"VarName", u"LanguageCode", u"FontName", u"Scene", u"Symbol", u"Rotate", u"Code", u"Param",
        u"Ascent", u"BlurX", u"BlurY", u"BitVal", u"Angle", u"Distance", u"Strength", u"ClassName",
        u"Descent", u"Value",
        }, kAttributeWord);
}

} // namespace qorv
