#pragma once
// Every tag writer, one header per family; the dispatcher in Swf2Xml.cpp finds the writer
// of each registered class here.

#include "ButtonsXml.h"
#include "ControlTagsXml.h"
#include "DisplayListXml.h"
#include "FontTagsXml.h"
#include "ActionsXml.h"
#include "MediaTagsXml.h"
#include "MorphShapesXml.h"
#include "ShapesXml.h"
