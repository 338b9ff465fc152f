#pragma once
// Every tag writer, one header per family; the dispatcher in Swf2Xml.cpp finds the writer
// of each registered class here.

#include "ControlTagsXml.h"
#include "FontTagsXml.h"
#include "MediaTagsXml.h"
