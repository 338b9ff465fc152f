#pragma once
// A cursor over every window of the program for as long as the object lives: the wait cursor
// while a document loads, saves, converts or has its text replaced. It is taken back on every
// way out of the scope, a throw included, and scopes nest.

#include <QApplication>

namespace qorv::app {

class OverrideCursor {
public:
    explicit OverrideCursor(Qt::CursorShape shape = Qt::WaitCursor) { QApplication::setOverrideCursor(shape); }
    ~OverrideCursor() { QApplication::restoreOverrideCursor(); }
    OverrideCursor(const OverrideCursor&) = delete;
    OverrideCursor& operator=(const OverrideCursor&) = delete;
};

} // namespace qorv::app
