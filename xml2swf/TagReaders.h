#pragma once
// Every tag reader, one header per family; the dispatcher in Xml2Swf.cpp finds the reader
// of each registered class here.

#include "ButtonReaders.h"
#include "ControlTagReaders.h"
#include "DisplayListReaders.h"
#include "FontTagReaders.h"
#include "ActionReaders.h"
#include "MediaTagReaders.h"
#include "MorphShapeReaders.h"
#include "ShapeReaders.h"
