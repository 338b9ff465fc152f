#pragma once
// What the editor's windows look like wherever they run: the fixed-pitch font of its text views
// and its own icons, which a desktop's icon theme overrides only where the theme has the icon.

#include <QFont>
#include <QIcon>
#include <QString>

namespace qorv::app {

// The font of the XML views, the tag editor and the tag list: a fixed-pitch face in points, the
// size QScintilla's styles take (a size in pixels reaches them as -1 points). The family is
// the editor's unless another is asked for; one that is not installed, or does not draw every
// letter in the same width, gives way to the system's fixed-pitch font (or another face that
// draws so).
QFont EditorFont(const QString& family = QString());

// The icon of a freedesktop name ("edit-copy"): the theme's when it has one, else the editor's
// own; a null icon for a name the editor draws none for and the theme lacks.
QIcon ThemedIcon(const QString& name);

// The editor's own icon, for every top-level window.
QIcon ApplicationIcon();

} // namespace qorv::app
